#include "common/http_utils.h"
#include "support/feed_input_generator.h"
#include "support/feed_robustness_checks.h"
#include "support/test_main.h"

#include <QtTest>

using namespace tvr;
using namespace tvr::testing;

class TstFeedRobustness : public QObject
{
    Q_OBJECT

private slots:
    void generatedInputs_data()
    {
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<qint64>("rounds");
        QTest::newRow("seed 1") << quint64(1) << qint64(800);
        QTest::newRow("seed 20261214") << quint64(20261214) << qint64(800);
        QTest::newRow("seed 2^64-1") << quint64(~0ull) << qint64(800);
    }

    // Nothing but FeedException leaves the readers, every result dumps, and
    // every card read survives being written and read back.
    void generatedInputs()
    {
        QFETCH(quint64, seed);
        QFETCH(qint64, rounds);
        const FeedRobustnessTally tally = runFeedRobustness(seed, rounds);
        qInfo().noquote() << QStringLiteral("seed %1: ").arg(seed) + tally.summary();
        for (const QString &fault : tally.faults)
            qWarning().noquote() << fault;
        QCOMPARE(tally.faultCount, 0);

        // The inputs reach the readers: most cards are read and written back,
        // and the repository both reads replies and refuses them.
        QCOMPARE(tally.inputs, rounds * 6);
        QVERIFY(tally.cards > rounds * 9 / 10);
        QVERIFY(tally.textRoundTrips > tally.cards / 2);
        QVERIFY(tally.descriptorRoundTrips > tally.roundTrips / 2);
        QVERIFY(tally.repositorySuccesses > tally.repositoryCalls / 5);
        QVERIFY(tally.feedExceptions > tally.repositoryCalls / 10);
    }

    // A seed names one sequence, so a fault found by the driver can be replayed.
    void sameSeedSameInputs()
    {
        FeedInputGenerator a(42);
        FeedInputGenerator b(42);
        FeedInputGenerator c(43);
        bool differs = false;
        for (int i = 0; i < 50; ++i) {
            const FeedEndpoint endpoint = a.anyEndpoint();
            QCOMPARE(b.anyEndpoint(), endpoint);
            const QByteArray body = a.body(endpoint);
            QCOMPARE(b.body(endpoint), body);
            const std::string card = a.card().dump();
            QCOMPARE(b.card().dump(), card);
            differs = differs || c.card().dump() != card;
        }
        QVERIFY(differs);
    }

    // The generator's catalogue holds the values the readers must survive.
    void generatorReachesTheLimits()
    {
        FeedInputGenerator generator(7);
        bool unsigned63 = false, unsignedMax = false, signedMin = false, huge = false, fraction = false;
        bool deepText = false, deepReal = false, truncated = false, objectText = false;
        for (int i = 0; i < 5000; ++i) {
            const Json value = generator.hostile();
            unsigned63 |= value.is_number_unsigned() && value.get<quint64>() == 9223372036854775808ull;
            unsignedMax |= value.is_number_unsigned() && value.get<quint64>() == ~0ull;
            signedMin |= value.is_number_integer() && !value.is_number_unsigned()
                && value.get<qint64>() == std::numeric_limits<qint64>::min();
            huge |= value.is_number_float() && value.get<double>() == std::numeric_limits<double>::max();
            fraction |= value.is_number_float() && value.get<double>() == 12.9;
            if (value.is_string()) {
                const std::string &text = value.get_ref<const std::string &>();
                deepText |= text.size() > size_t(FeedInputGenerator::kDeepTextDepth) && !parseJson(text);
                truncated |= text == "{\"key\":\"vi"; // cut short
                objectText |= !text.empty() && text.front() == '{' && parseJson(text).has_value();
            }
            if (value.is_structured()) {
                int depth = 0;
                const Json *at = &value;
                while (at->is_structured() && !at->empty()) {
                    at = at->is_array() ? &at->front() : &at->begin().value();
                    ++depth;
                }
                deepReal |= depth == FeedInputGenerator::kMaxRealDepth;
            }
        }
        QVERIFY(unsigned63);
        QVERIFY(unsignedMax);
        QVERIFY(signedMin);
        QVERIFY(huge);
        QVERIFY(fraction);
        QVERIFY(deepText);
        QVERIFY(deepReal);
        QVERIFY(truncated);
        QVERIFY(objectText);
    }

    // The readers keep maps as sent and their written form is dumped strictly,
    // which holds because the client's parser keeps out text that is no UTF-8
    // (such a body reads as no JSON) and reads a number beyond the double
    // range as null, so the rest of the reply is kept and still writable.
    void wireKeepsOutWhatCannotBeWritten_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decoded");
        QTest::addColumn<bool>("readAsNull");
        QTest::newRow("bytes that are no UTF-8") << QByteArray("{\"state\":1,\"data\":{\"k\":\"\xC3\x28\"}}") << false << false;
        QTest::newRow("a cut UTF-8 sequence") << QByteArray("{\"state\":1,\"data\":{\"k\":\"\xE4\xB8\"}}") << false << false;
        QTest::newRow("a lone surrogate escape") << QByteArray(R"({"state":1,"data":{"k":"\ud800"}})") << false << false;
        QTest::newRow("1.8e308") << QByteArray(R"({"state":1,"data":{"k":1.8e308}})") << true << true;
        QTest::newRow("-1e400") << QByteArray(R"({"state":1,"data":{"k":-1e400}})") << true << true;
        QTest::newRow("a surrogate pair") << QByteArray(R"({"state":1,"data":{"k":"\ud83d\udcc8"}})") << true << false;
        QTest::newRow("the largest double") << QByteArray(R"({"state":1,"data":{"k":1.7976931348623157e308}})")
                                            << true << false;
        QTest::newRow("2^64-1") << QByteArray(R"({"state":1,"data":{"k":18446744073709551615}})") << true << false;
    }

    void wireKeepsOutWhatCannotBeWritten()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, decoded);
        QFETCH(bool, readAsNull);
        const std::optional<HttpUtils::BodyOutcome> outcome =
            HttpUtils::interpretBody(QStringLiteral("/api/v2/feed/push-logs"), body, true);
        QCOMPARE(outcome.has_value(), decoded);
        if (!outcome)
            return;
        // What does come through is kept in a card's map and written back.
        const Json card = Json{{"data", outcome->result.value().at("data")}};
        QCOMPARE(card.at("data").at("k").is_null(), readAsNull);
        const FeedItem item = FeedItem::fromJson(card);
        QCOMPARE(item.data, card.at("data"));
        QCOMPARE(parseJson(std::string_view(item.toJson().dump())).value().at("data"), card.at("data"));
    }

    // The round-trip check names what was lost, and only what is written.
    void roundTripCheckNamesLostFields()
    {
        const FeedItem original = FeedItem::fromJson(Json::parse(
            R"({"title":"t","data":{"a":1},"actions":["view"],"action_descriptors":[{"key":"view"}],
                "metrics":[{"key":"pe"}]})"));
        FeedItem read = original;
        QVERIFY(roundTripDifferences(original, read).isEmpty());
        read.metrics.clear();
        QVERIFY(roundTripDifferences(original, read).isEmpty());
        read.title = QStringLiteral("x");
        read.data = Json::object();
        read.actionDescriptors.first().label = QStringLiteral("y");
        QCOMPARE(roundTripDifferences(original, read),
                 QStringList({QStringLiteral("title"), QStringLiteral("data"), QStringLiteral("actionDescriptors")}));
    }
};

TVR_TEST_GUILESS_MAIN(TstFeedRobustness)
#include "tst_feed_robustness.moc"
