#pragma once

#include <QList>
#include <QString>

namespace tvr {

// Makes a server-made cover page fill a fixed box without scroll bars: a
// viewport and a marked style go into its head (once; a page that already
// carries the mark is only trimmed). `dark` adds a second marked style that
// turns a page drawn for a light ground dark, its pictures left as they are.
QString fitDiagnosticCoverHtmlForWebView(const QString &html, bool dark = false);

namespace diagnostic_card {

// The id of the fit style, also the mark of a page already fitted.
inline const QString kCoverFitMarker = QStringLiteral("diagnostic-link-compliance-webview-fit");
// The id of the dark style.
inline const QString kCoverDarkMarker = QStringLiteral("diagnostic-link-compliance-webview-dark");

// "预计需要约 3 分钟" → "3分钟", "5" → "5分钟", "" → "2分钟".
QString displayExpectedTime(const QString &expectedTime);
// "每日推送" → "每日推送报告"; a title already ending in 报告 stays.
QString reportTitleWithSuffix(const QString &title);
// The regenerate dialog's message as styled text: the server's title and
// time escaped, the time bold in `accentColor` (the theme's, so the view
// passes it in).
QString confirmationMessageHtml(const QString &title, const QString &expectedTime, const QString &accentColor);

// A piece of the cover guide's note: the parts between <bold> tags are
// emphasised, the tags dropped; an unclosed tag stays literal text.
struct TextSpan
{
    QString text;
    bool emphasised = false;

    bool operator==(const TextSpan &) const = default;
};
QList<TextSpan> placeholderTextSpans(const QString &text);
// The spans as rich text for a Text item: every span escaped, emphasised
// ones in `accentColor` at weight 800.
QString placeholderRichText(const QString &text, const QString &accentColor);

// The marquee scrolls at 34 px/s over the row plus the gap to its copy, but
// one pass never takes less than 6 s nor more than 60 s.
int reportMarqueeDurationMs(double contentWidth, double gap);
// Only a change of half a pixel or more counts as a new row width.
bool isMarqueeWidthChange(double stored, double measured);

// The name a tracked report is saved under: the address's last path segment,
// else the title with the characters file systems refuse replaced by "_" and
// blanks collapsed, else "report".
QString reportFileName(const QString &title, const QString &address);

} // namespace diagnostic_card

} // namespace tvr
