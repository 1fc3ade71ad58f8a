/*
 * Prepares the diagnosis card's texts and numbers for display: cover pages, dialog and placeholder
 * markup, waiting times, marquee timing and file names. The functions keep no state between calls,
 * apart from patterns compiled once. Cover pages go through fitDiagnosticCoverHtmlForWebView(),
 * which gathers the styles still lacking and has them placed in the page's head. The rich text
 * builders escape outside text before putting their own tags around it.
 */
#include "views_models/feed/diagnostic_card_text.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tvr {

namespace {

// The style's id must stay equal to kCoverFitMarker, or a second pass would add the block again.
// The !important marks let these rules beat the page's ordinary ones.
const QString kFitHead = QStringLiteral(
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1, viewport-fit=cover\">\n"
    "<style id=\"diagnostic-link-compliance-webview-fit\">\n"
    "  *, *::before, *::after { box-sizing: border-box; }\n"
    "  html, body {\n"
    "    width: 100% !important;\n"
    "    height: 100% !important;\n"
    "    min-width: 0 !important;\n"
    "    min-height: 0 !important;\n"
    "    margin: 0 !important;\n"
    "    overflow: hidden !important;\n"
    "    scrollbar-width: none !important;\n"
    "    overscroll-behavior: none !important;\n"
    "  }\n"
    "  /* The first child's top margin stays inside the page, so its measured height holds it. */\n"
    "  body { display: flow-root !important; }\n"
    "  html::-webkit-scrollbar,\n"
    "  body::-webkit-scrollbar,\n"
    "  *::-webkit-scrollbar {\n"
    "    width: 0 !important;\n"
    "    height: 0 !important;\n"
    "    display: none !important;\n"
    "  }\n"
    "</style>\n");

// Server cover pages set their own light colours (white panels, dark text,
// accent figures), which no dark text colour of ours can reach. Inverted in
// lightness with the hue turned back, a page keeps its hues and its contrast
// order; the contrast step lifts the inverted white to about the card's dark
// surface. Pictures get the exact inverse, so they look as drawn.
const QString kDarkHead = QStringLiteral(
    "<style id=\"diagnostic-link-compliance-webview-dark\">\n"
    "  html { background: #fff; filter: invert(1) hue-rotate(180deg) contrast(0.8); }\n"
    "  img, picture, video { filter: contrast(1.25) hue-rotate(180deg) invert(1); }\n"
    "</style>\n");

QString injectCoverHtmlHead(const QString &html, const QString &head)
{
    static const QRegularExpression headClose(QStringLiteral("</head\\s*>"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression htmlOpen(QStringLiteral("<html\\b[^>]*>"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Placing the styles at the end of the head puts them after the page's own head styles, so
    // ours win where the weight is equal.
    if (const auto match = headClose.match(html); match.hasMatch()) {
        QString result = html;
        return result.insert(match.capturedStart(), head);
    }
    // With no closing head tag, a new head goes right behind the opening html tag, whose
    // attributes stay; a bare fragment falls through and is wrapped in a whole document.
    if (const auto match = htmlOpen.match(html); match.hasMatch()) {
        QString result = html;
        return result.insert(match.capturedEnd(), QStringLiteral("<head>") + head + QStringLiteral("</head>"));
    }
    return QStringLiteral("<!DOCTYPE html><html><head>") + head + QStringLiteral("</head><body>") + html
        + QStringLiteral("</body></html>");
}

} // namespace

QString fitDiagnosticCoverHtmlForWebView(const QString &html, bool dark)
{
    const QString trimmed = html.trimmed();
    if (trimmed.isEmpty())
        return trimmed;
    QString head;
    // The two marks are tested apart, so a page fitted earlier can still gain the dark style. No
    // style is ever taken out, so going back to light needs the page as it was before.
    if (!trimmed.contains(diagnostic_card::kCoverFitMarker))
        head += kFitHead;
    if (dark && !trimmed.contains(diagnostic_card::kCoverDarkMarker))
        head += kDarkHead;
    return head.isEmpty() ? trimmed : injectCoverHtmlHead(trimmed, head);
}

namespace diagnostic_card {

QString displayExpectedTime(const QString &expectedTime)
{
    QString text = expectedTime.trimmed();
    if (text.isEmpty())
        return QStringLiteral("2分钟");
    // 约 is dropped only behind 预计需要, so "约5" keeps it and becomes "约5分钟".
    static const QRegularExpression lead(QStringLiteral("^预计需要\\s*约?"));
    text = text.remove(lead).trimmed();
    // Text holding 分 is taken to carry its own unit and only loses its blanks.
    if (text.contains(QStringLiteral("分"))) {
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        return text.remove(blanks);
    }
    return text + QStringLiteral("分钟");
}

QString reportTitleWithSuffix(const QString &title)
{
    const QString text = title.trimmed();
    // An empty title stays empty rather than becoming a lone 报告.
    if (text.isEmpty() || text.endsWith(QStringLiteral("报告")))
        return text;
    return text + QStringLiteral("报告");
}

QList<TextSpan> placeholderTextSpans(const QString &text)
{
    // The lazy match keeps two tagged parts from merging into one span, and [\s\S] lets a part run
    // over line breaks.
    static const QRegularExpression bold(QStringLiteral("<bold>([\\s\\S]*?)</bold>"),
                                         QRegularExpression::CaseInsensitiveOption);
    QList<TextSpan> spans;
    qsizetype cursor = 0;
    for (auto it = bold.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // For "a<bold>b</bold>c" the match starts at 1, so "a" goes in plain, then "b" emphasised;
        // the cursor moves to 15 and the tail "c" follows after the loop.
        if (match.capturedStart() > cursor)
            spans.append({text.mid(cursor, match.capturedStart() - cursor), false});
        spans.append({match.captured(1), true});
        cursor = match.capturedEnd();
    }
    if (cursor < text.size())
        spans.append({text.mid(cursor), false});
    // Empty text still gives one plain span, so callers get at least one.
    if (spans.isEmpty())
        spans.append({text, false});
    return spans;
}

QString confirmationMessageHtml(const QString &title, const QString &expectedTime, const QString &accentColor)
{
    // The three values go in through a single arg() call, so a "%2" inside the title is not taken
    // for a place marker.
    return QStringLiteral("已有近期「<b>%1</b>」可直接查阅，是否需要重新生成？重新生成后，本期报告将作为历史版本归档至「交付物」列表，"
                          "可随时回溯查阅；预计需要约<b><font color=\"%3\">%2</font></b>。")
        .arg(reportTitleWithSuffix(title).toHtmlEscaped(), displayExpectedTime(expectedTime).toHtmlEscaped(),
             accentColor.toHtmlEscaped());
}

QString placeholderRichText(const QString &text, const QString &accentColor)
{
    QString rich;
    const QList<TextSpan> spans = placeholderTextSpans(text);
    for (const TextSpan &span : spans) {
        // Escaping must come first, or the inserted line break tags would themselves be escaped
        // and shown as text.
        const QString escaped = span.text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
        if (span.emphasised)
            rich += QStringLiteral("<span style=\"color:%1;font-weight:800\">%2</span>")
                        .arg(accentColor.toHtmlEscaped(), escaped);
        else
            rich += escaped;
    }
    return rich;
}

int reportMarqueeDurationMs(double contentWidth, double gap)
{
    // A width of 306 with a gap of 34 gives 340 / 34 = 10 s, so 10000; the limits take hold below
    // 204 px and above 2040 px in total.
    const double ms = (contentWidth + gap) / 34.0 * 1000.0;
    // A NaN would pass through the clamp, and its conversion to int is undefined.
    if (!std::isfinite(ms))
        return 6000;
    // std::round takes halves away from zero.
    return int(std::clamp(std::round(ms), 6000.0, 60000.0));
}

bool isMarqueeWidthChange(double stored, double measured)
{
    // With 120 stored, 120.4 is ignored and 120.5 accepted; zero and negative measurements never
    // count.
    return std::isfinite(measured) && measured > 0 && std::abs(measured - stored) >= 0.5;
}

QString reportFileName(const QString &title, const QString &address)
{
    const QString path = QUrl(address.trimmed()).path(QUrl::FullyDecoded);
    // The path leaves out query and fragment, so "/a/b.pdf?x=1" gives "b.pdf". Without a slash
    // lastIndexOf() gives -1 and the whole path is kept; a trailing slash leaves nothing and the
    // title is used.
    const QString segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).trimmed();
    if (!segment.isEmpty())
        return segment;
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|]"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString name = title;
    // "A/B: C" becomes "A_B_ C"; trimming comes last, so a title of blanks ends up empty and takes
    // the fixed name.
    name.replace(forbidden, QStringLiteral("_"));
    name.replace(blanks, QStringLiteral(" "));
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("report") : name;
}

} // namespace diagnostic_card

} // namespace tvr
