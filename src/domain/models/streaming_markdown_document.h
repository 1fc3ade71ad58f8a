#pragma once

#include "domain/models/markdown_document.h"

#include <QList>
#include <QString>

namespace tvr {

// A Markdown text that grows while it streams, kept as blocks without parsing
// it all again per piece. The text is cut at lines where a new top-level
// block surely begins (after a blank line, a heading, a fence, the next item
// of a list) and outside code fences and HTML blocks; each part is parsed on
// its own, which gives the blocks a parse of the whole text gives (an ordered
// list cut between items goes on with its numbering). A change re-parses only
// from the part it touches: for an append that is the last, open part (plus
// the parts the new text adds). A growing table parses its header and its
// open rows only; an open code fence at the end is not parsed past its fence
// line, however long they grow.
//
// Not covered: a link reference definition ("[1]: url") applies only inside
// its own part.
class StreamingMarkdownDocument
{
public:
    // Rows [firstRow, firstRow + removed) were replaced by `inserted` rows
    // (equal rows among them may be the same as before).
    struct Change
    {
        int firstRow = 0;
        int removed = 0;
        int inserted = 0;
        bool isEmpty() const { return removed == 0 && inserted == 0; }
    };

    explicit StreamingMarkdownDocument(MarkdownParseOptions options = {});

    Change setText(const QString &text);
    Change append(const QString &chunk);
    void clear() { setText(QString()); }

    const QString &text() const { return m_text; }
    const QList<MarkdownBlock> &blocks() const { return m_blocks; }

    // What the parser was given so far: runs and characters.
    int parseRuns() const { return m_parseRuns; }
    qsizetype parsedCharacters() const { return m_parsedCharacters; }
    // Where the parts start in the text (the first always at 0).
    QList<qsizetype> partStarts() const;

    // What is known at the start of a line: the containers a new block could
    // still belong to.
    struct LineState
    {
        bool previousBlank = true;
        QChar bullet;       // bullet of the top-level list going on, if any
        QChar orderedDelimiter;
        int nextItemNumber = 1; // of that ordered list
        int itemIndent = 0; // content column of that list's items
        bool lazyParagraph = false; // the last item ends in paragraph text a line may continue
        bool emptyItem = false;     // the line before is an item without content
        QChar fenceChar;    // a code fence is open
        int fenceLength = 0;
        bool itemFence = false; // that fence sits inside a list item
        QString htmlEnd;        // an HTML block runs until this text
        bool htmlUntilBlank = false;
        bool itemHtml = false;
        bool previousRowLike = false; // the line before holds a pipe
        bool quoteParagraph = false;  // the line before is a quote's text
        bool inTable = false;
        bool unsure = false; // the parser's state is not known any more: no cut from here on
    };

private:
    struct Part
    {
        qsizetype start = 0;
        qsizetype lineEnd = -1; // end of the first line: the cut is sure once it is unchanged
        int firstBlock = 0;
        LineState state;
        bool continuesList = false; // the next item of an ordered list: numbering goes on
    };

    Change reparseFrom(qsizetype unchanged);
    QList<MarkdownBlock> openCodeBlock(qsizetype fenceStart, qsizetype contentStart);
    QList<MarkdownBlock> tableTail(qsizetype start, qsizetype end, const QList<MarkdownBlock> &before,
                                   qsizetype unchanged);

    MarkdownParseOptions m_options;
    QString m_text;
    QList<MarkdownBlock> m_blocks;
    QList<Part> m_parts;
    int m_parseRuns = 0;
    qsizetype m_parsedCharacters = 0;
};

} // namespace tvr
