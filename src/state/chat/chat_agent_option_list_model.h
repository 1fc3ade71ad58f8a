#pragma once

#include "domain/models/chat_agent_option.h"
#include "common/item_list_model.h"

namespace tvr {

// The selectable skills; `key` is what ChatSession::selectChatAgent takes.
class ChatAgentOptionListModel : public ItemListModel<ChatAgentOption>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        LabelRole,
        NameRole,
        SubTitleRole,
        IconNameRole,
        ExpectedTimeRole,
        NeedFileRole,
        NeedQuestionRole,
        SkillIconRole, // ChatKinds::SkillIcon
    };

    using ItemListModel::ItemListModel;

    // The agent id as decimal text when it is 1 or more, else the id.
    static QString keyOf(const ChatAgentOption &option);

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const ChatAgentOption &item, int role) const override;
};

} // namespace tvr
