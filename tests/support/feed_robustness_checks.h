#pragma once

#include "common/json.h"
#include "domain/models/feed_item.h"
#include "support/feed_input_generator.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace tvr::testing {

// What a run of generated inputs through the feed readers found. A fault is
// anything but the expected: an exception other than FeedException from the
// repository, any exception from the model readers, a write that cannot be
// dumped, or a card whose fields do not survive being written and read back.
struct FeedRobustnessTally
{
    qint64 inputs = 0;
    qint64 cards = 0;
    qint64 roundTrips = 0;
    qint64 textRoundTrips = 0;
    qint64 descriptorRoundTrips = 0;
    qint64 repositoryCalls = 0;
    qint64 repositorySuccesses = 0;
    qint64 feedExceptions = 0;
    qint64 faultCount = 0;
    // The first few faults, described.
    QStringList faults;

    void fault(const QString &what);
    QString summary() const;
};

// The fields of `read` that differ from `original` once written and read back
// (metrics are not written; the actions only where their written form can
// hold them). Empty when they all survive.
QStringList roundTripDifferences(const FeedItem &original, const FeedItem &read);

// Runs the readers over one value of each kind.
void checkCard(const Json &card, FeedRobustnessTally &tally, const QString &label);
void checkActions(const Json &descriptors, const Json &keys, FeedRobustnessTally &tally, const QString &label);
void checkMetric(const Json &entry, FeedRobustnessTally &tally, const QString &label);
void checkDetail(const Json &detail, FeedRobustnessTally &tally, const QString &label);
// The envelope as the request function's answer to the endpoint's repository call.
void checkEnvelope(FeedEndpoint endpoint, const Json &envelope, FeedRobustnessTally &tally, const QString &label);
// The body as the API client reads it, then as above.
void checkBody(FeedEndpoint endpoint, const QByteArray &body, FeedRobustnessTally &tally, const QString &label);

// `count` rounds from `seed`; each round makes one input of every kind.
FeedRobustnessTally runFeedRobustness(std::uint64_t seed, qint64 count);

} // namespace tvr::testing
