#pragma once

#include <QList>
#include <QStringView>

namespace tvr {

// The block structure md4c gives a text, followed one line at a time: the
// containers (quotes, list items) open at a line start and what the lines
// before leave open (a paragraph, a table, a code fence, an HTML block).
// It follows md4c's own line analysis, its quirks included, so a caller can
// tell where md4c's state is that of a fresh document: only there may a text
// be cut and its parts parsed on their own. Written after md4c 0.4.8 (Debian
// 12's): tst_streaming_markdown's random texts tell when another version
// reads a text otherwise.
class MarkdownBlockScanner
{
public:
    enum class LineType : quint8 {
        Blank,
        Hr,
        AtxHeader,
        SetextUnderline,
        IndentedCode,
        FencedCode,
        Text,
        Html,
        Table,
        TableUnderline,
    };

    struct Container
    {
        char16_t ch = 0; // '>' for a quote, else the list mark ('-', '+', '*', '.', ')')
        int markIndent = 0;
        int contentsIndent = 0;
        int start = 0; // an ordered list's first number (not part of the parser state)
        bool isTask = false;

        bool operator==(const Container &o) const
        {
            return ch == o.ch && markIndent == o.markIndent && contentsIndent == o.contentsIndent
                && isTask == o.isTask;
        }
    };

    // What md4c knows at a line start. Two equal states parse the rest of a
    // text the same way.
    struct State
    {
        QList<Container> containers;
        LineType pivot = LineType::Blank; // the first line of the open block
        int pivotIndent = 0;
        char16_t pivotFence = 0;
        int codeFenceLength = 0;
        int htmlBlockType = 0;
        int blockLines = 0; // lines of the open block; 0 for none, at most 2
        bool twoBlankLines = false;
        bool topBlockIsItem = false; // the block md4c last stored reads as a list item
        // Not part of the parser state:
        bool looseningLine = false; // makes a list loose, which moves no block
        int topItems = 0;       // the top-level list's items so far (for its numbering)
        bool topIsLeaf = false; // that block is a line of a leaf block
        // md4c took a line of a leaf block for a list item, or not, by the line's
        // offset in the text (it reads the line's record as a block's): the
        // lines after read the same only at the same offsets (modulo 256).
        bool offsetSensitive = false;

        // What md4c keeps but no longer looks at (a closed fence's length, an
        // ended HTML block's kind, the items of a closed list) is left out.
        bool operator==(const State &o) const
        {
            if (!(containers == o.containers && pivot == o.pivot && blockLines == o.blockLines
                  && twoBlankLines == o.twoBlankLines))
                return false;
            if (!containers.isEmpty() && topBlockIsItem != o.topBlockIsItem)
                return false;
            if (pivot == LineType::FencedCode
                && !(pivotIndent == o.pivotIndent && pivotFence == o.pivotFence && codeFenceLength == o.codeFenceLength))
                return false;
            return pivot != LineType::Html || htmlBlockType == o.htmlBlockType;
        }
    };

    struct Line
    {
        LineType type = LineType::Blank;
        int parents = 0;  // containers of the line before that it stays in
        int brothers = 0; // 1 when it is the next item of such a list
        int children = 0; // containers it opens
        int indent = 0;   // past the containers (code lines: past the code's own indent)
        qsizetype beg = 0; // where its content begins
        bool newBlock = false; // it begins a block

        // Read the same way (as the same kind of line, with the same content).
        bool sameAs(const Line &o) const { return type == o.type && indent == o.indent && beg == o.beg; }
    };

    explicit MarkdownBlockScanner(bool taskLists)
        : m_taskLists(taskLists)
    {
    }

    // Reads one line (without its line end) that begins `lineByte` bytes into
    // the UTF-8 text md4c is given, and moves the state past it.
    Line scan(QStringView line, qint64 lineByte, State &state) const;

    // The length of the UTF-8 md4c is given for `text`.
    static qint64 utf8Length(QStringView text);

private:
    bool m_taskLists = false;
};

} // namespace tvr
