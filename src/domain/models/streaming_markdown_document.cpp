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
QChar bulletOf(QStringView rest, int *contentIndent)
{
    if (rest.isEmpty() || !QStringView(u"-*+").contains(rest.at(0)) || isThematicBreak(rest))
        return {};
    const int gap = contentGap(rest, 1);
    if (gap == 0)
        return {};
    *contentIndent = 1 + gap;
    return rest.at(0);
}

// An ordered item with content: its delimiter and content column.
QChar orderedDelimiterOf(QStringView rest, int *contentIndent)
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
    if (gap == 0)
        return {};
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

    if (!s.fenceChar.isNull()) {
        // A fence in a list item ends with the item.
        if (s.itemFence && !line.blank && line.indent < s.itemIndent) {
            s.fenceChar = QChar();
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
        } else {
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
        return Cut::None;
    }

    int itemIndent = 0;
    int fenceLength = 0;
    const QChar bullet = line.indent == 0 ? bulletOf(line.rest, &itemIndent) : QChar();
    QChar delimiter = line.indent == 0 && bullet.isNull() ? orderedDelimiterOf(line.rest, &itemIndent) : QChar();
    // An ordered item starts a list after a blank line, from 1, or next to its siblings;
    // anywhere else it is paragraph text.
    const bool startsAtOne = line.rest.size() > 1 && line.rest.at(0) == QLatin1Char('1') && line.rest.at(1) == delimiter;
    if (!delimiter.isNull() && !s.previousBlank && delimiter != s.orderedDelimiter && !startsAtOne)
        delimiter = QChar();
    const QChar fence = line.indent <= 3 || insideItem ? fenceOf(line.rest, &fenceLength) : QChar();
    const bool heading = line.indent == 0 && isAtxHeading(line.rest);

    Cut cut = Cut::None;
    if (!delimiter.isNull() && delimiter == s.orderedDelimiter)
        cut = Cut::ContinuesOrderedList;
    else if (line.indent == 0
             && (s.previousBlank || (!bullet.isNull() && bullet == s.bullet) || heading || !fence.isNull()))
        cut = Cut::Block;

    // The list going on.
    if (!bullet.isNull()) {
        s.bullet = bullet;
        s.orderedDelimiter = QChar();
        s.itemIndent = itemIndent;
    } else if (!delimiter.isNull()) {
        s.bullet = QChar();
        s.orderedDelimiter = delimiter;
        s.itemIndent = itemIndent;
    } else if (line.indent < s.itemIndent
               && (s.previousBlank || heading || !fence.isNull() || isThematicBreak(line.rest)
                   || line.rest.startsWith(QLatin1Char('>')) || line.rest.startsWith(QLatin1Char('<')))) {
        // Not a lazy continuation: the list ends.
        s.bullet = QChar();
        s.orderedDelimiter = QChar();
        s.itemIndent = 0;
    }

    if (!fence.isNull()) {
        s.fenceChar = fence;
        s.fenceLength = fenceLength;
        s.itemFence = insideItem;
    } else if ((line.indent <= 3 || insideItem) && line.rest.startsWith(QLatin1Char('<'))) {
        const QString end = htmlEndOf(line.rest);
        if (end.isEmpty())
            s.htmlUntilBlank = true;
        else if (!line.rest.mid(1).contains(end, Qt::CaseInsensitive))
            s.htmlEnd = end;
        s.itemHtml = insideItem;
    }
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
        if (blocks.isEmpty()) {
            QString source = m_text.mid(part.start, partEnd - part.start);
            // The next item of an ordered list: an item in front carries the
            // numbering on, and its block is dropped again.
            int number = part.continuesList ? lastItemNumber() : -1;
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

int StreamingMarkdownDocument::lastItemNumber() const
{
    // The last numbered item of the list so far, plus the task items after it
    // (they count, but show a box instead of their number).
    int tasks = 0;
    for (qsizetype i = m_blocks.size() - 1; i >= 0; --i) {
        const MarkdownBlock &block = m_blocks.at(i);
        if (block.listDepth != 1 || block.listMarker.isEmpty())
            continue;
        bool numeric = false;
        const int number = block.listMarker.chopped(1).toInt(&numeric);
        if (numeric)
            return number + tasks;
        ++tasks;
    }
    return -1;
}

} // namespace tvr
