/*
 * Adds layout rules to HTML meant for a web view and turns the height a page reports into a whole
 * number of pixels, or into nothing when the value is unusable.
 */
#include "domain/models/document_html.h"

#include <QRegularExpression>

#include <cmath>

namespace tvr {

QString prepareDocumentHtml(const QString &html, bool scrollable)
{
    QString block = QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                                   "<style id=\"tvr-document-layout\">body{margin:0;}");
    if (!scrollable) {
        block += QStringLiteral(
            "html,body{box-sizing:border-box!important;width:100%!important;min-height:0!important;height:auto!important;overflow:visible!important;}"
            "img,video,canvas,svg,iframe,embed,object{max-width:100%!important;}"
            "img,video,canvas,svg{height:auto!important;}"
            "table{width:100%!important;max-width:100%!important;}"
            "pre{white-space:pre-wrap!important;overflow-wrap:anywhere!important;word-break:break-word!important;}");
    }
    block += QStringLiteral("</style>\n");

    static const QRegularExpression headEnd(QStringLiteral("</head\\s*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = headEnd.match(html);
    // Without a closing head tag the block goes in front of the whole input, so a bare fragment
    // still gets the layout rules.
    if (!match.hasMatch())
        return block + html;
    QString prepared = html;
    // Just before the first closing head tag, the block follows the page's own head styles, so its
    // body margin wins over an equally specific earlier rule.
    prepared.insert(match.capturedStart(), block);
    return prepared;
}

std::optional<int> reportedDocumentHeight(const QVariant &argument)
{
    if (!argument.isValid() || argument.isNull())
        return std::nullopt;
    bool ok = false;
    // Going through text lets numbers and numeric strings take one path: 120.2 and " 120.2 " both
    // end as 121. The parser also accepts "inf" and "nan", hence the finite check.
    const double value = argument.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return int(std::ceil(value));
}

} // namespace tvr
