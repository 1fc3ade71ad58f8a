// The line analysis below is ported from md4c (md4c.c), which carries this notice:
//
// Copyright (c) 2016-2020 Martin Mitáš
//
// Permission is hereby granted, free of charge, to any person obtaining a
// copy of this software and associated documentation files (the "Software"),
// to deal in the Software without restriction, including without limitation
// the rights to use, copy, modify, merge, publish, distribute, sublicense,
// and/or sell copies of the Software, and to permit persons to whom the
// Software is furnished to do so, subject to the following conditions:
//
// The above copyright notice and this permission notice shall be included
// in all copies or substantial portions of the Software.
//
// THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS
// OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
// FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL
// THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
// LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING
// FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS
// IN THE SOFTWARE.

#include "domain/models/markdown_block_scanner.h"

#include "domain/models/markdown_document.h"

#include <cstring>

namespace tvr {

namespace {

using LineType = MarkdownBlockScanner::LineType;
using Container = MarkdownBlockScanner::Container;
using State = MarkdownBlockScanner::State;

// Columns of indentation from which a line can be indented code; container marks must lie below
// it.
constexpr int kCodeIndent = 4;

bool isAnyOf(char16_t c, const char *set)
{
    // strchr also finds the terminator, so NUL must be ruled out first. The limit of 128 keeps the
    // cast from folding a wide character onto an ASCII one: U+012D would become '-'.
    return c != 0 && c < 128 && std::strchr(set, char(c)) != nullptr;
}

bool isUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool isAlpha(char16_t c) { return isUpper(c) || (c >= u'a' && c <= u'z'); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isAlnum(char16_t c) { return isAlpha(c) || isDigit(c); }
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool isNewline(char16_t c) { return c == u'\r' || c == u'\n'; }
bool isWhitespace(char16_t c) { return isBlank(c) || c == u'\v' || c == u'\f'; }
char16_t lower(char16_t c) { return isUpper(c) ? char16_t(c + 32) : c; }

// One line as md4c sees it: its characters, then the line end. Offsets and
// checks follow md4c's, with the text size one past the line.
class Reader
{
public:
    // Counts the newline that ch adds after the last character. For "ab" the size is 3, ch(2) is
    // the newline and ch(3) is 0, so off < size still admits the line end.
    explicit Reader(QStringView line)
        : m_line(line)
        , size(line.size() + 1)
    {
    }

    // md4c reads the UTF-8 that MarkdownDocument gives it: NUL as U+FFFD and
    // an unpaired surrogate as '?'.
    char16_t ch(qsizetype i) const
    {
        if (i >= m_line.size())
            return i == m_line.size() ? u'\n' : 0;
        const QChar c = m_line.at(i);
        if (c.isNull())
            return 0xFFFD;
        if (c.isSurrogate()) {
            // A high half looks ahead and a low half looks back, so both halves of a pair keep
            // their own code unit and offsets stay in UTF-16 units.
            const bool paired = c.isHighSurrogate() ? i + 1 < m_line.size() && m_line.at(i + 1).isLowSurrogate()
                                                    : i > 0 && m_line.at(i - 1).isHighSurrogate();
            return paired ? c.unicode() : u'?';
        }
        return c.unicode();
    }
    bool newline(qsizetype i) const { return isNewline(ch(i)); }
    bool blank(qsizetype i) const { return isBlank(ch(i)); }
    bool endOfLine(qsizetype i) const { return i >= size || newline(i); }

    bool caseEq(qsizetype i, const char *s) const
    {
        for (qsizetype k = 0; s[k]; ++k) {
            if (lower(ch(i + k)) != char16_t(s[k]))
                return false;
        }
        return true;
    }
    bool eq(qsizetype i, const char *s) const
    {
        for (qsizetype k = 0; s[k]; ++k) {
            if (ch(i + k) != char16_t(s[k]))
                return false;
        }
        return true;
    }

    // Measures blanks in columns, counted from totalIndent because a tab runs to the next multiple
    // of four. With totalIndent 2 a tab reaches (2 + 4) & ~3 = 4 and adds 2. off is taken by
    // value, so callers may pass the same variable as end.
    int indentation(int totalIndent, qsizetype off, qsizetype *end) const
    {
        int indent = totalIndent;
        while (off < size && blank(off)) {
            if (ch(off) == u'\t')
                indent = (indent + 4) & ~3;
            else
                ++indent;
            ++off;
        }
        *end = off;
        return indent - totalIndent;
    }

    // Takes three or more of the character at beg, with blanks between them and nothing else. On
    // failure killer receives the offset where the run broke, and scan tries no rule before it: in
    // "- - - x" that is 6, so the marks at 2 and 4 are not tested again.
    bool isHr(qsizetype beg, qsizetype *end, qsizetype *killer) const
    {
        qsizetype off = beg + 1;
        int n = 1;
        while (off < size && (ch(off) == ch(beg) || blank(off))) {
            if (ch(off) == ch(beg))
                ++n;
            ++off;
        }
        if (n < 3 || (off < size && !newline(off))) {
            *killer = off;
            return false;
        }
        *end = off;
        return true;
    }

    bool isAtxHeader(qsizetype beg, qsizetype *contentBeg) const
    {
        qsizetype off = beg + 1;
        // Counting runs to seven so that a seventh '#' is noticed: "####### x" gives 7 and fails,
        // while a lone "#" is an empty heading.
        while (off < size && ch(off) == u'#' && off - beg < 7)
            ++off;
        if (off - beg > 6 || (off < size && !blank(off) && !newline(off)))
            return false;
        while (off < size && ch(off) == u' ')
            ++off;
        *contentBeg = off;
        return true;
    }

    bool isSetextUnderline(qsizetype beg, qsizetype *end) const
    {
        qsizetype off = beg + 1;
        while (off < size && ch(off) == ch(beg))
            ++off;
        while (off < size && ch(off) == u' ')
            ++off;
        if (off < size && !newline(off))
            return false;
        *end = off;
        return true;
    }

    // Needs at least one pipe, and cells of three or more characters with the colons counted in.
    // For "|:-:|---" the leading pipe is skipped, ":-:" and "---" each measure 3, and the line end
    // closes the last cell. A plain "---" has no pipe and fails.
    bool isTableUnderline(qsizetype beg, qsizetype *end) const
    {
        qsizetype off = beg;
        bool foundPipe = false;
        if (off < size && ch(off) == u'|') {
            foundPipe = true;
            ++off;
            while (off < size && isWhitespace(ch(off)))
                ++off;
        }
        for (;;) {
            const qsizetype cellBeg = off;
            bool delimited = false;
            if (off < size && ch(off) == u':')
                ++off;
            while (off < size && ch(off) == u'-')
                ++off;
            if (off < size && ch(off) == u':')
                ++off;
            if (off - cellBeg < 3)
                return false;
            while (off < size && isWhitespace(ch(off)))
                ++off;
            if (off < size && ch(off) == u'|') {
                delimited = true;
                foundPipe = true;
                ++off;
                while (off < size && isWhitespace(ch(off)))
                    ++off;
            }
            if (endOfLine(off))
                break;
            if (!delimited)
                return false;
        }
        if (!foundPipe)
            return false;
        *end = off;
        return true;
    }

    bool isOpeningFence(qsizetype beg, qsizetype *end, int *fenceLength) const
    {
        qsizetype off = beg;
        while (off < size && ch(off) == ch(beg))
            ++off;
        if (off - beg < 3)
            return false;
        *fenceLength = int(off - beg);
        while (off < size && ch(off) == u' ')
            ++off;
        while (off < size && !newline(off)) {
            if (ch(beg) == u'`' && ch(off) == u'`')
                return false;
            ++off;
        }
        *end = off;
        return true;
    }

    // Wants a run at least as long as the opening one and then only spaces: a block opened with
    // four marks takes "```" as content. end moves past the run even on failure, so the caller has
    // to save the content start beforehand.
    bool isClosingFence(char16_t mark, int fenceLength, qsizetype beg, qsizetype *end) const
    {
        qsizetype off = beg;
        bool result = false;
        while (off < size && ch(off) == mark)
            ++off;
        if (off - beg >= fenceLength) {
            while (off < size && ch(off) == u' ')
                ++off;
            result = !(off < size && !newline(off));
        }
        *end = off;
        return result;
    }

    // A complete opening or closing tag on this line.
    bool isHtmlTag(qsizetype beg, qsizetype *end) const
    {
        qsizetype off = beg;
        const qsizetype lineEnd = size;
        if (off + 1 >= lineEnd)
            return false;
        ++off;
        // Place within the tag: -1 in a closing tag, which takes no attributes; 0 just after the
        // tag name or a value; 1 after whitespace, where an attribute may start; 2 after an
        // attribute name; 3 after '='; 41, 42 and 43 inside an unquoted, single-quoted and
        // double-quoted value.
        int attrState = 0;
        if (ch(off) == u'/') {
            attrState = -1;
            ++off;
        }
        if (off >= lineEnd || !isAlpha(ch(off)))
            return false;
        ++off;
        while (off < lineEnd && (isAlnum(ch(off)) || ch(off) == u'-'))
            ++off;
        while (off < lineEnd && !newline(off)) {
            const char16_t c = ch(off);
            if (attrState > 40) {
                if (attrState == 41 && (isBlank(c) || isAnyOf(c, "\"'=<>`"))) {
                    attrState = 0;
                    // Cancels the increment below, so the character that ended the value is read
                    // again in state 0. In "<a b=c>" the '>' ends first the value and then the
                    // tag.
                    --off;
                } else if (attrState == 42 && c == u'\'') {
                    attrState = 0;
                } else if (attrState == 43 && c == u'"') {
                    attrState = 0;
                }
                ++off;
            } else if (isWhitespace(c)) {
                if (attrState == 0)
                    attrState = 1;
                ++off;
            } else if (attrState <= 2 && c == u'>') {
                *end = off + 1;
                return off < size;
            } else if (attrState <= 2 && c == u'/' && off + 1 < lineEnd && ch(off + 1) == u'>') {
                ++off;
                *end = off + 1;
                return off < size;
            } else if ((attrState == 1 || attrState == 2) && (isAlpha(c) || c == u'_' || c == u':')) {
                ++off;
                while (off < lineEnd && (isAlnum(ch(off)) || isAnyOf(ch(off), "_.:-")))
                    ++off;
                attrState = 2;
            } else if (attrState == 2 && c == u'=') {
                ++off;
                attrState = 3;
            } else if (attrState == 3) {
                if (c == u'"')
                    attrState = 43;
                else if (c == u'\'')
                    attrState = 42;
                else if (!isAnyOf(c, "\"'=<>`") && !isNewline(c))
                    attrState = 41;
                else
                    return false;
                ++off;
            } else {
                return false;
            }
        }
        // A tag that starts an HTML block lies on one line.
        return false;
    }

    // Gives the number of the HTML block kind as CommonMark counts them, 1 to 7, or 0 when none
    // starts here. The kind decides which ending htmlBlockEnd waits for. Expects '<' at beg.
    int htmlBlockStart(qsizetype beg) const
    {
        qsizetype off = beg + 1;
        for (const char *tag : {"script", "pre", "style"}) {
            if (off + qsizetype(std::strlen(tag)) <= size && caseEq(off, tag))
                return 1;
        }
        if (off + 3 < size && ch(off) == u'!' && ch(off + 1) == u'-' && ch(off + 2) == u'-')
            return 2;
        if (off < size && ch(off) == u'?')
            return 3;
        if (off < size && ch(off) == u'!') {
            if (off + 1 < size && isUpper(ch(off + 1)))
                return 4;
            if (off + 8 < size && eq(off, "![CDATA["))
                return 5;
        }
        if (off + 1 < size && (isAlpha(ch(off)) || (ch(off) == u'/' && isAlpha(ch(off + 1))))) {
            static const char *const tags[] = {
                "address", "article", "aside", "base", "basefont", "blockquote", "body", "caption", "center",
                "col", "colgroup", "dd", "details", "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption",
                "figure", "footer", "form", "frame", "frameset", "h1", "head", "header", "hr", "html", "iframe",
                "legend", "li", "link", "main", "menu", "menuitem", "nav", "noframes", "ol", "optgroup", "option",
                "p", "param", "section", "source", "summary", "table", "tbody", "td", "tfoot", "th", "thead",
                "title", "tr", "track", "ul"};
            if (ch(off) == u'/')
                ++off;
            // md4c takes the first tag of the list (by first letter) that the name starts with.
            const char16_t first = lower(ch(off));
            for (const char *tag : tags) {
                if (char16_t(tag[0]) != first)
                    continue;
                const qsizetype length = qsizetype(std::strlen(tag));
                if (off + length <= size && caseEq(off, tag)) {
                    const qsizetype tmp = off + length;
                    if (tmp >= size || blank(tmp) || newline(tmp) || ch(tmp) == u'>')
                        return 6;
                    if (tmp + 1 < size && ch(tmp) == u'/' && ch(tmp + 1) == u'>')
                        return 6;
                    // No later entry is tried, so the order of the list counts. For "<colgroup>"
                    // the entry "col" matches first, 'g' does not end the name, and only kind 7 is
                    // left to try.
                    break;
                }
            }
        }
        if (off + 1 < size) {
            qsizetype end = 0;
            if (isHtmlTag(beg, &end)) {
                while (end < size && isWhitespace(ch(end)))
                    ++end;
                if (endOfLine(end))
                    return 7;
            }
        }
        return 0;
    }

    bool lineContains(qsizetype beg, const char *what) const
    {
        const qsizetype length = qsizetype(std::strlen(what));
        for (qsizetype i = beg; i + length < size; ++i) {
            if (newline(i))
                break;
            if (eq(i, what))
                return true;
        }
        return false;
    }

    // Returns the type when this line ends the block, otherwise 0. Kinds 1 to 5 look for their
    // closing text anywhere from beg on; 6 and 7 end at a line with nothing after its indentation.
    int htmlBlockEnd(int type, qsizetype beg) const
    {
        switch (type) {
        case 1:
            for (qsizetype off = beg; off < size && !newline(off); ++off) {
                if (ch(off) == u'<' && (caseEq(off, "</script>") || caseEq(off, "</style>") || caseEq(off, "</pre>")))
                    return 1;
            }
            return 0;
        case 2:
            return lineContains(beg, "-->") ? 2 : 0;
        case 3:
            return lineContains(beg, "?>") ? 3 : 0;
        case 4:
            return lineContains(beg, ">") ? 4 : 0;
        case 5:
            return lineContains(beg, "]]>") ? 5 : 0;
        default:
            return newline(beg) ? type : 0;
        }
    }

    // List marks need a blank or the line end after them, '>' does not. contentsIndent covers the
    // mark only: "12. x" at indent 0 gives 0 + 2 + 1 = 3, and the caller adds the blank that
    // follows, making 4.
    bool isContainerMark(int indent, qsizetype beg, qsizetype *end, Container *container) const
    {
        qsizetype off = beg;
        if (off >= size || indent >= kCodeIndent)
            return false;
        const auto found = [&](char16_t mark, int contentsIndent, qsizetype markEnd) {
            container->ch = mark;
            container->isTask = false;
            container->markIndent = indent;
            container->contentsIndent = contentsIndent;
            *end = markEnd;
            return true;
        };
        if (ch(off) == u'>')
            return found(u'>', indent + 1, off + 1);
        if (isAnyOf(ch(off), "-+*") && (off + 1 >= size || blank(off + 1) || newline(off + 1)))
            return found(ch(off), indent + 1, off + 1);
        // Nine digits keep start within a 32-bit int. With ten, the last digit stands where '.' or
        // ')' is expected and the mark is refused.
        const qsizetype maxEnd = std::min(off + 9, size);
        container->start = 0;
        while (off < maxEnd && isDigit(ch(off))) {
            container->start = container->start * 10 + int(ch(off) - u'0');
            ++off;
        }
        if (off > beg && (ch(off) == u'.' || ch(off) == u')') && (off + 1 >= size || blank(off + 1) || newline(off + 1)))
            return found(ch(off), indent + int(off - beg) + 1, off + 1);
        return false;
    }

private:
    QStringView m_line;

public:
    const qsizetype size;
};

// Tells whether a mark carries on the list of an open item: the character must be the same, so '+'
// after '-' starts a new list. A quote has no siblings, as scan matches its repeated '>' as a
// parent.
bool compatible(const Container &pivot, const Container &container)
{
    return container.ch != u'>' && container.ch == pivot.ch && container.markIndent <= pivot.contentsIndent;
}

} // namespace

// Counts the bytes of the text as converted, with the same substitutions as Reader::ch. The two
// must agree, because scan tests byte offsets computed here. For "é中" the loop gives 2 + 3 = 5,
// and the document's own additions come on top.
qint64 MarkdownBlockScanner::utf8Length(QStringView text)
{
    qint64 length = 0;
    const QChar *data = text.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = data[i].unicode();
        if (c == 0)
            length += 3; // read as U+FFFD
        else if (c < 0x80)
            length += 1;
        else if (c < 0x800)
            length += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && data[i + 1].isLowSurrogate()) {
            length += 4;
            ++i;
        } else if (QChar::isSurrogate(c))
            length += 1; // '?'
        else
            length += 3;
    }
    return length + MarkdownDocument::addedUtf8Length(text);
}

// Classifies one line from the state the lines before it left in st, and leaves there what the
// next one needs, so lines have to come in order. First the open containers are matched from the
// outside in. Then the loop either opens a container and starts over, or settles the line's type
// and breaks. Last, containers the line left are dropped and the open block is updated. The order
// of the tests in the loop sets which kind wins.
MarkdownBlockScanner::Line MarkdownBlockScanner::scan(QStringView text, qint64 lineByte, State &st) const
{
    const Reader r(text);
    const qsizetype size = r.size;
    // What the line could continue. It is a copy because a new container blanks it, while st.pivot
    // is still compared at the end.
    struct Pivot
    {
        LineType type;
        int indent;
        char16_t fence;
    };
    const Pivot blankPivot{LineType::Blank, 0, 0};
    Pivot pivot{st.pivot, st.pivotIndent, st.pivotFence};

    const auto endBlock = [&] { st.blockLines = 0; };
    const auto leaveChildContainers = [&](int keep) {
        if (st.containers.size() > keep) {
            endBlock();
            st.topBlockIsItem = false;
            st.topIsLeaf = false;
            st.containers.resize(keep);
            if (keep == 0)
                st.topItems = 0;
        }
    };

    Line line;
    int totalIndent = 0;
    int parents = 0;
    int brothers = 0;
    int children = 0;
    Container container;
    qsizetype off = 0;
    qsizetype hrKiller = 0;
    qsizetype beg = 0;

    line.indent = r.indentation(totalIndent, off, &off);
    totalIndent += line.indent;
    beg = off;

    // A quote needs its '>' repeated, a list item only enough indentation, which is then used up:
    // after "- a", whose contents start at 2, a line indented by 4 matches and keeps 2.
    // totalIndent is not reduced, since tabs are measured from the start of the line.
    while (parents < st.containers.size()) {
        const Container &c = st.containers.at(parents);
        if (c.ch == u'>' && line.indent < kCodeIndent && off < size && r.ch(off) == u'>') {
            ++off;
            ++totalIndent;
            line.indent = r.indentation(totalIndent, off, &off);
            totalIndent += line.indent;
            // The optional first space after '>' belongs to the mark.
            if (line.indent > 0)
                --line.indent;
            beg = off;
        } else if (c.ch != u'>' && line.indent >= c.contentsIndent) {
            line.indent -= c.contentsIndent;
        } else {
            break;
        }
        ++parents;
    }

    // A blank line needs no indentation to stay in a list.
    if (r.endOfLine(off)) {
        while (parents < st.containers.size() && st.containers.at(parents).ch != u'>')
            ++parents;
    }

    for (;;) {
        // Open code comes before everything else, so marks inside it stay text. beg is saved first
        // because isClosingFence moves off even when it fails.
        if (pivot.type == LineType::FencedCode) {
            beg = off;
            if (line.indent < kCodeIndent && r.isClosingFence(pivot.fence, st.codeFenceLength, off, &off)) {
                line.type = LineType::Blank;
                st.looseningLine = false;
                break;
            }
            if (parents == st.containers.size()) {
                // Takes off the fence's own indentation at most: with the fence at 2, a line at 6
                // keeps 4 and a line at 1 keeps 0.
                line.indent = line.indent > pivot.indent ? line.indent - pivot.indent : 0;
                line.type = LineType::FencedCode;
                break;
            }
        }

        if (pivot.type == LineType::Html && st.htmlBlockType > 0) {
            if (parents < st.containers.size()) {
                st.htmlBlockType = 0;
            } else {
                const int ended = r.htmlBlockEnd(st.htmlBlockType, off);
                if (ended > 0) {
                    st.htmlBlockType = 0;
                    // Kinds 6 and 7 end at a blank line, which is not part of the block; the
                    // closing line of kinds 1 to 5 still is.
                    if (ended == 6 || ended == 7) {
                        line.type = LineType::Blank;
                        line.indent = 0;
                        break;
                    }
                }
                line.type = LineType::Html;
                parents = int(st.containers.size());
                break;
            }
        }

        if (r.endOfLine(off)) {
            if (pivot.type == LineType::IndentedCode && parents == st.containers.size()) {
                line.type = LineType::IndentedCode;
                line.indent = line.indent > kCodeIndent ? line.indent - kCodeIndent : 0;
                st.looseningLine = false;
            } else {
                line.type = LineType::Blank;
                st.looseningLine = parents > 0 && brothers + children == 0 && st.containers.at(parents - 1).ch != u'>';
                // A list item may begin with at most one blank line (md4c looks
                // at the block it stored last for an empty item).
                if (parents > 0 && st.containers.at(parents - 1).ch != u'>' && brothers + children == 0
                    && st.blockLines == 0) {
                    // topIsLeaf means topBlockIsItem came from storeLine's byte test and not from
                    // a real item. The outcome then depends on where the line lies in the text,
                    // which offsetSensitive records.
                    st.offsetSensitive = st.offsetSensitive || st.topIsLeaf;
                    if (st.topBlockIsItem)
                        st.twoBlankLines = true;
                }
            }
            break;
        }
        st.looseningLine = false;
        // Take "-", an empty line and then "  x". The second line finds an item without content
        // and sets the flag; the third steps out of the item here, so "x" becomes a paragraph
        // after the list.
        if (st.twoBlankLines) {
            if (parents > 0 && st.containers.at(parents - 1).ch != u'>' && brothers + children == 0
                && st.blockLines == 0) {
                st.offsetSensitive = st.offsetSensitive || st.topIsLeaf;
                if (st.topBlockIsItem)
                    --parents;
            }
            st.twoBlankLines = false;
        }

        // Tested before rules, so "---" below a paragraph underlines it. All containers must
        // match: after "> a" a bare "---" is a rule.
        if (line.indent < kCodeIndent && pivot.type == LineType::Text && off < size
            && (r.ch(off) == u'=' || r.ch(off) == u'-') && parents == st.containers.size()) {
            if (r.isSetextUnderline(off, &off)) {
                line.type = LineType::SetextUnderline;
                break;
            }
        }

        // Comes before the container marks, as "* * *" would otherwise open three nested lists.
        if (line.indent < kCodeIndent && off < size && off >= hrKiller && isAnyOf(r.ch(off), "-_*")) {
            if (r.isHr(off, &off, &hrKiller)) {
                line.type = LineType::Hr;
                break;
            }
        }

        // The next item of a list the line before is in.
        if (parents < st.containers.size() && brothers + children == 0) {
            qsizetype tmp = 0;
            if (r.isContainerMark(line.indent, off, &tmp, &container) && compatible(st.containers.at(parents), container)) {
                pivot = blankPivot;
                off = tmp;
                // totalIndent passes the mark, so a tab after it is measured from the right
                // column. For "-  b" it becomes 1, two blanks follow, and the contents start at 1
                // + 2 = 3.
                totalIndent += container.contentsIndent - container.markIndent;
                line.indent = r.indentation(totalIndent, off, &off);
                totalIndent += line.indent;
                beg = off;
                if (r.endOfLine(off)) {
                    ++container.contentsIndent;
                } else if (line.indent <= kCodeIndent) {
                    container.contentsIndent += line.indent;
                    line.indent = 0;
                } else {
                    // More than four blanks start indented code inside the item. With five, the
                    // contents start one column after the mark and 4 columns remain, which the
                    // next pass takes as code.
                    container.contentsIndent += 1;
                    --line.indent;
                }
                st.containers[parents].markIndent = container.markIndent;
                st.containers[parents].contentsIndent = container.contentsIndent;
                ++brothers;
                continue;
            }
        }

        // Indented code cannot interrupt a paragraph.
        if (line.indent >= kCodeIndent && (pivot.type == LineType::Blank || pivot.type == LineType::IndentedCode)) {
            line.type = LineType::IndentedCode;
            line.indent -= kCodeIndent;
            break;
        }

        // md4c moves past the mark even where it does not open a container.
        if (line.indent < kCodeIndent && r.isContainerMark(line.indent, off, &off, &container)) {
            // True where the line could also go on with the paragraph. A refused mark stays in the
            // text because beg still points at it: "2015. It rained" inside a paragraph remains
            // text.
            const bool interruptsNothing = pivot.type == LineType::Text && parents == st.containers.size();
            if (interruptsNothing && r.endOfLine(off) && container.ch != u'>') {
                // An empty item cannot interrupt a paragraph.
            } else if (interruptsNothing && (container.ch == u'.' || container.ch == u')') && container.start != 1) {
                // An ordered list interrupts a paragraph only from 1.
            } else {
                totalIndent += container.contentsIndent - container.markIndent;
                line.indent = r.indentation(totalIndent, off, &off);
                totalIndent += line.indent;
                beg = off;
                if (r.endOfLine(off)) {
                    ++container.contentsIndent;
                } else if (line.indent <= kCodeIndent) {
                    container.contentsIndent += line.indent;
                    line.indent = 0;
                } else {
                    container.contentsIndent += 1;
                    --line.indent;
                }
                if (brothers + children == 0)
                    pivot = blankPivot;
                // Only before the first child: a second call would also cut off the child this
                // line has just opened.
                if (children == 0)
                    leaveChildContainers(parents + brothers);
                ++children;
                st.containers.append(container);
                continue;
            }
        }

        if (pivot.type == LineType::Table && parents == st.containers.size()) {
            line.type = LineType::Table;
            break;
        }

        if (line.indent < kCodeIndent && off < size && r.ch(off) == u'#' && r.isAtxHeader(off, &beg)) {
            line.type = LineType::AtxHeader;
            break;
        }

        if (off < size && (r.ch(off) == u'`' || r.ch(off) == u'~')) {
            // off goes to the line end while beg stays on the fence, where the switch reads the
            // fence character.
            if (r.isOpeningFence(off, &off, &st.codeFenceLength)) {
                line.type = LineType::FencedCode;
                break;
            }
        }

        if (off < size && r.ch(off) == u'<') {
            st.htmlBlockType = r.htmlBlockStart(off);
            // Type 7 cannot interrupt a paragraph.
            if (st.htmlBlockType == 7 && pivot.type == LineType::Text)
                st.htmlBlockType = 0;
            if (st.htmlBlockType > 0) {
                // The line may close the block at once.
                if (r.htmlBlockEnd(st.htmlBlockType, off) == st.htmlBlockType)
                    st.htmlBlockType = 0;
                line.type = LineType::Html;
                break;
            }
        }

        if (pivot.type == LineType::Text && off < size && isAnyOf(r.ch(off), "|-:") && parents == st.containers.size()) {
            qsizetype tmp = 0;
            // Only the line right below a one-line paragraph counts, as that one line becomes the
            // table's header. blockLines stops at 2, which stands for two or more.
            if (st.blockLines == 1 && r.isTableUnderline(off, &tmp)) {
                off = tmp;
                line.type = LineType::TableUnderline;
                break;
            }
        }

        // Nothing else fits. With a paragraph open, text keeps all containers even where their
        // marks are absent: after "> a" a plain "b" goes from 0 parents to 1 and stays in the
        // quote.
        line.type = LineType::Text;
        // A lazy continuation line.
        if (pivot.type == LineType::Text && brothers + children == 0)
            parents = int(st.containers.size());

        // A box counts only on a line that opens an item. In "- [x] a" beg ends up at "a", so the
        // box is not content.
        if (m_taskLists && brothers + children > 0 && isAnyOf(st.containers.last().ch, "-+*.)")) {
            qsizetype tmp = off;
            while (tmp < size && tmp < off + 3 && r.blank(tmp))
                ++tmp;
            if (tmp + 2 < size && r.ch(tmp) == u'[' && isAnyOf(r.ch(tmp + 1), "xX ") && r.ch(tmp + 2) == u']'
                && (tmp + 3 == size || r.blank(tmp + 3) || r.newline(tmp + 3))) {
                // md4c marks the innermost container, which is the line before's
                // when this line opens none.
                (children > 0 ? st.containers.last() : container).isTask = true;
                off = tmp + 3;
                while (isWhitespace(r.ch(off)))
                    ++off;
                beg = off;
            }
        }
        break;
    }

    // With children this was done before the first was added. A lazy line raised parents to the
    // full depth and loses nothing.
    if (children == 0 && parents + brothers < st.containers.size())
        leaveChildContainers(parents + brothers);
    if (brothers > 0) {
        endBlock();
        st.topBlockIsItem = true;
        st.topIsLeaf = false;
        // The local container carried the flag through the loop. Writing it back also clears the
        // flag of the item before.
        st.containers[parents].isTask = container.isTask;
        if (parents == 0)
            ++st.topItems;
    }
    // New containers stand at the end of the list, outermost first. i is 0 only when the line
    // opened one at the top level, and the count of top-level items then begins again.
    for (qsizetype i = st.containers.size() - children; i < st.containers.size(); ++i) {
        endBlock();
        st.topBlockIsItem = st.containers.at(i).ch != u'>';
        st.topIsLeaf = false;
        if (i == 0)
            st.topItems = 1;
    }

    line.parents = parents;
    line.brothers = brothers;
    line.children = children;
    line.beg = beg;

    // What the line does to the open block. A line a block takes is stored
    // after it: md4c reads its first byte as a block type (4, a list item) from
    // the offset of the line's start, or of its end for code and HTML lines.
    const auto storeLine = [&](LineType blockType) {
        // beg counts characters, but only marks and whitespace precede it, one byte each. With
        // lineByte 256 and beg 4 the byte is 260, whose low eight bits are 4, so the leaf is taken
        // for an item.
        qint64 byte = lineByte + beg;
        if (blockType == LineType::FencedCode || blockType == LineType::IndentedCode || blockType == LineType::Html) {
            qsizetype end = text.size();
            if (line.type == LineType::Html) {
                while (end > beg && text.at(end - 1) == QLatin1Char(' '))
                    --end;
            }
            byte = lineByte + utf8Length(text.first(end));
        }
        st.topIsLeaf = true;
        st.topBlockIsItem = (byte & 0xFF) == 4;
    };
    switch (line.type) {
    case LineType::Blank:
        endBlock();
        st.pivot = LineType::Blank;
        st.pivotIndent = 0;
        st.pivotFence = 0;
        break;
    case LineType::Hr:
    case LineType::AtxHeader:
        endBlock();
        // These are complete in one line, so the pivot goes blank and the next line cannot
        // continue them.
        line.newBlock = true;
        storeLine(line.type);
        st.pivot = LineType::Blank;
        st.pivotIndent = 0;
        st.pivotFence = 0;
        break;
    case LineType::SetextUnderline:
        // The underline is dropped again: the block's last line stays on top.
        endBlock();
        st.pivot = LineType::Blank;
        st.pivotIndent = 0;
        st.pivotFence = 0;
        break;
    case LineType::TableUnderline:
        // The paragraph line above becomes the header, so no new block is reported and both lines
        // are counted at once.
        storeLine(LineType::Table);
        st.pivot = LineType::Table;
        st.blockLines = 2;
        break;
    default:
        // A block goes on only with lines of its own type. A line that opened a container has
        // already ended the block, so "- a" and "- b" give two blocks although both are text.
        if (line.type != st.pivot)
            endBlock();
        if (st.blockLines == 0) {
            line.newBlock = true;
            st.pivot = line.type;
            st.pivotIndent = line.indent;
            st.pivotFence = line.type == LineType::FencedCode ? r.ch(beg) : char16_t(0);
        }
        storeLine(st.pivot);
        // Capped, since only none, one and more than one are told apart.
        st.blockLines = std::min(st.blockLines + 1, 2);
        break;
    }
    return line;
}

} // namespace tvr
