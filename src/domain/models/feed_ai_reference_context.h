#pragma once

#include "common/json.h"
#include "domain/models/feed_detail.h"
#include "domain/models/feed_item.h"
#include "domain/models/feed_item_action.h"

#include <QString>

#include <optional>

namespace tvr {

// What asking the AI about a feed card or a feed detail stages in the chat: the
// reference chip's id, label and title, and the payload sent as the question's
// material. The home screen maps it onto a chat reference item (kind homeFeed)
// and, when the payload is not empty, a "feed_action" agent source.
struct FeedAiReferenceContext
{
    // "feed-action-" + item identifier + "-" + action key.
    QString id;
    QString label;
    QString title;
    // The action's ext without its nested "ext", in the order the server sent it.
    Json requestPayload = Json::object();

    bool operator==(const FeedAiReferenceContext &) const = default;
};

// `text` with every "诊断链接合规" removed, then trimmed.
QString cleanFeedAiTitle(const QString &text);

// The context of a card button. A `sourceType` (null counts as none) becomes
// the payload's "type", replacing the one the action carried.
FeedAiReferenceContext buildFeedItemAiReferenceContext(const FeedItemAction &action, const FeedItem &item,
                                                       const std::optional<Json> &sourceType = std::nullopt);

// The context of a detail page's button; `item` is the card the detail was
// opened from, none for a pushed detail.
FeedAiReferenceContext buildFeedDetailAiReferenceContext(const FeedItemAction &action, const FeedDetail &detail,
                                                         const std::optional<FeedItem> &item = std::nullopt);

} // namespace tvr
