/*
 * Folds three wordings of one button label into a single caption and looks for any of several
 * words in a text, case-sensitively, so callers lower-case mixed-case text first.
 */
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

bool containsAnyWord(const QString &text, std::initializer_list<const char16_t *> words)
{
    for (const char16_t *word : words) {
        if (text.contains(QStringView(word)))
            return true;
    }
    return false;
}

} // namespace tvr
