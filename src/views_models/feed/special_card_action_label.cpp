#include "views_models/feed/special_card_action_label.h"

namespace tvr {

bool isViewReportActionLabel(const QString &label)
{
    const QString text = label.trimmed();
    return text == u"查阅" || text == u"查阅报告" || text == u"查看报告";
}

QString specialCardActionDisplayLabel(const QString &label)
{
    return isViewReportActionLabel(label) ? QStringLiteral("查阅") : label;
}

} // namespace tvr
