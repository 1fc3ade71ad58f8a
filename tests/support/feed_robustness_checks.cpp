/*
 * Drives generated JSON through the feed readers and counts what happens in a FeedRobustnessTally
 * passed by reference through every check. The model checks read a value, write it with toJson,
 * read it back and compare, while the envelope and body checks wrap the input as a canned
 * HttpResult and run one repository call on it, sending the cards of a returned page through the
 * same checkItem as single cards. Faults are recorded rather than thrown, so a run carries on
 * after one. runFeedRobustness ties the checks together, drawing all inputs from one seeded
 * generator, so the order of its draws is part of what a seed means.
 */
#include "support/feed_robustness_checks.h"

#include "common/http_utils.h"
#include "common/json_readers.h"
#include "data/repositories/feed_repository.h"
#include "domain/models/feed_detail_request.h"
#include "domain/models/feed_item_action.h"
#include "domain/models/feed_item_detail.h"
#include "domain/models/feed_item_metric.h"
#include "domain/models/market_json_reader.h"

#include <QCoroTask>
#include <QSet>

#include <memory>

namespace tvr::testing {

namespace {

// Limits only the stored descriptions; faultCount keeps rising past it.
constexpr qsizetype kKeptFaults = 20;

QString describe(const std::exception &error)
{
    // nlohmann's messages name the offending byte, never more than a few.
    return QString::fromUtf8(error.what()).left(200);
}

// Strict dump: the default handler throws on text that is no UTF-8, which is
// exactly what must never be held.
bool dumps(const Json &value, FeedRobustnessTally &tally, const QString &label, std::string *out = nullptr)
{
    // `out` is filled only on success, so a caller must look at the return value before using the
    // text. A failure has already been recorded as a fault here, and callers need not report it
    // again.
    try {
        std::string text = value.dump();
        if (out)
            *out = std::move(text);
        return true;
    } catch (const std::exception &error) {
        tally.fault(label + QStringLiteral(": dump failed: ") + describe(error));
        return false;
    }
}

// The action list survives its written form when the written keys give the
// same list back: no keys at all, or one distinct key per action.
bool actionsCanRoundTrip(const FeedItem &item)
{
    // An empty key list returns true whatever descriptors the item holds. Otherwise both sizes
    // must match: keys {a, b} with two descriptors pass, {a, a} fails because the set holds one
    // key, and {a, b} with one descriptor fails.
    if (item.actions.isEmpty())
        return true;
    const QSet<QString> distinct(item.actions.begin(), item.actions.end());
    return distinct.size() == item.actions.size() && item.actionDescriptors.size() == item.actions.size();
}

// Shared by checkCard and by the repository calls that return cards. It catches nothing itself
// around the readers: an exception from a derived value or from fromJson travels to the caller,
// which turns it into a fault.
void checkItem(const FeedItem &item, FeedRobustnessTally &tally, const QString &label)
{
    // The derived values must not throw either.
    (void)item.module();
    (void)item.detailStockCode();
    for (const FeedItemAction &action : item.actionDescriptors) {
        (void)item.actionText(action);
        (void)action.opensAiConversation();
        (void)action.opensReport();
        (void)action.opensKnowledgeDetail();
        (void)action.downloadsReport();
    }
    (void)FeedDetailRequest::fromItem(item);

    // The dump comes before the read back, so an item that cannot be written gives one fault and
    // is not counted as a round trip.
    const Json written = item.toJson();
    std::string text;
    if (!dumps(written, tally, label, &text))
        return;

    const FeedItem back = FeedItem::fromJson(written);
    // Counts comparisons made, not comparisons passed; lost fields show up only as a fault. Cards
    // from repository pages count here too, so this number can exceed `cards`.
    ++tally.roundTrips;
    if (const QStringList differences = roundTripDifferences(item, back); !differences.isEmpty())
        tally.fault(label + QStringLiteral(": fields lost when written and read back: ") + differences.join(u','));
    if (actionsCanRoundTrip(item))
        ++tally.descriptorRoundTrips;

    // Through text as well, as a card saved and read again would go. Values
    // nested beyond the parser's limit are refused there, as on the wire.
    if (const std::optional<Json> parsed = parseJson(std::string_view(text))) {
        // Reached only when the parser accepted the text. A refusal is no fault and shows merely
        // as textRoundTrips staying behind roundTrips.
        ++tally.textRoundTrips;
        const FeedItem fromText = FeedItem::fromJson(*parsed);
        if (const QStringList differences = roundTripDifferences(item, fromText); !differences.isEmpty())
            tally.fault(label + QStringLiteral(": fields lost through JSON text: ") + differences.join(u','));
    }
}

// The answer is a parameter, so the coroutine owns its copy.
QCoro::Task<HttpResult> answerWith(HttpResult answer)
{
    co_return answer;
}

// One repository call against one canned answer.
struct Outcome
{
    // Success is the default, so the `Outcome{}` returned at the end of outcomeOf means that
    // nothing was thrown.
    enum Kind { success, feedException, otherException } kind = success;
    QString message;
};

// Turns a task of any non-void result type into a Task<Outcome>, which lets checkResult handle
// endpoints with different results in one variable. `inspect` runs inside the same try, so an
// exception it throws is classified just like one from the repository call.
template<typename T, typename Inspect>
QCoro::Task<Outcome> outcomeOf(QCoro::Task<T> task, Inspect inspect)
{
    try {
        T value = co_await std::move(task);
        inspect(value);
    } catch (const FeedException &) {
        // This handler stands before the std::exception one so that the expected exception is told
        // apart from the rest even where it derives from std::exception.
        co_return Outcome{Outcome::feedException, {}};
    } catch (const std::exception &error) {
        co_return Outcome{Outcome::otherException, describe(error)};
    } catch (...) {
        co_return Outcome{Outcome::otherException, QStringLiteral("unknown exception")};
    }
    co_return Outcome{};
}

void checkResult(const HttpResult &answer, FeedEndpoint endpoint, FeedRobustnessTally &tally, const QString &label)
{
    // Service and repository are built anew for each answer, so neither object carries state from
    // one input to the next. The lambda holds its own copy of the answer, ignores the request and
    // gives the same reply however often it is called.
    auto service = std::make_shared<FeedService>([answer](HttpRequest) { return answerWith(answer); });
    FeedRepository repository(service);
    const QString code = QStringLiteral("600519");
    // An empty page checks no item and the call still counts as a success.
    const auto items = [&](const QList<FeedItem> &list) {
        for (const FeedItem &item : list)
            checkItem(item, tally, label);
    };
    // For endpoints where reading the reply without an unexpected exception is the whole check.
    const auto none = [](const auto &) {};

    // A plain lambda called on the spot, not a coroutine: it only picks the call and hands on the
    // task from outcomeOf. The inspectors hold references to `items`, `tally` and `label`, so the
    // task must be finished before checkResult returns.
    QCoro::Task<Outcome> run = [&]() -> QCoro::Task<Outcome> {
        switch (endpoint) {
        case FeedEndpoint::filterTabs:
            return outcomeOf(repository.fetchFilterTabs(code), none);
        case FeedEndpoint::overviewStats:
            return outcomeOf(repository.fetchOverviewStats(code), none);
        case FeedEndpoint::urgentReminder:
            return outcomeOf(repository.fetchUrgentReminder(code), none);
        case FeedEndpoint::aiEntry:
            return outcomeOf(repository.fetchAiEntryConfig(code), none);
        case FeedEndpoint::researchFeed:
            return outcomeOf(repository.fetchResearchFeed(code, 1, 0),
                             [&](const PushLogResultPage &page) { items(page.items); });
        case FeedEndpoint::pushLogs:
            return outcomeOf(repository.fetchPushLogs(code, 1, {}, {}, {}),
                             [&](const PushLogResultPage &page) { items(page.items); });
        case FeedEndpoint::marketQuotes:
            return outcomeOf(repository.fetchMarketQuotes(code), none);
        case FeedEndpoint::feedCards:
            return outcomeOf(repository.fetchFeedCards(code, QStringLiteral("all")),
                             [&](const FeedPage &page) { items(page.items); });
        case FeedEndpoint::feedDetail: {
            FeedDetailRequest request;
            request.objectId = QStringLiteral("1");
            request.objectType = QStringLiteral("research");
            request.stockCode = code;
            return outcomeOf(repository.fetchFeedDetail(request), [&](const FeedDetail &detail) {
                for (const FeedItemAction &action : detail.actions)
                    dumps(action.toJson(), tally, label);
                dumps(detail.ext, tally, label);
            });
        }
        case FeedEndpoint::feedAction:
            return outcomeOf(repository.executeFeedAction(QStringLiteral("/api/v2/feed/action"),
                                                          QStringLiteral("POST"), Json::object()),
                             [&](const Json &reply) { dumps(reply, tally, label); });
        }
        // Needed so that every path returns a task, as the switch has no default. A new endpoint
        // needs a case of its own, or it would be tested as filter tabs.
        return outcomeOf(repository.fetchFilterTabs(code), none);
    }();
    // Blocks until the task is done, which keeps the locals borrowed by the inspectors alive for
    // as long as they are used.
    const Outcome outcome = QCoro::waitFor(std::move(run));
    ++tally.repositoryCalls;
    switch (outcome.kind) {
    case Outcome::success:
        // Means that the call and its inspection threw nothing; the inspection may still have
        // recorded faults of its own.
        ++tally.repositorySuccesses;
        break;
    case Outcome::feedException:
        ++tally.feedExceptions;
        break;
    case Outcome::otherException:
        tally.fault(label + QStringLiteral(": ") + QString::fromLatin1(feedEndpointName(endpoint))
                    + QStringLiteral(" threw ") + outcome.message);
        break;
    }
}

} // namespace

void FeedRobustnessTally::fault(const QString &what)
{
    // Counted before the limit is tested: 25 faults give a faultCount of 25 and a list holding the
    // first 20.
    ++faultCount;
    if (faults.size() < kKeptFaults)
        faults.append(what);
}

QString FeedRobustnessTally::summary() const
{
    // Each arg() fills the lowest placeholder left, so the calls must stay in the order of the
    // numbers in the text.
    return QStringLiteral("%1 inputs: %2 cards read, %3 written and read back (%4 through JSON text, %5 with their "
                          "actions comparable), %6 repository calls (%7 read, %8 FeedException), %9 faults")
        .arg(inputs)
        .arg(cards)
        .arg(roundTrips)
        .arg(textRoundTrips)
        .arg(descriptorRoundTrips)
        .arg(repositoryCalls)
        .arg(repositorySuccesses)
        .arg(feedExceptions)
        .arg(faultCount);
}

QStringList roundTripDifferences(const FeedItem &original, const FeedItem &read)
{
    QStringList differences;
// The field name serves both as the member to compare and, through #field, as the text reported. A
// field added to FeedItem is not compared until it gets a line here.
#define TVR_COMPARE(field)                                                                                             \
    if (!(original.field == read.field))                                                                               \
        differences.append(QStringLiteral(#field));
    TVR_COMPARE(feedItemId)
    TVR_COMPARE(objectType)
    TVR_COMPARE(objectId)
    TVR_COMPARE(itemType)
    TVR_COMPARE(title)
    TVR_COMPARE(summary)
    TVR_COMPARE(level)
    TVR_COMPARE(status)
    TVR_COMPARE(score)
    TVR_COMPARE(source)
    TVR_COMPARE(userState)
    TVR_COMPARE(deeplink)
    TVR_COMPARE(sortTime)
    TVR_COMPARE(schemaVersion)
    TVR_COMPARE(deliveryId)
    TVR_COMPARE(contentSubtype)
    TVR_COMPARE(agentTag)
    TVR_COMPARE(tabCodes)
    TVR_COMPARE(company)
    TVR_COMPARE(category)
    TVR_COMPARE(cardType)
    TVR_COMPARE(priority)
    TVR_COMPARE(actions)
    TVR_COMPARE(detail)
    TVR_COMPARE(contentBlocks)
    TVR_COMPARE(data)
    TVR_COMPARE(reportTime)
    TVR_COMPARE(reportTitle)
    TVR_COMPARE(payload)
    TVR_COMPARE(ext)
#undef TVR_COMPARE
    if (actionsCanRoundTrip(original) && !(original.actionDescriptors == read.actionDescriptors))
        differences.append(QStringLiteral("actionDescriptors"));
    return differences;
}

void checkCard(const Json &card, FeedRobustnessTally &tally, const QString &label)
{
    // Counted before reading, while `cards` rises only after fromJson returns, so the gap between
    // them shows readers that threw.
    ++tally.inputs;
    try {
        const FeedItem item = FeedItem::fromJson(card);
        ++tally.cards;
        checkItem(item, tally, label);
    } catch (const std::exception &error) {
        // Also catches what checkItem throws, so this message can concern a card that was read but
        // failed in a later step.
        tally.fault(label + QStringLiteral(": card reading threw ") + describe(error));
    }
}

void checkActions(const Json &descriptors, const Json &keys, FeedRobustnessTally &tally, const QString &label)
{
    ++tally.inputs;
    try {
        const QStringList keyList = buildFeedItemActionKeys(keys);
        for (const QString &key : keyList) {
            if (key.trimmed() != key || key.isEmpty())
                tally.fault(label + QStringLiteral(": an action key is blank or untrimmed"));
        }
        const QList<FeedItemAction> actions = buildFeedItemActions(descriptors, keys);
        // The bound applies only when there are keys; with an empty key list the descriptors alone
        // may yield actions.
        if (!keyList.isEmpty() && actions.size() > keyList.size())
            tally.fault(label + QStringLiteral(": more actions than keys"));
        for (const FeedItemAction &action : actions)
            dumps(action.toJson(), tally, label);
        // Iterating a JSON object would yield its member values and a number would yield itself,
        // so only a real array is taken as a list of descriptors.
        if (descriptors.is_array()) {
            for (const Json &descriptor : descriptors) {
                if (const std::optional<FeedItemAction> one = FeedItemAction::fromJson(descriptor)) {
                    // Written and read back, an action is itself.
                    if (FeedItemAction::fromJson(one->toJson()) != one)
                        tally.fault(label + QStringLiteral(": an action changed when written and read back"));
                }
            }
        }
    } catch (const std::exception &error) {
        tally.fault(label + QStringLiteral(": action reading threw ") + describe(error));
    }
}

void checkMetric(const Json &entry, FeedRobustnessTally &tally, const QString &label)
{
    ++tally.inputs;
    try {
        const FeedItemMetric metric = FeedItemMetric::fromJson(entry);
        dumps(metric.value, tally, label);
        (void)metric.displayValue.size();
    } catch (const std::exception &error) {
        tally.fault(label + QStringLiteral(": metric reading threw ") + describe(error));
    }
}

void checkDetail(const Json &detail, FeedRobustnessTally &tally, const QString &label)
{
    ++tally.inputs;
    try {
        const FeedItemDetail read = FeedItemDetail::fromJson(market::asMap(detail));
        std::string text;
        // The && skips the comparison when the dump failed, so such a detail is reported once.
        if (dumps(read.toJson(), tally, label, &text)
            && FeedItemDetail::fromJson(read.toJson()) != read)
            tally.fault(label + QStringLiteral(": a detail changed when written and read back"));
    } catch (const std::exception &error) {
        tally.fault(label + QStringLiteral(": detail reading threw ") + describe(error));
    }
}

void checkEnvelope(FeedEndpoint endpoint, const Json &envelope, FeedRobustnessTally &tally, const QString &label)
{
    ++tally.inputs;
    checkResult(HttpResult::fromEnvelope(envelope), endpoint, tally, label);
}

void checkBody(FeedEndpoint endpoint, const QByteArray &body, FeedRobustnessTally &tally, const QString &label)
{
    ++tally.inputs;
    std::optional<HttpUtils::BodyOutcome> outcome;
    try {
        outcome = HttpUtils::interpretBody(QStringLiteral("/api/v2/feed/cards"), body, true);
    } catch (const std::exception &error) {
        tally.fault(label + QStringLiteral(": body decoding threw ") + describe(error));
        return;
    }
    // A body that yields no outcome becomes a failure result, so the repository is still exercised
    // with it. Only a decoding exception skips the call.
    checkResult(outcome ? outcome->result : HttpResult::failure(HttpUtils::kBadFormatMessage), endpoint, tally,
                label);
}

FeedRobustnessTally runFeedRobustness(std::uint64_t seed, qint64 count)
{
    // One generator serves all rounds, so round 7 can be repeated only by running the same seed
    // from round 0. Adding, removing or reordering a draw changes every later input of that seed.
    // No call below draws in more than one argument, since the order in which arguments are
    // evaluated is not fixed.
    FeedInputGenerator generator(seed);
    FeedRobustnessTally tally;
    for (qint64 round = 0; round < count; ++round) {
        // Seed and round go into every fault text, which is what is needed to find the input
        // again. Each round adds six to `inputs`, so 100 rounds make 600.
        const QString label = QStringLiteral("seed %1 round %2").arg(seed).arg(round);
        checkCard(generator.card(), tally, label + QStringLiteral(" card"));

        Json descriptors = Json::array();
        // The draw happens once, in the initialiser, and gives zero to four descriptors.
        for (int i = int(generator.random()() % 5); i > 0; --i)
            descriptors.push_back(generator.descriptor());
        // About one round in ten drops the list for an arbitrary value, which may be no array at
        // all.
        if (generator.random()() % 10 == 0)
            descriptors = generator.hostile();
        checkActions(descriptors, generator.actionKeys(), tally, label + QStringLiteral(" actions"));

        checkMetric(generator.metric(), tally, label + QStringLiteral(" metric"));
        // About a third of the details are arbitrary values; the others come from a newly drawn
        // card, not from the one checked above.
        checkDetail(generator.random()() % 3 == 0 ? generator.hostile() : Json(json::valueAt(generator.card(), "detail")),
                    tally, label + QStringLiteral(" detail"));

        const FeedEndpoint endpoint = generator.anyEndpoint();
        checkEnvelope(endpoint, generator.envelope(endpoint), tally,
                      label + QStringLiteral(" envelope ") + QString::fromLatin1(feedEndpointName(endpoint)));
        // Drawn separately, so the body may belong to another endpoint than the envelope of the
        // same round.
        const FeedEndpoint bodyEndpoint = generator.anyEndpoint();
        checkBody(bodyEndpoint, generator.body(bodyEndpoint), tally,
                  label + QStringLiteral(" body ") + QString::fromLatin1(feedEndpointName(bodyEndpoint)));
    }
    return tally;
}

} // namespace tvr::testing
