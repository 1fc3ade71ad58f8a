// tvr-feed-fuzz-driver [seed] [inputs]: runs the feed readers, the repository
// and the written form of cards over seeded hostile inputs and prints what it
// found. Exits 1 on any fault; a sanitizer stops it on its own findings.

#include "support/feed_robustness_checks.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

using namespace tvr::testing;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    const long long inputs = argc > 2 ? std::atoll(argv[2]) : 10'000;
    // Every round makes six inputs, one of each kind.
    const qint64 rounds = (qMax(inputs, 1LL) + 5) / 6;

    QElapsedTimer timer;
    timer.start();
    const FeedRobustnessTally tally = runFeedRobustness(seed, rounds);
    std::printf("seed %llu: %s\n", static_cast<unsigned long long>(seed), qPrintable(tally.summary()));
    std::printf("time: %.1f s\n", double(timer.elapsed()) / 1000.0);
    for (const QString &fault : tally.faults)
        std::printf("fault: %s\n", qPrintable(fault));
    return tally.faultCount == 0 ? 0 : 1;
}
