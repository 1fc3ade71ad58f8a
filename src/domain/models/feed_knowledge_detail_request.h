#pragma once

#include <QString>

#include <optional>

namespace tvr {

struct FeedItemAction;

// Opens the knowledge source a card action points at.
struct FeedKnowledgeDetailRequest
{
    QString id;
    QString fileType;
    QString agentId;
    QString stockCode;
    bool usesDirectSource = false;

    // Nullopt unless the action opens a knowledge source and names both its id and category.
    static std::optional<FeedKnowledgeDetailRequest> from(const FeedItemAction &action);

    bool operator==(const FeedKnowledgeDetailRequest &) const = default;
};

} // namespace tvr
