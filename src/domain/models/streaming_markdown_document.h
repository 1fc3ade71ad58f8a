#pragma once

#include "domain/models/markdown_block_scanner.h"
#include "domain/models/markdown_document.h"

#include <QList>
#include <QString>

namespace tvr {

// A Markdown text that grows while it streams, kept as blocks without parsing
// it all again per piece. The text is cut at lines where md4c's state is that
// of a fresh document (every container, paragraph, table, fence and HTML block
// before is closed by the line, and the line reads the same as at the start of
// a text), which MarkdownBlockScanner follows line by line; each part is parsed
// on its own, which gives the blocks a parse of the whole text gives. The next
// item of a top-level list, or of a bullet list inside one of its items, is a
// cut too: its part is parsed behind items that stand in for those before (so
// an ordered list goes on with its numbering), whose blocks are dropped again
// (where they are not what the part gives first, the cut is dropped). A change re-parses only from
// the part it touches: for an append that is the last, open part (plus the
// parts the new text adds). A growing table parses its header and its open
// rows only; an open code fence at the end is not parsed past its fence line,
// however long they grow (its lines are copied as md4c gives them: leading
// tabs as spaces, CR and CR LF as line ends, NUL as U+FFFD). Where md4c's
// reading depends on a line's byte offset (a blank line in a list item after
// a paragraph or code: md4c reads the stored line as a block), the part is
// parsed behind blank lines that put it at its offset modulo 256.
//
// A long paragraph, HTML block or indented code is cut too, at a line that
// goes on with it once it holds enough text: that part is parsed behind lines
// that stand in for the block's lines before, and its first block's text (past
// theirs) is joined to the block. A paragraph is cut only where its markup so
// far is settled, and such a cut is dropped again where its part's block is
// not one that goes on (a setext underline turns the paragraph into a heading).
//
// A change is parsed when the blocks are next read, not as it comes: one open
// line that cannot be cut (a '[' or '`' that may still close) costs a parse of
// the whole line per read, so pieces that arrive between two reads (a frame)
// are parsed once. Reads are not thread-safe: they fill the parse cache.
//
// Not covered: a link reference definition ("[1]: url") applies only inside
// its own part, and a paragraph that md4c takes as definitions alone (and
// drops) still counts as a block for the cuts after it.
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

    // A long paragraph, HTML block or indented code is cut where its part
    // holds `segmentLength` characters.
    explicit StreamingMarkdownDocument(MarkdownParseOptions options = {}, qsizetype segmentLength = 64);

    void setText(const QString &text);
    void append(const QString &chunk);
    void clear() { setText(QString()); }

    const QString &text() const { return m_text; }
    // The blocks of the text so far.
    const QList<MarkdownBlock> &blocks() const;
    // The rows changed since the last call, however many changes and reads
    // came between.
    Change takeChange();

    // What the parser was given so far: runs and characters.
    int parseRuns() const { return m_parseRuns; }
    qsizetype parsedCharacters() const { return m_parsedCharacters; }
    // Where the parts start in the text (the first always at 0).
    QList<qsizetype> partStarts() const;

private:
    struct Part
    {
        qsizetype start = 0;
        qsizetype lineEnd = -1; // end of the first line: the cut is sure once it is unchanged
        int firstBlock = 0;
        MarkdownBlockScanner::State state; // md4c's state where the part begins
        // Parsed before the part: the items standing in for a list's items before
        // (a block a line, dropped), or the lines standing in for a block's lines
        // before (`continues`).
        QString standIn;
        qint64 byteStart = 0; // where it begins in the UTF-8 md4c reads
        bool offsetSensitive = false; // parsed at its offset (modulo 256) in the whole text
        bool continues = false; // its first block goes on with the last block before
        // A continuing part: the stand-in's text in that block, and the block's
        // text before the part's was joined to it.
        QString standInRich;
        QString standInPlain;
        qsizetype baseRich = 0;
        qsizetype basePlain = 0;
    };

    // How far the last part was read: its complete lines.
    struct Scan
    {
        qsizetype pos = 0; // where the first line not read begins
        qint64 byte = 0;   // the same in UTF-8
        MarkdownBlockScanner::State state;
        bool offsetSensitive = false; // of the last part
        qsizetype openCode = -1; // where an open code fence's content begins
        int fenceIndent = 0;
        // The open paragraph, HTML block or indented code that may be cut.
        qsizetype leafStart = -1; // its first line; -1 for none
        QString leafStandIn;
        int leafHtmlType = 0; // an HTML block's kind where its stand-in begins
        qsizetype segmentStart = 0; // where its last part begins
        qsizetype nextCheck = 0;    // how much text that part holds before a cut is tried
        bool lastLineCuttable = false; // a part may begin after the line read last
    };

    // The content of an open code fence's complete lines, as md4c gives it.
    struct OpenCode
    {
        qsizetype contentStart = -1;
        int fenceIndent = 0;
        qsizetype end = 0; // where the lines taken end
        QString plain;
        QString rich;
    };

    // Notes a change that kept the text before `unchanged`.
    void markChanged(qsizetype unchanged);
    void parsePending() const;
    // The first row it replaced.
    int reparseFrom(qsizetype unchanged) const;
    // Joins the first of a continuing part's blocks to the last block before;
    // false where it is not a block that goes on.
    bool joinContinued(Part &part, QList<MarkdownBlock> &blocks) const;
    QList<MarkdownBlock> openCodeBlock(qsizetype fenceStart, qsizetype contentStart, int fenceIndent) const;
    QList<MarkdownBlock> tableTail(qsizetype start, qsizetype end, const QList<MarkdownBlock> &before,
                                   qsizetype unchanged) const;

    MarkdownParseOptions m_options;
    qsizetype m_segmentLength;
    MarkdownBlockScanner m_scanner;
    QString m_text;
    // Not parsed yet: the text changed after `m_pendingFrom` since the last parse.
    mutable bool m_pending = false;
    qsizetype m_pendingFrom = 0;
    // Rows changed since the last takeChange(): from `m_changedFrom` (-1: none)
    // of the `m_rowsTaken` rows it left.
    mutable int m_changedFrom = -1;
    int m_rowsTaken = 0;
    // What the text parsed last gave, filled on a read.
    mutable Scan m_scan;
    mutable OpenCode m_openCode;
    mutable QList<MarkdownBlock> m_blocks;
    mutable QList<Part> m_parts;
    mutable int m_parseRuns = 0;
    mutable qsizetype m_parsedCharacters = 0;
};

} // namespace tvr
