#pragma once

namespace tvr {

// Its presence alone says the home AI entry is configured.
struct FeedAiEntryConfig
{
    bool operator==(const FeedAiEntryConfig &) const = default;
};

} // namespace tvr
