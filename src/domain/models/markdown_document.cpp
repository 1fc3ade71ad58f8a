/*
 * Turns Markdown text into a flat list of blocks by running md4c and collecting what its callbacks
 * report. run() prepares the text, adding marks beside some runs of '*', and hands its UTF-8 to
 * md_parse with a Builder as the user pointer. The callbacks arrive in document order: lists and
 * quotes change the nesting, begin() copies that nesting into a new block, append() fills it and
 * end() stores it. parseWith() and inlineMarkupSettled() do the same parse and differ in what they
 * take from the Builder, while addedUtf8Length() repeats the mark search to count the added bytes.
 */
#include "domain/models/markdown_document.h"

#include <md4c.h>

namespace tvr {

namespace {

// md4c reads this noncharacter as neither space nor punctuation. Put between a
// run of '*' and the CJK punctuation beside it (with a CJK character on the
// run's other side), it lets the run open and close as between two letters;
// it is dropped again from all md4c reports. The text's own is read as U+FFFD.
constexpr char16_t kEmphasisMark = 0xFDD0;

bool isCjk(char32_t c)
{
    // Both ends of a range are included. Fullwidth forms are covered, so '：' (U+FF1A) counts as
    // CJK while an ASCII ':' does not.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0xA4CF)
        || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFE10 && c <= 0xFE19) || (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFFEE)
        || (c >= 0x1B000 && c <= 0x1B2FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

// An ideographic space (U+3000) is CJK but falls in neither of these two classes, so a run of '*'
// beside it gets no mark.
bool isCjkPunctuation(char32_t c) { return isCjk(c) && QChar::isPunct(c); }
bool isCjkCharacter(char32_t c) { return isCjk(c) && !QChar::isPunct(c) && !QChar::isSpace(c); }

// CJK beyond U+FFFF takes two UTF-16 units, so a pair is joined before it is classified. `i` must
// be a valid index.
char32_t codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    // A lone surrogate reads as '?', which is outside the CJK ranges and so leads to no mark.
    return c.isSurrogate() ? U'?' : c.unicode();
}

// Reads the code point that ends just before `i`; `i` must be at least 1, which the caller checks.
char32_t codePointBefore(QStringView text, qsizetype i)
{
    const QChar c = text.at(i - 1);
    if (c.isLowSurrogate() && i >= 2 && text.at(i - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(i - 2), c);
    return c.isSurrogate() ? U'?' : c.unicode();
}

// Calls `mark(pos)` for each place in `text` where md4c reads a mark before `pos`.
template<typename Mark>
void forEachEmphasisMark(QStringView text, Mark mark)
{
    // In "**风险提示：**短期" the run at 0 has nothing before it and gets no mark. The run at 7 to 8 has
    // '：' before and '短' after, so mark(7) puts the mark between '：' and the run.
    for (qsizetype i = text.indexOf(u'*'); i >= 0;) {
        qsizetype end = i;
        while (end < text.size() && text.at(end) == u'*')
            ++end;
        // 0 stands for no neighbour at either end of the text; it is not CJK, so neither condition
        // below can hold.
        const char32_t before = i > 0 ? codePointBefore(text, i) : 0;
        const char32_t after = end < text.size() ? codePointAt(text, end) : 0;
        if (isCjkPunctuation(before) && isCjkCharacter(after))
            mark(i);
        else if (isCjkCharacter(before) && isCjkPunctuation(after))
            mark(end);
        // The search resumes past the whole run, so a run gives at most one mark and the positions
        // rise, which run() relies on when it copies the text piecewise.
        i = end < text.size() ? text.indexOf(u'*', end) : -1;
    }
}

// One open list; `next` is the number its next item takes if the list is ordered.
struct ListLevel
{
    bool ordered = false;
    unsigned next = 1;
};

// Collects blocks while md4c walks the text.
class Builder
{
public:
    explicit Builder(MarkdownParseOptions options)
        : m_options(options)
    {
    }

    QList<MarkdownBlock> blocks;

    // Lists, items and quotes make no block themselves: they change what the next begin() records.
    // Returning 0 lets md4c go on; another value would stop the parse.
    int enterBlock(MD_BLOCKTYPE type, void *detail)
    {
        // A tight list item's text comes without a paragraph of its own.
        if (m_implicit && type != MD_BLOCK_LI)
            end();
        // Must come before the switch: when a task item opens straight into a nested list, its
        // empty paragraph has to be stored at the item's own depth, before the list is added to
        // m_lists.
        if (type != MD_BLOCK_P)
            taskParagraph();
        m_taskParagraph = false;
        switch (type) {
        case MD_BLOCK_UL:
            m_lists.append({false, 1});
            break;
        case MD_BLOCK_OL:
            // A list that starts at 3 gets the markers "3.", "4." and so on.
            m_lists.append({true, static_cast<MD_BLOCK_OL_DETAIL *>(detail)->start});
            break;
        case MD_BLOCK_LI: {
            ListLevel &level = m_lists.last();
            // The marker waits here until begin() takes it, so just the item's first block carries
            // it. The number advances even when a check box replaces it below: a task as second
            // item gives "1.", a box, "3.".
            m_pendingMarker = level.ordered ? QStringLiteral("%1.").arg(level.next++) : QStringLiteral("•");
            const auto *item = static_cast<MD_BLOCK_LI_DETAIL *>(detail);
            if (item->is_task) {
                m_pendingMarker = item->task_mark == ' ' ? QStringLiteral("☐") : QStringLiteral("☑");
                m_taskParagraph = true;
            }
            break;
        }
        case MD_BLOCK_QUOTE:
            ++m_quoteDepth;
            break;
        case MD_BLOCK_H:
            begin(MarkdownBlock::Kind::Heading);
            // Set after begin(), which resets m_current.
            m_current.headingLevel = int(static_cast<MD_BLOCK_H_DETAIL *>(detail)->level);
            break;
        case MD_BLOCK_P:
            begin(MarkdownBlock::Kind::Paragraph);
            break;
        case MD_BLOCK_CODE: {
            begin(MarkdownBlock::Kind::Code);
            const auto *code = static_cast<MD_BLOCK_CODE_DETAIL *>(detail);
            // Marks may have been put into the info string too, so it is cleaned like the text.
            m_current.codeLanguage = unmarked(code->lang.text, code->lang.size);
            break;
        }
        case MD_BLOCK_HTML:
            // Shown as text: server or AI HTML never runs here.
            begin(MarkdownBlock::Kind::Paragraph);
            break;
        case MD_BLOCK_HR:
            begin(MarkdownBlock::Kind::Rule);
            break;
        case MD_BLOCK_TABLE:
            begin(MarkdownBlock::Kind::Table);
            m_inTable = true;
            break;
        case MD_BLOCK_TR:
            // The row must exist before its cells end, because leaveBlock() appends each cell to
            // the last row.
            m_current.tableRows.append(QStringList());
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            m_cell.clear();
            m_inCell = true;
            break;
        default:
            break;
        }
        return 0;
    }

    // Closes what enterBlock() opened. For an item the order matters: its loose text ends first,
    // then a missing task paragraph is added, and the unused marker is dropped last.
    int leaveBlock(MD_BLOCKTYPE type)
    {
        if (m_implicit && type == MD_BLOCK_LI)
            end();
        // Runs while the marker is still pending, so an item that holds just its check box still
        // shows the box on an empty block.
        if (type == MD_BLOCK_LI)
            taskParagraph();
        // An empty item's marker must not land on the next block.
        if (type == MD_BLOCK_LI)
            m_pendingMarker.clear();
        switch (type) {
        case MD_BLOCK_UL:
        case MD_BLOCK_OL:
            m_lists.removeLast();
            break;
        case MD_BLOCK_QUOTE:
            --m_quoteDepth;
            break;
        case MD_BLOCK_H:
        case MD_BLOCK_P:
        case MD_BLOCK_CODE:
        case MD_BLOCK_HTML:
        case MD_BLOCK_HR:
            end();
            break;
        case MD_BLOCK_TABLE:
            m_inTable = false;
            end();
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            m_current.tableRows.last().append(m_cell);
            m_inCell = false;
            break;
        default:
            break;
        }
        return 0;
    }

    // Tags go to the rich text alone; the empty second argument keeps them out of the plain text.
    int enterSpan(MD_SPANTYPE type, void *detail)
    {
        if (type == MD_SPAN_A && m_options.activeLinks) {
            const MD_ATTRIBUTE &href = static_cast<MD_SPAN_A_DETAIL *>(detail)->href;
            // The target is escaped so that a quote or '<' in it cannot end the attribute or open
            // a tag.
            const QString target = unmarked(href.text, href.size);
            // No colour here: the view's style sheet gives links the theme's.
            append(QStringLiteral("<a href=\"%1\" style=\"font-weight:600; text-decoration:underline\">")
                       .arg(target.toHtmlEscaped()),
                   {});
            return 0;
        }
        append(QLatin1String(openTag(type)), {});
        return 0;
    }

    int leaveSpan(MD_SPANTYPE type)
    {
        // Must test the same condition as enterSpan(), or an <a> would be closed by </u>.
        if (type == MD_SPAN_A && m_options.activeLinks) {
            append(QStringLiteral("</a>"), {});
            return 0;
        }
        append(QLatin1String(closeTag(type)), {});
        return 0;
    }

    // Adds a run of text to both forms: escaped for the rich text, as it is for the plain text.
    int text(MD_TEXTTYPE type, const MD_CHAR *data, MD_SIZE size)
    {
        const QString text = unmarked(data, size);
        switch (type) {
        case MD_TEXT_BR:
            append(QStringLiteral("<br>"), QStringLiteral("\n"));
            break;
        case MD_TEXT_SOFTBR:
            // A line break inside a paragraph joins the two lines with a space.
            append(QStringLiteral(" "), QStringLiteral(" "));
            break;
        case MD_TEXT_NULLCHAR:
            append(QString(QChar::ReplacementCharacter), QString(QChar::ReplacementCharacter));
            break;
        case MD_TEXT_ENTITY:
            // One entity ("&amp;", "&#x4E2D;"): rich text decodes it, and it cannot open markup.
            append(text, text);
            break;
        case MD_TEXT_HTML:
            unsettled = true;
            append(text.toHtmlEscaped(), text);
            break;
        default:
            // Code text is left out, since its characters are already settled by the code span or
            // block. A backslash-escaped "\*" arrives as normal text, so it counts as unsettled
            // too.
            if (!unsettled && type == MD_TEXT_NORMAL) {
                for (const QChar c : text) {
                    if (QStringView(u"*_~[]`<").contains(c)) {
                        unsettled = true;
                        break;
                    }
                }
            }
            append(text.toHtmlEscaped(), text);
            break;
        }
        return 0;
    }

    bool marked = false; // the text md4c reads holds emphasis marks
    bool unsettled = false; // markup characters were left as text

private:
    // Removing every such character is right because run() replaced the text's own before it added
    // the marks.
    QString unmarked(const MD_CHAR *data, MD_SIZE size) const
    {
        QString text = QString::fromUtf8(data, qsizetype(size));
        if (marked)
            text.remove(QChar(kEmphasisMark));
        return text;
    }

    static const char *openTag(MD_SPANTYPE type)
    {
        switch (type) {
        case MD_SPAN_EM: return "<i>";
        case MD_SPAN_STRONG: return "<b>";
        case MD_SPAN_CODE: return "<code>";
        case MD_SPAN_DEL: return "<s>";
        case MD_SPAN_A: return "<u>"; // inert: the text only
        // Spans without a tag here, such as images, add nothing, so their inner text stays as
        // ordinary text.
        default: return "";
        }
    }

    static const char *closeTag(MD_SPANTYPE type)
    {
        switch (type) {
        case MD_SPAN_EM: return "</i>";
        case MD_SPAN_STRONG: return "</b>";
        case MD_SPAN_CODE: return "</code>";
        case MD_SPAN_DEL: return "</s>";
        case MD_SPAN_A: return "</u>";
        default: return "";
        }
    }

    // A task item begins with a paragraph, empty when the item holds only its
    // mark; md4c reports it in a loose list only. It is a block either way, so
    // whether a later item makes the list loose changes no block.
    void taskParagraph()
    {
        if (!m_taskParagraph)
            return;
        m_taskParagraph = false;
        begin(MarkdownBlock::Kind::Paragraph);
        end();
    }

    // Takes the nesting as it stands now, and the pending marker with it. A block still open would
    // be lost, so callers end it first.
    void begin(MarkdownBlock::Kind kind)
    {
        m_open = true;
        m_current = MarkdownBlock{};
        m_current.kind = kind;
        m_current.listDepth = int(m_lists.size());
        m_current.quoteDepth = m_quoteDepth;
        m_current.listMarker = m_pendingMarker;
        m_pendingMarker.clear();
    }

    // Stores the open block and does nothing when there is none, so it may be called twice.
    void end()
    {
        if (!m_open)
            return;
        // md4c ends the last line of a code block with a line feed; blank lines at the end of the
        // code go as well.
        while (m_current.plainText.endsWith(QLatin1Char('\n')))
            m_current.plainText.chop(1);
        while (m_current.richText.endsWith(QLatin1Char('\n')))
            m_current.richText.chop(1);
        blocks.append(m_current);
        m_current = MarkdownBlock{};
        m_open = false;
        m_implicit = false;
    }

    // Sends text to where the parse stands: into the cell inside a table cell, nowhere in a table
    // outside its cells, else into the open block.
    void append(const QString &rich, const QString &plain)
    {
        // Content has arrived, so the task item needs no empty paragraph added.
        m_taskParagraph = false;
        if (m_inCell) {
            m_cell += rich;
            return;
        }
        if (m_inTable)
            return;
        if (!m_open) {
            begin(MarkdownBlock::Kind::Paragraph);
            // No leave callback will come for this paragraph, so the flag tells enterBlock() and
            // leaveBlock() to end it.
            m_implicit = true;
        }
        m_current.richText += rich;
        m_current.plainText += plain;
    }

    MarkdownParseOptions m_options;
    // Innermost list last; its size is the depth that begin() records.
    QList<ListLevel> m_lists;
    QString m_pendingMarker;
    int m_quoteDepth = 0;
    MarkdownBlock m_current;
    bool m_open = false;
    bool m_implicit = false;
    bool m_taskParagraph = false; // a task item's paragraph has not begun yet
    bool m_inTable = false;
    bool m_inCell = false;
    QString m_cell;
};

// Needs a fresh Builder, as `marked` and `unsettled` are set here and never reset.
void run(const QString &markdown, MarkdownParseOptions options, Builder &builder)
{
    // NUL is read as U+FFFD, as CommonMark asks (md4c reports it as both).
    QString source = markdown;
    if (source.contains(QChar(0)) || source.contains(QChar(kEmphasisMark))) {
        source.replace(QChar(0), QChar::ReplacementCharacter);
        source.replace(QChar(kEmphasisMark), QChar::ReplacementCharacter);
    }
    if (source.contains(QLatin1Char('*'))) {
        QString marked;
        qsizetype copied = 0;
        // The positions refer to `source` and rise, so each call copies the piece since the last
        // one and then adds the mark.
        forEachEmphasisMark(source, [&](qsizetype at) {
            marked += QStringView(source).mid(copied, at - copied);
            marked += QChar(kEmphasisMark);
            copied = at;
            builder.marked = true;
        });
        if (builder.marked) {
            // Adds the rest after the last mark; without this the text would end there.
            marked += QStringView(source).mid(copied);
            source = marked;
        }
    }
    const QByteArray utf8 = source.toUtf8();
    MD_PARSER parser{};
    // Bare addresses become links as well and reach enterSpan() as MD_SPAN_A.
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_PERMISSIVEAUTOLINKS;
    if (options.taskLists)
        parser.flags |= MD_FLAG_TASKLISTS;
    // md4c takes plain function pointers, so the lambdas capture nothing and find the Builder
    // through `user`.
    parser.enter_block = [](MD_BLOCKTYPE type, void *detail, void *user) {
        return static_cast<Builder *>(user)->enterBlock(type, detail);
    };
    parser.leave_block = [](MD_BLOCKTYPE type, void *, void *user) {
        return static_cast<Builder *>(user)->leaveBlock(type);
    };
    parser.enter_span = [](MD_SPANTYPE type, void *detail, void *user) {
        return static_cast<Builder *>(user)->enterSpan(type, detail);
    };
    parser.leave_span = [](MD_SPANTYPE type, void *, void *user) { return static_cast<Builder *>(user)->leaveSpan(type); };
    parser.text = [](MD_TEXTTYPE type, const MD_CHAR *text, MD_SIZE size, void *user) {
        return static_cast<Builder *>(user)->text(type, text, size);
    };
    md_parse(utf8.constData(), MD_SIZE(utf8.size()), &parser, &builder);
}

} // namespace

QList<MarkdownBlock> MarkdownDocument::parseWith(const QString &markdown, MarkdownParseOptions options)
{
    Builder builder(options);
    run(markdown, options, builder);
    return builder.blocks;
}

// Runs the full parse and keeps just the flag: "a ** b" leaves its asterisks as text and gives
// false.
bool MarkdownDocument::inlineMarkupSettled(const QString &markdown, MarkdownParseOptions options)
{
    Builder builder(options);
    run(markdown, options, builder);
    return !builder.unsettled;
}

// Runs end at line ends, and a line feed is not CJK, so the counts of single lines add up to that
// of the whole text.
qint64 MarkdownDocument::addedUtf8Length(QStringView text)
{
    qint64 marks = 0;
    forEachEmphasisMark(text, [&](qsizetype) { ++marks; });
    // The mark takes three bytes in UTF-8, so "**风险提示：**短期", with one mark, gives 3.
    return marks * 3; // U+FDD0
}

} // namespace tvr
