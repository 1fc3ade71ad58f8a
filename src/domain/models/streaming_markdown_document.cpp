#include "domain/models/streaming_markdown_document.h"

namespace tvr {

namespace {

using LineState = StreamingMarkdownDocument::LineState;

struct Line
{
    QStringView rest; // from the first non-blank character
    int indent = 0;   // columns, a tab to the next multiple of 4
    bool blank = true;
};

Line readLine(QStringView line)
{
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    Line result;
    qsizetype i = 0;
    for (; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char(' '))
            ++result.indent;
        else if (line.at(i) == QLatin1Char('\t'))
            result.indent += 4 - result.indent % 4;
        else
            break;
    }
    result.rest = line.mid(i);
    result.blank = result.rest.trimmed().isEmpty();
    return result;
}

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Spaces after a list marker that ends at `markerEnd`; 0 when no content follows.
int contentGap(QStringView rest, qsizetype markerEnd)
{
    qsizetype i = markerEnd;
    while (i < rest.size() && isSpace(rest.at(i)))
        ++i;
    if (i == markerEnd || i == rest.size())
        return 0;
    const int gap = int(i - markerEnd);
    return gap > 4 ? 1 : gap;
}

bool isThematicBreak(QStringView rest)
{
    if (rest.isEmpty())
        return false;
    const QChar mark = rest.at(0);
    if (mark != QLatin1Char('-') && mark != QLatin1Char('*') && mark != QLatin1Char('_'))
        return false;
    int count = 0;
    for (QChar c : rest) {
        if (c == mark)
            ++count;
        else if (!isSpace(c))
            return false;
    }
    return count >= 3;
}

// A bullet item with content: its bullet and content column.
QChar bulletOf(QStringView rest, int *contentIndent, bool emptyAllowed)
{
    if (rest.isEmpty() || !QStringView(u"-*+").contains(rest.at(0)) || isThematicBreak(rest))
        return {};
    const int gap = contentGap(rest, 1);
    if (gap == 0) {
        if (!emptyAllowed || !rest.mid(1).trimmed().isEmpty())
            return {};
        *contentIndent = 2;
        return rest.at(0);
    }
    *contentIndent = 1 + gap;
    return rest.at(0);
}

// An ordered item with content: its delimiter and content column.
QChar orderedDelimiterOf(QStringView rest, int *contentIndent, bool emptyAllowed)
{
    qsizetype digits = 0;
    while (digits < rest.size() && digits < 10 && rest.at(digits).isDigit() && rest.at(digits).unicode() < 128)
        ++digits;
    if (digits == 0 || digits > 9 || digits >= rest.size())
        return {};
    const QChar delimiter = rest.at(digits);
    if (delimiter != QLatin1Char('.') && delimiter != QLatin1Char(')'))
        return {};
    const int gap = contentGap(rest, digits + 1);
    if (gap == 0) {
        // An empty item ("9.") counts only as the next item of its list.
        if (!emptyAllowed || !rest.mid(digits + 1).trimmed().isEmpty())
            return {};
        *contentIndent = int(digits) + 2;
        return delimiter;
    }
    *contentIndent = int(digits) + 1 + gap;
    return delimiter;
}

bool isAtxHeading(QStringView rest)
{
    qsizetype hashes = 0;
    while (hashes < rest.size() && rest.at(hashes) == QLatin1Char('#'))
        ++hashes;
    return hashes >= 1 && hashes <= 6 && (hashes == rest.size() || isSpace(rest.at(hashes)));
}

// A code fence opener: its character and length.
QChar fenceOf(QStringView rest, int *length)
{
    if (rest.isEmpty() || (rest.at(0) != QLatin1Char('`') && rest.at(0) != QLatin1Char('~')))
        return {};
    const QChar mark = rest.at(0);
    qsizetype n = 0;
    while (n < rest.size() && rest.at(n) == mark)
        ++n;
    if (n < 3)
        return {};
    // A backtick fence's info text holds no backtick.
    if (mark == QLatin1Char('`') && rest.mid(n).contains(QLatin1Char('`')))
        return {};
    *length = int(n);
    return mark;
}

bool closesFence(const Line &line, QChar mark, int length)
{
    if (line.indent > 3)
        return false;
    qsizetype n = 0;
    while (n < line.rest.size() && line.rest.at(n) == mark)
        ++n;
    return n >= length && line.rest.mid(n).trimmed().isEmpty();
}

// An HTML block that runs until a given text (CommonMark kinds 1 to 5); empty
// for other HTML, which runs until a blank line.
QString htmlEndOf(QStringView rest)
{
    static const char *const rawTags[] = {"script", "pre", "style", "textarea"};
    for (const char *tag : rawTags) {
        const QString open = QStringLiteral("<") + QLatin1String(tag);
        if (rest.startsWith(open, Qt::CaseInsensitive)
            && (rest.size() == open.size() || isSpace(rest.at(open.size())) || rest.at(open.size()) == QLatin1Char('>')))
            return QStringLiteral("</") + QLatin1String(tag) + QLatin1Char('>');
    }
    if (rest.startsWith(QLatin1String("<!--")))
        return QStringLiteral("-->");
    if (rest.startsWith(QLatin1String("<?")))
        return QStringLiteral("?>");
    if (rest.startsWith(QLatin1String("<![CDATA[")))
        return QStringLiteral("]]>");
    if (rest.size() > 2 && rest.startsWith(QLatin1String("<!")) && rest.at(2).isLetter())
        return QStringLiteral(">");
    return {};
}

// A table's delimiter row: pipes, dashes, colons and blanks, with a pipe and a dash.
bool isTableDelimiterRow(QStringView rest)
{
    bool pipe = false;
    bool dash = false;
    for (QChar c : rest) {
        if (c == QLatin1Char('|'))
            pipe = true;
        else if (c == QLatin1Char('-'))
            dash = true;
        else if (c != QLatin1Char(':') && !isSpace(c))
            return false;
    }
    return pipe && dash;
}

// Text a following line may continue lazily (not a fence, heading, rule or HTML).
bool isParagraphText(QStringView rest)
{
    int length = 0;
    return !rest.isEmpty() && fenceOf(rest, &length).isNull() && !isAtxHeading(rest) && !isThematicBreak(rest)
        && !rest.startsWith(QLatin1Char('<'));
}

// The length of a list marker at the start of `rest` ("-", "12.").
qsizetype markerLength(QStringView rest)
{
    qsizetype n = 0;
    while (n < rest.size() && rest.at(n).isDigit())
        ++n;
    return n + 1;
}

// Nested list markers and quote marks taken off, text a following line may
// continue lazily ("- > 甲" holds some, "- >" none).
bool endsInParagraphText(QStringView rest)
{
    for (;;) {
        rest = rest.trimmed();
        int ignored = 0;
        if (rest.startsWith(QLatin1Char('>'))) {
            rest = rest.mid(1);
        } else if (!bulletOf(rest, &ignored, true).isNull()) {
            rest = rest.mid(1);
        } else if (!orderedDelimiterOf(rest, &ignored, true).isNull()) {
            rest = rest.mid(markerLength(rest));
        } else {
            return isParagraphText(rest);
        }
    }
}


// The content column of an item that can take no more content.
constexpr int kClosedItem = 1 << 20;

enum class Cut {
    None,
    Block,                // a new top-level block begins on this line
    ContinuesOrderedList, // the next item of an ordered list begins: numbering goes on
};

// Reads one complete line: may a new top-level part begin there?
Cut scanLine(QStringView text, LineState &s)
{
    const Line line = readLine(text);
    const bool insideItem = s.itemIndent > 0 && line.indent >= s.itemIndent;
    if (s.unsure)
        return Cut::None;

    // A table takes every line up to a blank line as a row (headings and
    // fences included); a bullet item ends it. Any other line leaves it open
    // whether the table went on, so no cut is trusted after it.
    if (s.inTable) {
        if (line.blank) {
            s.inTable = false;
        } else if (int ignored = 0; bulletOf(line.rest, &ignored, false).isNull()) {
            if (!line.rest.contains(QLatin1Char('|')) || line.rest.startsWith(QLatin1Char('>'))
                || !orderedDelimiterOf(line.rest, &ignored, true).isNull() || !fenceOf(line.rest, &ignored).isNull()
                || !htmlEndOf(line.rest).isEmpty())
                s.unsure = true;
            s.previousBlank = false;
            return Cut::None;
        } else {
            s.inTable = false;
        }
    }

    if (!s.fenceChar.isNull()) {
        // A fence in a list item ends with the item.
        if (s.itemFence && !line.blank && line.indent < s.itemIndent) {
            const bool closes = closesFence(line, s.fenceChar, s.fenceLength);
            s.fenceChar = QChar();
            s.lazyParagraph = false;
            // The parser takes a fence line left of the item as the item's closing fence.
            if (closes) {
                s.previousBlank = false;
                return Cut::None;
            }
        } else {
            if (!s.itemFence && closesFence(line, s.fenceChar, s.fenceLength))
                s.fenceChar = QChar();
            s.previousBlank = line.blank;
            return Cut::None;
        }
    }
    if (!s.htmlEnd.isEmpty() || s.htmlUntilBlank) {
        if (s.itemHtml && !line.blank && line.indent < s.itemIndent) {
            s.htmlEnd.clear();
            s.htmlUntilBlank = false;
            s.lazyParagraph = false;
        } else {
            // That "HTML" may have been paragraph text, which a fence, an
            // HTML comment or a list interrupts: what follows is not known.
            int ignored = 0;
            if (s.htmlUntilBlank && !line.blank
                && (!fenceOf(line.rest, &ignored).isNull() || !htmlEndOf(line.rest).isEmpty()
                    || !bulletOf(line.rest, &ignored, false).isNull()
                    || !orderedDelimiterOf(line.rest, &ignored, false).isNull()))
                s.unsure = true;
            if (s.htmlUntilBlank ? line.blank : line.rest.contains(s.htmlEnd, Qt::CaseInsensitive)) {
                s.htmlEnd.clear();
                s.htmlUntilBlank = false;
            }
            s.previousBlank = line.blank;
            return Cut::None;
        }
    }
    if (line.blank) {
        s.previousBlank = true;
        s.lazyParagraph = false;
        s.previousRowLike = false;
        s.quoteParagraph = false;
        // An empty item takes nothing after a blank line: any line but a sibling item ends the list.
        if (s.emptyItem)
            s.itemIndent = kClosedItem;
        s.emptyItem = false;
        return Cut::None;
    }

    int itemIndent = 0;
    int fenceLength = 0;
    // In a list or after a blank line a bare marker is an empty item; elsewhere it is text
    // (or a heading underline).
    const bool inList = s.itemIndent > 0;
    const bool emptyItems = inList || s.previousBlank;
    // Items of a top-level list (nested ones sit inside an item).
    const bool topLevel = line.indent <= 3 && !insideItem;
    const QChar bullet = topLevel ? bulletOf(line.rest, &itemIndent, emptyItems) : QChar();
    QChar delimiter = topLevel && bullet.isNull() ? orderedDelimiterOf(line.rest, &itemIndent, emptyItems) : QChar();
    // An ordered item starts a list after a blank line, from 1, or in a list
    // already; anywhere else it is paragraph text.
    const bool startsAtOne = line.rest.size() > 1 && line.rest.at(0) == QLatin1Char('1') && line.rest.at(1) == delimiter;
    if (!delimiter.isNull() && !s.previousBlank && !inList && !startsAtOne && !s.quoteParagraph)
        delimiter = QChar();
    const QChar fence = line.indent <= 3 || insideItem ? fenceOf(line.rest, &fenceLength) : QChar();
    const bool heading = line.indent == 0 && isAtxHeading(line.rest);

    const bool nextItem = !delimiter.isNull() && delimiter == s.orderedDelimiter;
    Cut cut = Cut::None;
    if (nextItem && line.indent == 0)
        cut = Cut::ContinuesOrderedList;
    else if (line.indent == 0
             && (s.previousBlank || (!bullet.isNull() && bullet == s.bullet) || heading || !fence.isNull()))
        cut = Cut::Block;

    // The list going on. A line left of the items' content ends the list
    // unless it continues a paragraph of the last item (a lazy line).
    const bool itemLine = !bullet.isNull() || !delimiter.isNull();
    if (!bullet.isNull()) {
        s.bullet = bullet;
        s.orderedDelimiter = QChar();
        s.itemIndent = line.indent + itemIndent;
    } else if (!delimiter.isNull()) {
        // Items are numbered from the first item's number on.
        s.nextItemNumber = nextItem ? s.nextItemNumber + 1 : line.rest.left(markerLength(line.rest) - 1).toInt() + 1;
        s.bullet = QChar();
        s.orderedDelimiter = delimiter;
        s.itemIndent = line.indent + itemIndent;
    } else if (line.indent < s.itemIndent
               && !(s.lazyParagraph && !s.previousBlank && isParagraphText(line.rest)
                    && !line.rest.startsWith(QLatin1Char('>')))) {
        s.bullet = QChar();
        s.orderedDelimiter = QChar();
        s.itemIndent = 0;
    }
    // What the line holds, past a list marker.
    const QStringView content = itemLine ? line.rest.mid(markerLength(line.rest)).trimmed() : line.rest;
    const bool inItem = itemLine || insideItem;
    int contentFenceLength = 0;
    const QChar contentFence = itemLine ? fenceOf(content, &contentFenceLength) : fence;
    if (itemLine)
        fenceLength = contentFenceLength;
    s.emptyItem = itemLine && content.isEmpty();
    if (itemLine || insideItem)
        s.lazyParagraph = endsInParagraphText(content) && (itemLine || line.indent < s.itemIndent + 4);
    else if (s.itemIndent == 0)
        s.lazyParagraph = false;

    if (!contentFence.isNull()) {
        s.fenceChar = contentFence;
        s.fenceLength = fenceLength;
        s.itemFence = inItem;
    } else if ((line.indent <= 3 || inItem) && content.startsWith(QLatin1Char('<'))) {
        const QString end = htmlEndOf(content);
        if (end.isEmpty())
            s.htmlUntilBlank = true;
        else if (!content.mid(1).contains(end, Qt::CaseInsensitive))
            s.htmlEnd = end;
        s.itemHtml = inItem;
    }
    // A quote's paragraph, which the next plain line continues.
    if (line.indent <= 3 && line.rest.startsWith(QLatin1Char('>')))
        s.quoteParagraph = true;
    else if (!isParagraphText(line.rest) || itemLine)
        s.quoteParagraph = false;
    if (isTableDelimiterRow(line.rest) && s.previousRowLike)
        s.inTable = true;
    s.previousRowLike = line.rest.contains(QLatin1Char('|'));
    s.previousBlank = false;
    return cut;
}

} // namespace

StreamingMarkdownDocument::StreamingMarkdownDocument(MarkdownParseOptions options)
    : m_options(options)
{
    m_parts.append(Part{});
}

QList<qsizetype> StreamingMarkdownDocument::partStarts() const
{
    QList<qsizetype> starts;
    for (const Part &part : m_parts)
        starts.append(part.start);
    return starts;
}

StreamingMarkdownDocument::Change StreamingMarkdownDocument::setText(const QString &text)
{
    const qsizetype common = std::min(text.size(), m_text.size());
    qsizetype unchanged = 0;
    const QChar *a = text.constData();
    const QChar *b = m_text.constData();
    while (unchanged < common && a[unchanged] == b[unchanged])
        ++unchanged;
    if (unchanged == text.size() && unchanged == m_text.size())
        return {};
    m_text = text;
    return reparseFrom(unchanged);
}

StreamingMarkdownDocument::Change StreamingMarkdownDocument::append(const QString &chunk)
{
    if (chunk.isEmpty())
        return {};
    const qsizetype unchanged = m_text.size();
    m_text += chunk;
    return reparseFrom(unchanged);
}

StreamingMarkdownDocument::Change StreamingMarkdownDocument::reparseFrom(qsizetype unchanged)
{
    // A cut holds when the text before it is unchanged and its line still
    // begins a block there in the same way; the parts before it keep their blocks.
    const QStringView text(m_text);
    const auto cutHolds = [&](Part &part) {
        if (part.start > unchanged)
            return false;
        if (part.lineEnd < unchanged)
            return true;
        const qsizetype end = text.indexOf(QLatin1Char('\n'), part.start);
        if (end < 0)
            return false;
        LineState state = part.state;
        const Cut cut = scanLine(text.mid(part.start, end - part.start), state);
        if (cut != (part.continuesList ? Cut::ContinuesOrderedList : Cut::Block))
            return false;
        part.lineEnd = end;
        return true;
    };
    qsizetype keep = 0;
    while (keep + 1 < m_parts.size() && cutHolds(m_parts[keep + 1]))
        ++keep;
    const QList<MarkdownBlock> fromBlocks =
        m_blocks.mid(m_parts.at(keep).firstBlock,
                     (keep + 1 < m_parts.size() ? m_parts.at(keep + 1).firstBlock : m_blocks.size())
                         - m_parts.at(keep).firstBlock);
    m_parts.resize(keep + 1);
    const Part from = m_parts.at(keep);

    // Cut the changed rest again, noting whether the last part is a code
    // fence that is still open: its content then needs no parse.
    LineState state = from.state;
    qsizetype pos = from.start;
    qsizetype openCode = -1; // where the open fence's content begins
    for (;;) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
        if (end < 0)
            break;
        const LineState before = state;
        const Cut cut = scanLine(text.mid(pos, end - pos), state);
        const bool partStarts = pos == from.start || cut != Cut::None;
        if (cut != Cut::None && pos != from.start)
            m_parts.append(Part{pos, end, 0, before, cut == Cut::ContinuesOrderedList});
        if (partStarts)
            openCode = before.fenceChar.isNull() && !state.fenceChar.isNull() && !state.itemFence ? end + 1 : -1;
        else if (state.fenceChar.isNull())
            openCode = -1;
        pos = end + 1;
    }
    if (openCode >= 0 && pos < text.size() && closesFence(readLine(text.mid(pos)), state.fenceChar, state.fenceLength))
        openCode = -1;

    const int firstRow = from.firstBlock;
    const int removed = int(m_blocks.size()) - firstRow;
    m_blocks.resize(firstRow);
    for (qsizetype i = keep; i < m_parts.size(); ++i) {
        Part &part = m_parts[i];
        const bool last = i + 1 == m_parts.size();
        const qsizetype partEnd = last ? m_text.size() : m_parts.at(i + 1).start;
        part.firstBlock = int(m_blocks.size());
        QList<MarkdownBlock> blocks;
        if (last && openCode >= 0)
            blocks = openCodeBlock(part.start, openCode);
        else if (i == keep)
            blocks = tableTail(part.start, partEnd, fromBlocks, unchanged);
        if (blocks.isEmpty()) {
            QString source = m_text.mid(part.start, partEnd - part.start);
            // The next item of an ordered list: an item in front carries the
            // numbering on, and its block is dropped again.
            int number = part.continuesList ? part.state.nextItemNumber - 1 : -1;
            if (number >= 999999999) // past what a list marker can hold
                number = -1;
            if (number >= 0)
                source.prepend(QStringLiteral("%1%2 \u2060\n").arg(number).arg(part.state.orderedDelimiter));
            ++m_parseRuns;
            m_parsedCharacters += source.size();
            blocks = MarkdownDocument::parseWith(source, m_options);
            if (number >= 0 && !blocks.isEmpty())
                blocks.removeFirst();
        }
        m_blocks.append(blocks);
    }
    return Change{firstRow, removed, int(m_blocks.size()) - firstRow};
}

QList<MarkdownBlock> StreamingMarkdownDocument::openCodeBlock(qsizetype fenceStart, qsizetype contentStart)
{
    // Only the fence line is parsed (for the language); the rest is verbatim.
    const QString fence = m_text.mid(fenceStart, contentStart - fenceStart);
    ++m_parseRuns;
    m_parsedCharacters += fence.size();
    QList<MarkdownBlock> blocks = MarkdownDocument::parseWith(fence, m_options);
    if (blocks.size() != 1 || blocks.first().kind != MarkdownBlock::Kind::Code)
        return {};
    QString code = m_text.mid(contentStart);
    code.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'))
        .replace(QChar(0), QChar::ReplacementCharacter);
    while (code.endsWith(QLatin1Char('\n')))
        code.chop(1);
    blocks.first().plainText = code;
    blocks.first().richText = code.toHtmlEscaped();
    return blocks;
}

QList<MarkdownBlock> StreamingMarkdownDocument::tableTail(qsizetype start, qsizetype end,
                                                          const QList<MarkdownBlock> &before, qsizetype unchanged)
{
    if (before.size() != 1 || before.first().kind != MarkdownBlock::Kind::Table)
        return {};
    const QStringView text(m_text);
    const qsizetype headerEnd = text.indexOf(QLatin1Char('\n'), start);
    const qsizetype delimiterEnd = headerEnd < 0 ? -1 : text.indexOf(QLatin1Char('\n'), headerEnd + 1);
    if (delimiterEnd < 0 || delimiterEnd >= unchanged || delimiterEnd >= end)
        return {};
    // A row is one line: rows on complete lines before the change are final.
    qsizetype tail = delimiterEnd + 1;
    int finished = 0;
    for (;;) {
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), tail);
        if (lineEnd < 0 || lineEnd >= unchanged || lineEnd >= end)
            break;
        ++finished;
        tail = lineEnd + 1;
    }
    const MarkdownBlock &table = before.first();
    if (finished == 0 || table.tableRows.size() < finished + 1)
        return {};
    // The header and delimiter rows, then the open rows only.
    const QString source = m_text.mid(start, delimiterEnd + 1 - start) + m_text.mid(tail, end - tail);
    ++m_parseRuns;
    m_parsedCharacters += source.size();
    QList<MarkdownBlock> blocks = MarkdownDocument::parseWith(source, m_options);
    if (blocks.size() != 1 || blocks.first().kind != MarkdownBlock::Kind::Table)
        return {};
    blocks.first().tableRows = table.tableRows.mid(0, finished + 1) + blocks.first().tableRows.mid(1);
    return blocks;
}

} // namespace tvr
