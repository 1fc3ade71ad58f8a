#pragma once

#include "common/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace tvr {

enum class ChatReferenceSourceKind { homeFeed, database, workbench };

QString chatReferenceSourceKindName(ChatReferenceSourceKind kind);

// Material as the user sees it beside a question: a chip with a label (the
// kind of material) and a title.
struct ChatReferenceItem
{
    QString id;
    QString label;
    ChatReferenceSourceKind sourceKind = ChatReferenceSourceKind::database;
    QString sourceLabel;
    QString title;

    // "source_kind" must be a kind's exact name; anything else is `database`.
    static ChatReferenceItem fromJson(const Json &map);
    Json toJson() const;

    bool operator==(const ChatReferenceItem &) const = default;
};

// The references of a history message: its reference list when that gives at
// least one item, else what its agent sources (one object or a list) describe.
QList<ChatReferenceItem> parseReferenceItems(const Json &referenceValue, const Json &agentSourceValue);

} // namespace tvr
