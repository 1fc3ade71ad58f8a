#pragma once

#include "common/json.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tvr {

// One button of a feed card, as its descriptor sends it. `ext` holds the
// action's parameters.
struct FeedItemAction
{
    QString key;
    QString label;
    QString kind;
    QString target;
    QString style;
    QString permission;
    bool enabled = true;
    bool confirm = false;
    Json ext = Json::object();
    QString endpoint;
    QString method;
    bool isGenerating = false;

    // Accepts an object or JSON text of one; nullopt for anything else.
    static std::optional<FeedItemAction> fromJson(const Json &descriptor);
    Json toJson() const;

    bool opensAiConversation() const;
    bool opensReport() const;
    bool opensKnowledgeDetail() const;
    bool downloadsReport() const;

    bool operator==(const FeedItemAction &) const = default;
};

// Each entry's text form, trimmed; empty ones dropped, order and repeats kept.
QStringList buildFeedItemActionKeys(const Json &keys);

// The card's buttons in the order of `keys`: a key takes the descriptor with
// that key (the last one sent), else the descriptor at the key's position
// re-keyed; without keys every readable descriptor in the order sent.
QList<FeedItemAction> buildFeedItemActions(const Json &descriptors, const Json &keys);

} // namespace tvr
