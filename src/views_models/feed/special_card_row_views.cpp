/*
 * Builds a workbench row's detail line as rich text from the parts that are both asked for and not
 * empty.
 */
#include "views_models/feed/special_card_row_views.h"

#include <QStringList>

namespace tvr {

QString AgentWorkbenchRowView::metaLine(bool withTime, bool withStatus, bool withStock, bool withSubtitle,
                                        const QColor &statusColor) const
{
    // With time 09:30, an empty status and stock ABC the result is "09:30 · ABC"; with no parts it
    // is empty.
    QStringList parts;
    if (withTime && !time.isEmpty())
        parts << time.toHtmlEscaped();
    if (withStatus && !statusText.isEmpty())
        parts << QStringLiteral("<b><font color=\"%1\">%2</font></b>")
                     .arg(statusColor.name(QColor::HexArgb), statusText.toHtmlEscaped());
    if (withStock && !stockText.isEmpty())
        parts << stockText.toHtmlEscaped();
    if (withSubtitle && !subtitle.isEmpty())
        parts << subtitle.toHtmlEscaped();
    return parts.join(QStringLiteral(" · "));
}

} // namespace tvr
