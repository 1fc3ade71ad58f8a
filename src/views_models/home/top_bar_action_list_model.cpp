/*
 * Supplies the button set for a tab index and exposes each button's fields to views through model
 * roles. actionsForTab builds a fresh list, and roleNames and itemData must cover the same roles
 * for a delegate to read them.
 */
#include "views_models/home/top_bar_action_list_model.h"

namespace tvr {

QList<TopBarAction> TopBarActionListModel::actionsForTab(int tabIndex)
{
    const QString flag = QStringLiteral("\ue16e");    // outlined_flag
    const QString bell = QStringLiteral("\ue7f5");    // notifications_none
    const QString newChat = QStringLiteral("\ue266"); // add_comment
    const QString history = QStringLiteral("\ue889"); // history
    const QString search = QStringLiteral("\ue8b6");  // search
    switch (tabIndex) {
    case 0:
        return {{flag, QStringLiteral("可比公司管理"), QStringLiteral("comparableCompanies")},
                {bell, QStringLiteral("订阅通知"), QStringLiteral("subscriptionSettings")}};
    case 1:
        return {{newChat, QStringLiteral("新建对话"), QStringLiteral("newConversation")},
                {history, QStringLiteral("历史对话"), QStringLiteral("conversationHistory")}};
    case 2:
        return {{search, QStringLiteral("搜索新来源"), QStringLiteral("sourceSearch")}};
    // Any other index, including a negative one, gets the notification button alone.
    default:
        return {{bell, QStringLiteral("订阅通知"), QStringLiteral("subscriptionSettings")}};
    }
}

QHash<int, QByteArray> TopBarActionListModel::roleNames() const
{
    return {{GlyphRole, "glyph"}, {CodePointRole, "codePoint"}, {LabelRole, "label"}, {ActionNameRole, "actionName"}};
}

QVariant TopBarActionListModel::itemData(const TopBarAction &item, int role) const
{
    switch (role) {
    case GlyphRole:
        return item.glyph;
    case CodePointRole:
        return item.codePoint();
    // The standard display role returns the label too, so a plain Qt view shows text without
    // knowing the custom roles.
    case Qt::DisplayRole:
    case LabelRole:
        return item.label;
    case ActionNameRole:
        return item.action;
    default:
        return {};
    }
}

} // namespace tvr
