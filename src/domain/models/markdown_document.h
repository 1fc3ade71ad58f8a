#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tvr {

// One block of a Markdown text as a list shows it: its kind, where it sits
// (list depth and marker, quote depth) and its text as the rich-text subset
// Qt Quick's Text draws (bold, italic, strike, code; links inert).
struct MarkdownBlock
{
    enum class Kind { Paragraph, Heading, Code, Rule, Table };

    Kind kind = Kind::Paragraph;
    int headingLevel = 0;   // 1 to 6 for a heading
    int listDepth = 0;      // 0 outside lists
    QString listMarker;     // "•" or "3." on a list item's first block, else empty
    int quoteDepth = 0;
    QString richText;       // paragraphs and headings
    QString plainText;      // the text without markup (code blocks: verbatim)
    QString codeLanguage;
    QList<QStringList> tableRows; // rich text per cell; the first row is the header

    bool operator==(const MarkdownBlock &) const = default;
};

// How a text is read. Documents keep links inert; an AI answer is read in
// the GitHub dialect (task lists too) with its links live, so a tap on one
// can be handled (the target never runs anything by itself).
struct MarkdownParseOptions
{
    bool activeLinks = false;
    bool taskLists = false;
};

// Markdown (CommonMark with tables and strike-through) parsed by md4c into
// blocks; raw HTML in the text is shown as text, never interpreted. A run of
// '*' between CJK punctuation and a CJK character may open and close, as
// Chinese headings such as "**风险提示：**短期" need (CommonMark's flanking
// rule alone leaves their asterisks as text).
class MarkdownDocument
{
public:
    static QList<MarkdownBlock> parse(const QString &markdown) { return parseWith(markdown, {}); }
    static QList<MarkdownBlock> parseWith(const QString &markdown, MarkdownParseOptions options);

    // Whether no delimiter run, bracket, backtick or '<' of the text is left
    // as text: then no text after it on a later line can change its markup.
    static bool inlineMarkupSettled(const QString &markdown, MarkdownParseOptions options);

    // The UTF-8 bytes md4c reads for `text` (a line or more) beyond the text's own:
    // the marks that let such runs open and close.
    static qint64 addedUtf8Length(QStringView text);
};

} // namespace tvr
