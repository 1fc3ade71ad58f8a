#include "domain/models/streaming_markdown_document.h"

namespace tvr {

namespace {

using Scanner = MarkdownBlockScanner;

// The line that begins at `pos`: where its text ends and where the next line
// begins (md4c ends a line at LF, CR LF or a bare CR). Not complete while no
// line end follows, or while a CR ends the text (an LF may still follow it).
struct LineEnd
{
    qsizetype end = -1;
    qsizetype next = -1;
    bool complete() const { return end >= 0; }
};

LineEnd lineEndAt(QStringView text, qsizetype pos)
{
    const QChar *data = text.data();
    for (qsizetype i = pos; i < text.size(); ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'\n')
            return {i, i + 1};
        if (c == u'\r') {
            if (i + 1 == text.size())
                return {};
            return {i, data[i + 1] == QLatin1Char('\n') ? i + 2 : i + 1};
        }
    }
    return {};
}

enum class Cut {
    None,
    Block,        // md4c reads on from this line as from a text's start
    ContinuesList // the next item of a top-level list: parsed behind a stand-in item
};

struct CutAt
{
    Cut cut = Cut::None;
    QString standIn;
};

// Reads one complete line: may a part begin there? Only where md4c reads the
// line as it would at a text's start (or behind a stand-in list item) and
// reaches the same state.
CutAt scanLine(const Scanner &scanner, QStringView line, qint64 lineByte, Scanner::State &state,
               Scanner::Line *read = nullptr)
{
    const Scanner::State before = state;
    const Scanner::Line result = scanner.scan(line, lineByte, state);
    if (read)
        *read = result;
    // The line must begin a block of its own (not go on with one, as a setext
    // underline does) and leave every container of the lines before (a quote
    // or list going on would join blocks on both sides).
    // The next item of a bullet list inside a top-level item may begin a part
    // too, behind the two items standing in for those before.
    const bool nested = result.newBlock && result.parents == 1 && result.brothers == 1 && result.children == 0
        && before.containers.size() >= 2 && before.containers.at(0).ch != u'>'
        && QStringView(u"-+*").contains(QChar(before.containers.at(1).ch));
    if (!result.newBlock || (result.parents != 0 && !nested))
        return {};
    const Scanner::Container &top = before.containers.isEmpty() ? Scanner::Container{} : before.containers.first();
    const bool ordered = top.ch == u'.' || top.ch == u')';
    // A bullet list's next item reads like a new list's first (an ordered
    // list's would be numbered anew).
    if (!nested && (result.brothers == 0 || !ordered)) {
        Scanner::State fresh;
        if (scanner.scan(line, lineByte, fresh).sameAs(result) && fresh == state)
            return {Cut::Block, {}};
        if (result.brothers == 0)
            return {};
    }
    // The next item of the top-level list: behind an item like the one before
    // (same mark, content column and, for an ordered list, number), md4c must
    // reach the same state.
    QString marker;
    if (ordered) {
        const qint64 number = qint64(top.start) + before.topItems - 1;
        if (number < 0 || number > 999999999) // past what a list mark can hold
            return {};
        marker = QString::number(number) + QChar(top.ch);
    } else {
        marker = QChar(top.ch);
    }
    const auto standInItem = [](const Scanner::Container &item, const QString &marker) {
        int gap = item.contentsIndent - item.markIndent - int(marker.size());
        if (gap < 1 || gap > 4)
            gap = 1;
        return QString(item.markIndent, QLatin1Char(' ')) + marker + QString(gap, QLatin1Char(' ')) + QChar(0x2060);
    };
    QStringList lines{standInItem(top, marker)};
    if (nested)
        lines << standInItem(before.containers.at(1), QString(QChar(before.containers.at(1).ch)));
    const QString prefix = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    Scanner::State standIn;
    qint64 byte = lineByte - Scanner::utf8Length(prefix);
    for (const QString &standInLine : lines) {
        scanner.scan(standInLine, byte, standIn);
        byte += Scanner::utf8Length(standInLine) + 1;
    }
    if (!scanner.scan(line, lineByte, standIn).sameAs(result) || !(standIn == state))
        return {};
    return {Cut::ContinuesList, prefix};
}

// Whether a part may begin after this line of a block that goes on: the line
// is not blank and ends in no hard break (a part's last line never does). A
// code span that ends on it may read otherwise once a line follows (md4c).
bool endsCuttable(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.endsWith(QLatin1Char('\\')) || line.contains(QLatin1Char('`')))
        return false;
    return !(line.endsWith(QLatin1String("  ")) || line.endsWith(QLatin1String(" \t"))
             || line.endsWith(QLatin1String("\t ")) || line.endsWith(QLatin1String("\t\t")));
}

// One line of a code fence as md4c gives it: the indentation left of the
// fence's dropped, the rest of it as spaces (a tab to the next multiple of 4);
// NUL and U+FDD0 as U+FFFD and an unpaired surrogate as '?' (as MarkdownDocument
// reads them).
QString codeLine(QStringView line, int fenceIndent)
{
    qsizetype i = 0;
    int columns = 0;
    for (; i < line.size() && (line.at(i) == QLatin1Char(' ') || line.at(i) == QLatin1Char('\t')); ++i)
        columns = line.at(i) == QLatin1Char('\t') ? (columns + 4) & ~3 : columns + 1;
    QString result(std::max(0, columns - fenceIndent), QLatin1Char(' '));
    result += line.mid(i);
    QChar *data = result.data();
    for (qsizetype k = 0; k < result.size(); ++k) {
        if (data[k].isNull() || data[k].unicode() == 0xFDD0) {
            data[k] = QChar::ReplacementCharacter;
        } else if (data[k].isSurrogate()) {
            const bool paired = data[k].isHighSurrogate() ? k + 1 < result.size() && data[k + 1].isLowSurrogate()
                                                          : k > 0 && data[k - 1].isHighSurrogate();
            if (!paired)
                data[k] = QLatin1Char('?');
        }
    }
    return result;
}

} // namespace

StreamingMarkdownDocument::StreamingMarkdownDocument(MarkdownParseOptions options, qsizetype segmentLength)
    : m_options(options)
    , m_segmentLength(std::max<qsizetype>(1, segmentLength))
    , m_scanner(options.taskLists)
{
    m_parts.append(Part{});
}

QList<qsizetype> StreamingMarkdownDocument::partStarts() const
{
    parsePending();
    QList<qsizetype> starts;
    for (const Part &part : m_parts)
        starts.append(part.start);
    return starts;
}

void StreamingMarkdownDocument::setText(const QString &text)
{
    const qsizetype common = std::min(text.size(), m_text.size());
    qsizetype unchanged = 0;
    // A streamed text mostly only grew: one block compare finds that.
    if (QStringView(text).first(common) == QStringView(m_text).first(common)) {
        unchanged = common;
    } else {
        const QChar *a = text.constData();
        const QChar *b = m_text.constData();
        while (unchanged < common && a[unchanged] == b[unchanged])
            ++unchanged;
    }
    if (unchanged == text.size() && unchanged == m_text.size())
        return;
    m_text = text;
    markChanged(unchanged);
}

void StreamingMarkdownDocument::append(const QString &chunk)
{
    if (chunk.isEmpty())
        return;
    const qsizetype unchanged = m_text.size();
    m_text += chunk;
    markChanged(unchanged);
}

void StreamingMarkdownDocument::markChanged(qsizetype unchanged)
{
    // The text before the first change since the last parse is still as parsed.
    m_pendingFrom = m_pending ? std::min(m_pendingFrom, unchanged) : unchanged;
    m_pending = true;
}

void StreamingMarkdownDocument::parsePending() const
{
    if (!m_pending)
        return;
    m_pending = false;
    const int firstRow = reparseFrom(m_pendingFrom);
    m_changedFrom = m_changedFrom < 0 ? firstRow : std::min(m_changedFrom, firstRow);
}

const QList<MarkdownBlock> &StreamingMarkdownDocument::blocks() const
{
    parsePending();
    return m_blocks;
}

StreamingMarkdownDocument::Change StreamingMarkdownDocument::takeChange()
{
    parsePending();
    if (m_changedFrom < 0)
        return {};
    // Every parse replaces the rows from its first on: together they replace
    // the rows from the first of them on.
    const Change change{m_changedFrom, m_rowsTaken - m_changedFrom, int(m_blocks.size()) - m_changedFrom};
    m_changedFrom = -1;
    m_rowsTaken = int(m_blocks.size());
    return change;
}

int StreamingMarkdownDocument::reparseFrom(qsizetype unchanged) const
{
    const QStringView text(m_text);
    // A line still begins at `pos` when the text before it is unchanged (a CR
    // before it stays a line end of its own only while the next character does).
    const auto lineStartHolds = [&](qsizetype pos) {
        return pos < unchanged || (pos == unchanged && (pos == 0 || text.at(pos - 1) != QLatin1Char('\r')));
    };
    // A cut holds when the text before it is unchanged and its line still
    // begins a part there in the same way; the parts before it keep their blocks.
    const auto cutHolds = [&](Part &part) {
        if (!lineStartHolds(part.start))
            return false;
        if (part.lineEnd < unchanged)
            return true;
        const LineEnd end = lineEndAt(text, part.start);
        if (!end.complete())
            return false;
        Scanner::State state = part.state;
        const CutAt cut = scanLine(m_scanner, text.mid(part.start, end.end - part.start), part.byteStart, state);
        if (cut.cut == Cut::None || cut.standIn != part.standIn || part.continues)
            return false;
        part.lineEnd = end.end;
        return true;
    };
    // The open fence's lines taken so far hold while their text does.
    if (!lineStartHolds(m_openCode.end))
        m_openCode = {};
    const qsizetype partsBefore = m_parts.size();
    qsizetype keep = 0;
    while (keep + 1 < m_parts.size() && cutHolds(m_parts[keep + 1]))
        ++keep;
    const QList<MarkdownBlock> fromBlocks =
        m_blocks.mid(m_parts.at(keep).firstBlock,
                     (keep + 1 < m_parts.size() ? m_parts.at(keep + 1).firstBlock : m_blocks.size())
                         - m_parts.at(keep).firstBlock);
    m_parts.resize(keep + 1);
    const Part from = m_parts.at(keep);

    // Read the changed rest again line by line, noting whether the last part
    // is a code fence that is still open: its content then needs no parse.
    // The last part's lines read before are not read again.
    Scan scan{from.start, from.byteStart, from.state, false, -1, 0};
    if (keep + 1 == partsBefore && m_scan.pos > from.start && lineStartHolds(m_scan.pos))
        scan = m_scan;
    for (;;) {
        const LineEnd end = lineEndAt(text, scan.pos);
        if (!end.complete())
            break;
        const Scanner::State before = scan.state;
        const QStringView lineText = text.mid(scan.pos, end.end - scan.pos);
        Scanner::Line line;
        scan.state.offsetSensitive = false;
        const CutAt cut = scanLine(m_scanner, lineText, scan.byte, scan.state, &line);
        const bool partStarts = scan.pos == from.start || cut.cut != Cut::None;
        if (cut.cut != Cut::None && scan.pos != from.start) {
            m_parts.last().offsetSensitive = scan.offsetSensitive;
            m_parts.append(Part{scan.pos, end.end, 0, before, cut.standIn, scan.byte, false});
            scan.offsetSensitive = false;
        }
        // A line that goes on with a long paragraph, HTML block or indented
        // code may begin a part that continues it.
        const Scanner::LineType pivot = before.pivot;
        const bool goesOn = scan.leafStart >= 0 && !line.newBlock && line.brothers == 0 && line.children == 0
            && line.type == pivot && scan.state.pivot == pivot && scan.state.containers == before.containers;
        // An HTML block's stand-in begins one of the kind that is open (a
        // block of another kind may go on with it).
        const bool sameKind = pivot != Scanner::LineType::Html || before.htmlBlockType == scan.leafHtmlType;
        if (goesOn && sameKind && cut.cut == Cut::None && scan.pos != from.start && scan.lastLineCuttable
            && scan.pos - scan.segmentStart >= scan.nextCheck
            && (pivot != Scanner::LineType::Text || before.blockLines == 2)) {
            bool settled = true;
            if (pivot == Scanner::LineType::Text) {
                // Its markup so far must be final whatever follows.
                const QString segment = (scan.segmentStart == scan.leafStart ? QString() : scan.leafStandIn)
                    + text.mid(scan.segmentStart, scan.pos - scan.segmentStart).toString();
                ++m_parseRuns;
                m_parsedCharacters += segment.size();
                settled = MarkdownDocument::inlineMarkupSettled(segment, m_options);
            }
            if (settled) {
                m_parts.last().offsetSensitive = scan.offsetSensitive;
                Part part{scan.pos, end.end, 0, before, scan.leafStandIn, scan.byte, false};
                part.continues = true;
                m_parts.append(part);
                scan.offsetSensitive = false;
                scan.segmentStart = scan.pos;
                scan.nextCheck = m_segmentLength;
            } else {
                scan.nextCheck = 2 * (scan.pos - scan.segmentStart);
            }
        }
        if (line.newBlock) {
            // A block whose containers its first line shows (quotes, or a
            // list item it begins) can be stood in for by that line.
            scan.leafStart = -1;
            bool shown = true;
            for (int k = 0; k < line.parents; ++k)
                shown = shown && before.containers.at(k).ch == u'>';
            const Scanner::LineType type = scan.state.pivot;
            if (shown && (type == Scanner::LineType::Html || type == Scanner::LineType::IndentedCode)) {
                scan.leafStandIn = lineText.toString() + QLatin1Char('\n');
                scan.leafHtmlType = scan.state.htmlBlockType;
                scan.leafStart = scan.pos;
            } else if (shown && type == Scanner::LineType::Text
                       && !lineText.mid(line.beg).startsWith(QLatin1Char('['))) { // a link reference definition
                scan.leafStandIn = lineText.first(line.beg).toString() + QStringLiteral("\u2060\n\u2060\n");
                scan.leafStart = scan.pos;
            }
            // The next item of an ordered list: the stand-in item begins a list,
            // so it carries this item's number (the items after it in the part
            // are numbered on from it); a number of another width would move
            // the item's content.
            if (scan.leafStart >= 0 && line.brothers > 0) {
                const Scanner::Container &list = scan.state.containers.at(line.parents);
                if (list.ch == u'.' || list.ch == u')') {
                    const QString number = QString::number(qint64(list.start) + scan.state.topItems - 1);
                    qsizetype digits = 0;
                    while (digits < lineText.size() && lineText.at(digits) == QLatin1Char(' '))
                        ++digits;
                    const qsizetype first = digits;
                    while (digits < lineText.size() && lineText.at(digits).isDigit())
                        ++digits;
                    if (line.parents == 0 && digits - first == number.size())
                        scan.leafStandIn.replace(first, number.size(), number);
                    else
                        scan.leafStart = -1;
                }
            }
            scan.segmentStart = scan.pos;
            scan.nextCheck = m_segmentLength;
        } else if (!goesOn) {
            scan.leafStart = -1;
        } else if (pivot == Scanner::LineType::Html && before.htmlBlockType == 0) {
            // The line begins another HTML block that goes on with this one.
            scan.leafStandIn = lineText.toString() + QLatin1Char('\n');
            scan.leafHtmlType = scan.state.htmlBlockType;
        }
        scan.lastLineCuttable = endsCuttable(lineText);
        scan.offsetSensitive = scan.offsetSensitive || scan.state.offsetSensitive;
        const bool topLevelCode = line.type == Scanner::LineType::FencedCode && scan.state.containers.isEmpty();
        if (partStarts) {
            scan.openCode = topLevelCode && line.newBlock ? end.next : -1;
            scan.fenceIndent = line.indent;
        } else if (!topLevelCode || line.newBlock) {
            scan.openCode = -1;
        }
        scan.byte += Scanner::utf8Length(lineText) + (end.next - end.end);
        scan.pos = end.next;
    }
    m_scan = scan;
    m_parts.last().offsetSensitive = scan.offsetSensitive;
    qsizetype openCode = scan.openCode;
    if (scan.pos < text.size()) {
        // md4c reads the unfinished last line too; it may close the fence.
        QStringView rest = text.mid(scan.pos);
        if (rest.endsWith(QLatin1Char('\r')))
            rest.chop(1);
        Scanner::State state = scan.state;
        state.offsetSensitive = false;
        const Scanner::Line line = m_scanner.scan(rest, scan.byte, state);
        if (line.type != Scanner::LineType::FencedCode || !state.containers.isEmpty())
            openCode = -1;
        m_parts.last().offsetSensitive = m_parts.last().offsetSensitive || state.offsetSensitive;
    }

    int firstRow = from.firstBlock;
    // The blocks from part `i` on are parsed again.
    const auto rollBack = [&](qsizetype i) {
        const Part &part = m_parts.at(i);
        firstRow = std::min(firstRow, part.firstBlock);
        m_blocks.resize(part.firstBlock + (part.continues ? 1 : 0));
        if (part.continues) {
            m_blocks.last().richText.truncate(part.baseRich);
            m_blocks.last().plainText.truncate(part.basePlain);
        }
    };
    rollBack(keep);
    for (qsizetype i = keep; i < m_parts.size(); ++i) {
        Part &part = m_parts[i];
        const bool last = i + 1 == m_parts.size();
        const qsizetype partEnd = last ? m_text.size() : m_parts.at(i + 1).start;
        part.firstBlock = int(m_blocks.size()) - (part.continues ? 1 : 0);
        QList<MarkdownBlock> blocks;
        if (last && openCode >= 0)
            blocks = openCodeBlock(part.start, openCode, scan.fenceIndent);
        else if (i == keep && part.standIn.isEmpty() && !part.offsetSensitive)
            blocks = tableTail(part.start, partEnd, fromBlocks, unchanged);
        if (blocks.isEmpty()) {
            QString source = part.standIn + m_text.mid(part.start, partEnd - part.start);
            // Blank lines in front put the part at its offset in the whole text (modulo 256).
            if (part.offsetSensitive) {
                const qint64 shift = (part.byteStart - Scanner::utf8Length(part.standIn)) % 256;
                source.prepend(QString((shift + 256) % 256, QLatin1Char('\n')));
            }
            ++m_parseRuns;
            m_parsedCharacters += source.size();
            blocks = MarkdownDocument::parseWith(source, m_options);
        }
        // The stand-in items' blocks, one a line.
        bool standInDropped = true;
        if (!part.continues && !part.standIn.isEmpty()) {
            const qsizetype items = part.standIn.count(QLatin1Char('\n'));
            for (qsizetype k = 0; k < items && standInDropped; ++k)
                standInDropped = k < blocks.size() && blocks.at(k).plainText == QChar(0x2060);
            if (standInDropped)
                blocks.remove(0, items);
        }
        // The block it goes on with is the last of the part before.
        const bool joins = part.continues && !m_blocks.isEmpty()
            && int(m_blocks.size()) - 1 >= m_parts.at(i - 1).firstBlock && joinContinued(part, blocks);
        if ((part.continues && !joins) || !standInDropped) {
            // Not a block that goes on: the part joins the one before, parsed again.
            m_parts.removeAt(i);
            rollBack(i - 1);
            i -= 2;
            continue;
        }
        m_blocks.append(blocks);
    }
    return firstRow;
}

bool StreamingMarkdownDocument::joinContinued(Part &part, QList<MarkdownBlock> &blocks) const
{
    if (blocks.isEmpty())
        return false;
    MarkdownBlock &block = m_blocks.last();
    const MarkdownBlock &next = blocks.first();
    if (next.kind != block.kind || next.headingLevel != block.headingLevel || next.listDepth != block.listDepth
        || next.quoteDepth != block.quoteDepth || next.codeLanguage != block.codeLanguage
        || !next.tableRows.isEmpty())
        return false;
    if (part.standInPlain.isEmpty()) {
        ++m_parseRuns;
        m_parsedCharacters += part.standIn.size();
        const QList<MarkdownBlock> standIn = MarkdownDocument::parseWith(part.standIn, m_options);
        if (standIn.isEmpty())
            return false;
        part.standInRich = standIn.last().richText;
        part.standInPlain = standIn.last().plainText;
    }
    // The stand-in's text, then the line end between it and the part's.
    const auto follows = [](const QString &text, const QString &standIn) {
        return text.size() > standIn.size() && text.startsWith(standIn)
            && (text.at(standIn.size()) == QLatin1Char(' ') || text.at(standIn.size()) == QLatin1Char('\n'));
    };
    if (part.standInPlain.isEmpty() || !follows(next.plainText, part.standInPlain)
        || !follows(next.richText, part.standInRich))
        return false;
    part.baseRich = block.richText.size();
    part.basePlain = block.plainText.size();
    block.richText += QStringView(next.richText).mid(part.standInRich.size());
    block.plainText += QStringView(next.plainText).mid(part.standInPlain.size());
    blocks.removeFirst();
    return true;
}

QList<MarkdownBlock> StreamingMarkdownDocument::openCodeBlock(qsizetype fenceStart, qsizetype contentStart,
                                                              int fenceIndent) const
{
    // Only the fence line is parsed (for the language).
    const QString fence = m_text.mid(fenceStart, contentStart - fenceStart);
    ++m_parseRuns;
    m_parsedCharacters += fence.size();
    QList<MarkdownBlock> blocks = MarkdownDocument::parseWith(fence, m_options);
    if (blocks.size() != 1 || blocks.first().kind != MarkdownBlock::Kind::Code)
        return {};

    // The lines after it are taken once each as they complete.
    const QStringView text(m_text);
    OpenCode &code = m_openCode;
    if (code.contentStart != contentStart || code.fenceIndent != fenceIndent)
        code = OpenCode{contentStart, fenceIndent, contentStart, {}, {}};
    for (;;) {
        const LineEnd end = lineEndAt(text, code.end);
        if (!end.complete())
            break;
        const QString line = codeLine(text.mid(code.end, end.end - code.end), fenceIndent) + QLatin1Char('\n');
        code.plain += line;
        code.rich += line.toHtmlEscaped();
        code.end = end.next;
    }
    QStringView rest = text.mid(code.end);
    if (rest.endsWith(QLatin1Char('\r'))) // a line end, whatever follows
        rest.chop(1);
    QString plain = code.plain;
    QString rich = code.rich;
    if (code.end < text.size()) {
        const QString line = codeLine(rest, fenceIndent);
        plain += line;
        rich += line.toHtmlEscaped();
    }
    while (plain.endsWith(QLatin1Char('\n'))) {
        plain.chop(1);
        rich.chop(1);
    }
    blocks.first().plainText = plain;
    blocks.first().richText = rich;
    return blocks;
}

QList<MarkdownBlock> StreamingMarkdownDocument::tableTail(qsizetype start, qsizetype end,
                                                          const QList<MarkdownBlock> &before, qsizetype unchanged) const
{
    if (before.size() != 1 || before.first().kind != MarkdownBlock::Kind::Table)
        return {};
    const QStringView text(m_text);
    const LineEnd header = lineEndAt(text, start);
    if (!header.complete() || text.mid(start, header.end - start).trimmed().isEmpty())
        return {};
    const LineEnd delimiter = lineEndAt(text, header.next);
    if (!delimiter.complete() || delimiter.end >= unchanged || delimiter.next > end)
        return {};
    // A row is one line: rows on complete lines before the change are final.
    qsizetype tail = delimiter.next;
    int finished = 0;
    for (;;) {
        const LineEnd row = lineEndAt(text, tail);
        if (!row.complete() || row.end >= unchanged || row.next > end)
            break;
        ++finished;
        tail = row.next;
    }
    const MarkdownBlock &table = before.first();
    if (finished == 0 || table.tableRows.size() < finished + 1)
        return {};
    // The header and delimiter rows, then the open rows only. The delimiter
    // row ends in LF here: its own bare CR would join an LF that begins the
    // tail into one line end, and a blank line there would be lost.
    const QString source =
        m_text.mid(start, delimiter.end - start) + QLatin1Char('\n') + m_text.mid(tail, end - tail);
    ++m_parseRuns;
    m_parsedCharacters += source.size();
    QList<MarkdownBlock> blocks = MarkdownDocument::parseWith(source, m_options);
    if (blocks.size() != 1 || blocks.first().kind != MarkdownBlock::Kind::Table)
        return {};
    blocks.first().tableRows = table.tableRows.mid(0, finished + 1) + blocks.first().tableRows.mid(1);
    return blocks;
}

} // namespace tvr
