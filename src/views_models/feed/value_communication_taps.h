#pragma once

#include "domain/models/feed_item.h"
#include "domain/models/feed_item_action_context.h"
#include "domain/models/value_communication_workbench_data.h"

#include <optional>

namespace tvr {

// What the value-communication card's material taps hand the feed action
// dispatcher: a feed item made up from the material and one action. Pure.
class ValueCommunicationTaps
{
public:
    static inline const QString kMaterialObjectType = QStringLiteral("value_communication_material");

    // The stand-alone feed item of a material ("价值传播物料").
    static FeedItem feedItemForMaterial(const FeedItem &card, const ValueCommunicationMaterial &material);
    // The key, trimmed and lower-cased, is "ask_ai" or "askai".
    static bool asksAi(const ValueCommunicationMaterialAction &action);
    // A copy of the action's params; an AI action also gets "id", "type" (8
    // when blank) and "title" from the material.
    static Json materialActionParams(const ValueCommunicationMaterialAction &action,
                                     const ValueCommunicationMaterial &material, bool asksAi);

    // A row tap opens the material's report; nothing without an id.
    static std::optional<FeedItemActionContext> materialTap(const FeedItem &card,
                                                            const ValueCommunicationMaterial &material);
    // A menu entry; nothing when disabled, or when neither AI nor endpoint.
    static std::optional<FeedItemActionContext> materialAction(const FeedItem &card,
                                                               const ValueCommunicationMaterial &material,
                                                               const ValueCommunicationMaterialAction &action);
};

} // namespace tvr
