/*
 * Turns a selectable skill into the values a view reads by role. The key role and the skill icon
 * both go through keyOf, so they follow the same choice between agent id and plain id.
 */
#include "state/chat/chat_agent_option_list_model.h"

#include "state/chat/chat_kinds.h"

namespace tvr {

QString ChatAgentOptionListModel::keyOf(const ChatAgentOption &option)
{
    // With agentId 12 and id 3 the key is "12"; with agentId 0 and id 3 it is "3".
    return QString::number(option.agentId >= 1 ? option.agentId : option.id);
}

QVariant ChatAgentOptionListModel::itemData(const ChatAgentOption &item, int role) const
{
    switch (role) {
    case KeyRole:
        return keyOf(item);
    case Qt::DisplayRole:
    case LabelRole:
        return item.label();
    case NameRole:
        return item.name;
    case SubTitleRole:
        return item.subTitle;
    case IconNameRole:
        return item.iconName;
    case ExpectedTimeRole:
        return item.expectedTime;
    case NeedFileRole:
        return item.needFile;
    case NeedQuestionRole:
        return item.needQuestion;
    case SkillIconRole:
        return int(ChatKinds::skillIconOf(keyOf(item)));
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatAgentOptionListModel::roleNames() const
{
    // The display role has no entry here, though itemData answers it with the label.
    return {{KeyRole, "key"},           {LabelRole, "label"},         {NameRole, "name"},
            {SubTitleRole, "subTitle"}, {IconNameRole, "iconName"},   {ExpectedTimeRole, "expectedTime"},
            {NeedFileRole, "needFile"}, {NeedQuestionRole, "needQuestion"},
            {SkillIconRole, "skillIcon"}};
}

} // namespace tvr
