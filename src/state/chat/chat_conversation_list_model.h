#pragma once

#include "domain/models/chat_conversation_summary.h"
#include "common/item_list_model.h"

namespace tvr {

// The loaded conversation history, newest first as the server sends it.
class ChatConversationListModel : public ItemListModel<ChatConversationSummary>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TidRole = Qt::UserRole + 1, TitleRole, TimeRole, ModeRole, TimeTextRole };

    // "2024-03-05 09:07": the year unpadded, the rest with two digits; empty without a time.
    static QString timeText(const std::optional<QDateTime> &time);

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const ChatConversationSummary &item, int role) const override;
};

} // namespace tvr
