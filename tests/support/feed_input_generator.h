#pragma once

#include "common/json.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <random>
#include <string>

namespace tvr::testing {

// The feed endpoints whose replies the generator can build.
enum class FeedEndpoint {
    filterTabs,
    overviewStats,
    urgentReminder,
    aiEntry,
    researchFeed,
    pushLogs,
    marketQuotes,
    feedCards,
    feedDetail,
    feedAction,
};
inline constexpr int kFeedEndpointCount = 10;
const char *feedEndpointName(FeedEndpoint endpoint);

// Hostile but deterministic inputs for the feed readers: well-formed cards and
// reply envelopes whose fields are, at random, replaced by values of the wrong
// type, numbers at and beyond the 64-bit limits, JSON text of objects and
// arrays, truncated JSON text, text nested thousands deep and real nesting.
// The same seed always gives the same sequence.
class FeedInputGenerator
{
public:
    // Real (not textual) nesting is kept at or below this depth: copying,
    // comparing and writing a JSON value recurse once per level, and the
    // client never holds deeper values (parseJson refuses beyond
    // kMaxJsonDepth). Destroying one is iterative in nlohmann 3.11.
    static constexpr int kMaxRealDepth = 2'000;
    // Nesting of the deep JSON texts; far beyond what parseJson accepts.
    static constexpr int kDeepTextDepth = 5'000;

    explicit FeedInputGenerator(std::uint64_t seed);

    // One card, mostly an object with the card's fields, some of them hostile;
    // now and then no object at all.
    Json card();
    // A card that passes the list readers' schema checks more often than not.
    Json listCard();
    // An action descriptor (object, JSON text of one, or anything else).
    Json descriptor();
    // A list of action keys, or anything else.
    Json actionKeys();
    // A metric entry.
    Json metric();
    // A whole reply envelope for `endpoint`.
    Json envelope(FeedEndpoint endpoint);
    // The envelope as a reply body: its text, sometimes cut short, with bytes
    // that are no UTF-8, or wrapped thousands of levels deep.
    QByteArray body(FeedEndpoint endpoint);
    // Any value at all from the hostile catalogue.
    Json hostile();

    FeedEndpoint anyEndpoint();
    std::mt19937_64 &random() { return m_random; }

private:
    bool chance(double probability);
    int below(int bound);
    Json pickScalar();
    std::string hostileText();
    Json deepValue(int depth);
    static std::string deepText(int depth, bool objects);
    Json plainText();
    Json mutated(Json value, double rate, int depth = 0);
    Json textual(const Json &value);

    Json goodCard();
    Json goodDescriptor();
    Json goodMetric();
    Json goodAgentCard();
    Json goodData(FeedEndpoint endpoint);

    std::mt19937_64 m_random;
};

} // namespace tvr::testing
