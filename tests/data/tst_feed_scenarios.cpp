/*
 * Drives the real feed and report repositories over HTTP against a local fake platform and checks
 * the parsed results, failure messages and request counts. One platform and one pair of
 * repositories serve the whole run; a test starts by loading demo.json or feed_faults.json, which
 * wipes the replies and the request log of the test before it. Requests are coroutines, so helpers
 * turn a task into a value, a failure record or both, and block on that. The demo tests walk cards
 * to their details, actions and reports, while the fault tests compare the exact failure a caller
 * sees.
 */
#include "common/http_utils.h"
#include "common/json_readers.h"
#include "data/repositories/feed_repository.h"
#include "data/repositories/report_repository.h"
#include "domain/models/agent_workbench_data.h"
#include "domain/models/feed_item_action_context.h"
#include "domain/models/market_value_daily_brief_data.h"
#include "domain/models/special_feed_item_kind.h"
#include "domain/models/value_communication_workbench_data.h"
#include "domain/models/feed_report_download_request.h"
#include "fake_platform/fake_platform.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/feed/agent_workbench_taps.h"
#include "views_models/feed/feed_list_row_model.h"
#include "views_models/feed/market_value_brief_actions.h"
#include "views_models/feed/value_communication_taps.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <chrono>
#include <set>

using namespace tvr;

// The demo's feed data and the feed fault scenario, read through the real
// repositories against the fake platform: a demo reply the client cannot read
// or a fault that does not end the way the repository promises fails here.

namespace {

// The stock all requests ask for. It has to match the stock the scenario's cards carry, because
// the aggregate card test compares it with detailStockCode() and the quotes test looks for it
// among the comparables.
const QString kScenarioCode = QStringLiteral("600519");
// The demo's deliberate failures: a withdrawn item's detail and an action the
// demo account may not run.
const QString kWithdrawnObjectId = QStringLiteral("pl-1026");
// Compared as a whole set in demoActionsAnswer: this endpoint must be called and must fail, and no
// other endpoint may fail.
const QString kDeniedActionEndpoint = QStringLiteral("/api/v2/feed/actions/publish");
// Enough pages for any demo list; a list that never ends fails the test.
constexpr int kPageLimit = 10;

// A plain copy of what the tests compare from an AppException, so it can be kept after the catch
// block has ended and the exception is gone.
struct ScenarioFailure
{
    QString message;
    // Absent when the exception carries no code, which is different from a code of 0.
    std::optional<int> resultCode;
    QString requestId;
};

// The value or the AppException of a task (waitFor never returns for a task
// that throws).
template<typename T>
struct ScenarioOutcome
{
    // After scenarioOutcomeOf one of the two members is set and the other is empty, so testing
    // failure first makes reading *value valid.
    std::optional<T> value;
    std::optional<ScenarioFailure> failure;
};

// Moves the exception into the result, which lets the wrapper finish normally under waitFor. Only
// AppException is turned into a failure; an exception of another type still leaves the wrapper.
template<typename T>
QCoro::Task<ScenarioOutcome<T>> scenarioOutcomeOf(QCoro::Task<T> task)
{
    ScenarioOutcome<T> outcome;
    try {
        outcome.value = co_await std::move(task);
    } catch (const AppException &error) {
        outcome.failure = ScenarioFailure{error.message(), error.resultCode(), error.requestId()};
    }
    co_return outcome;
}

// The task's value; a failure fails the test (with a default value returned).
template<typename T>
T mustGet(QCoro::Task<T> task)
{
    // The wrapped task is waited for, not the task itself, so a request that throws still comes
    // back here.
    ScenarioOutcome<T> outcome = QCoro::waitFor(scenarioOutcomeOf(std::move(task)));
    if (outcome.failure) {
        // QFAIL would expand to a return without a value, which a function returning T cannot
        // have, so the failure is recorded directly. The caller keeps running with an empty T, and
        // its later checks may then fail as well; the first message is the one to read.
        QTest::qFail(qPrintable(QStringLiteral("unexpected failure: ") + outcome.failure->message), __FILE__, __LINE__);
        return T{};
    }
    return std::move(*outcome.value);
}

// Used where only success or failure matters. It drops the value instead of storing it, so it also
// takes a QCoro::Task<void>, which ScenarioOutcome could not hold because std::optional<void> is
// not a valid type. An empty result means the task succeeded.
template<typename T>
QCoro::Task<std::optional<ScenarioFailure>> scenarioFailureOf(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (const AppException &error) {
        co_return ScenarioFailure{error.message(), error.resultCode(), error.requestId()};
    }
    co_return std::nullopt;
}

QString feedScenario(const char *name)
{
    // The directory comes from the environment, so TVR_SCENARIOS_DIR has to be set by whoever
    // starts the test. Left unset, "demo.json" becomes "/demo.json" and the load check at the
    // start of a test fails.
    return qEnvironmentVariable("TVR_SCENARIOS_DIR") + QLatin1Char('/') + QLatin1String(name);
}

// One value for each way a card's time can be shown; demoCardsCoverEveryKind demands that the demo
// lists contain all four.
enum class SortTimeKind { Today, ThisYear, Earlier, Unparsable };

// How the card list shows a sort time: parsed as ISO date and time (a blank
// for the "T" too), then by calendar day and year.
SortTimeKind sortTimeKind(const QString &sortTime)
{
    const QString text = sortTime.trimmed();
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    // The second attempt runs only when the first fails. It replaces just the first blank:
    // "2024-03-05 09:30" becomes "2024-03-05T09:30". Text without a blank is parsed again
    // unchanged and stays invalid.
    if (!parsed.isValid()) {
        QString withT = text;
        const qsizetype blank = withT.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            withT[blank] = QLatin1Char('T');
        parsed = QDateTime::fromString(withT, Qt::ISODate);
    }
    if (!parsed.isValid())
        return SortTimeKind::Unparsable;
    // The calendar day is taken after conversion to local time, because a time with an offset can
    // fall on another day or year here: 2024-12-31T20:00:00Z is already 2025-01-01 at UTC+8.
    const QDate date = parsed.toLocalTime().date();
    const QDate today = QDate::currentDate();
    // Today has to be tested before the year, since today's date also lies in this year and would
    // otherwise come out as ThisYear.
    if (date == today)
        return SortTimeKind::Today;
    return date.year() == today.year() ? SortTimeKind::ThisYear : SortTimeKind::Earlier;
}

// A request function whose calls give up after `timeout`, so a hanging reply
// ends in the client's own time-out within the test.
FeedService::RequestFunction withTimeout(std::chrono::milliseconds timeout)
{
    // The timeout is captured by value because the function is stored in the service and runs long
    // after withTimeout has returned. The request is the lambda's own copy, so its option can be
    // changed before it is moved on. Every request of such a service gets the limit, not just the
    // one meant to hang.
    return [timeout](HttpRequest request) {
        request.options.timeout = timeout;
        return HttpUtils::request(std::move(request));
    };
}

} // namespace

// Qt Test runs the private slots one after another on a single object, so the members below are
// shared by all tests. A test must therefore not rely on replies or logged requests from an
// earlier one; load() clears both.
class TstFeedScenarios : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the repositories go first, then the platform they
    // talk to, and the sandbox last. Keep the sandbox declared before the rest.
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    FeedRepository m_repository{std::make_shared<FeedService>()};
    ReportRepository m_reports{std::make_shared<ReportService>()};

    // Clears both the replies and the request log, since some tests count requests exactly and one
    // replaces the replies with its own. The result says whether the scenario could be loaded and
    // has to be checked, or the test would run against a platform without replies.
    bool load(const char *name)
    {
        m_platform.clearReplies();
        m_platform.clearRequests();
        return m_platform.loadScenario(feedScenario(name));
    }

    // A whole card list, page after page, until a page says there is no more.
    QList<PushLogResultPage> allPages(const QString &list)
    {
        QList<PushLogResultPage> pages;
        // Pages count from 1. The page that says there is no more is appended before the loop
        // ends, so it is part of the result: with hasMore true, true, false the list has three
        // pages.
        for (int page = 1; page <= kPageLimit; ++page) {
            PushLogResultPage read;
            // The two research lists share one call and differ only in its last argument, 0 or 1.
            // Any other name reads the push logs, so a misspelt list name does not fail by itself.
            if (list == u"strategy")
                read = mustGet(m_repository.fetchResearchFeed(kScenarioCode, page, 0));
            else if (list == u"factor")
                read = mustGet(m_repository.fetchResearchFeed(kScenarioCode, page, 1));
            else
                read = mustGet(m_repository.fetchPushLogs(kScenarioCode, page, {}, {}, {}));
            pages.append(read);
            if (!read.hasMore)
                return pages;
        }
        // Reached when all ten pages claimed to have more. The empty list is what makes the
        // callers fail, because they compare the page count or require cards.
        qWarning() << list << "never ends";
        return {};
    }

    // The cards of the three paged lists in one row, pages in order. Cards are not merged by id,
    // so one that stands in two lists is visited twice.
    QList<FeedItem> demoListCards()
    {
        QList<FeedItem> cards;
        for (const char *list : {"strategy", "factor", "pushLogs"}) {
            for (const PushLogResultPage &page : allPages(QString::fromLatin1(list)))
                cards.append(page.items);
        }
        return cards;
    }

    QList<FeedItem> demoAgentCards()
    {
        QList<FeedItem> cards;
        // Starts with the empty request value, which asks for the cards without a filter tab, and
        // then adds the tabs the platform offers. A card shown under several tabs appears once for
        // each of them.
        QStringList tabs{QString()};
        for (const FeedFilterTab &tab : mustGet(m_repository.fetchFilterTabs(kScenarioCode)))
            tabs.append(tab.requestValue);
        for (const QString &tab : tabs)
            cards.append(mustGet(m_repository.fetchFeedCards(kScenarioCode, tab)).items);
        return cards;
    }

private slots:
    // Qt Test calls this before the first test, and skips the tests if it fails. The platform has
    // to be started before its baseUrl() is read, and the API host set before any repository sends
    // a request.
    void initTestCase()
    {
        m_sandbox.reset();
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
    }

    // Every filter tab, and no tab, has agent cards of its own, and every
    // report they point at opens.
    void demoAgentCardsPerTab()
    {
        QVERIFY(load("demo.json"));
        const QList<FeedFilterTab> tabs = mustGet(m_repository.fetchFilterTabs(kScenarioCode));
        QVERIFY(tabs.size() > 1);
        // Holds the ordered id list of each request. With three tabs there are four requests, the
        // unfiltered one included, and four different lists are needed; two equal lists collapse
        // into one entry and the size comparison below fails.
        QSet<QStringList> distinct;
        QStringList requests{QString()};
        for (const FeedFilterTab &tab : tabs)
            requests.append(tab.requestValue);
        for (const QString &tab : requests) {
            const FeedPage page = mustGet(m_repository.fetchFeedCards(kScenarioCode, tab));
            // An empty page needs its own check, because a single empty id list would still count
            // as distinct.
            QVERIFY2(!page.items.isEmpty(), qPrintable(tab));
            QStringList ids;
            for (const FeedItem &item : page.items) {
                ids.append(item.feedItemId);
                QCOMPARE(item.objectType, FeedRepository::kAgentCardObjectType);
                QVERIFY(!item.title.isEmpty());
            }
            distinct.insert(ids);
        }
        // Each tab answers with its own selection, not one reply for all.
        QCOMPARE(distinct.size(), requests.size());

        int reports = 0;
        for (const FeedItem &item : demoAgentCards()) {
            for (const FeedItemAction &action : item.actionDescriptors) {
                // Empty for an action that does not lead to a report, and such actions are passed
                // over. The counter then makes sure the loop found at least one report, as it
                // would otherwise pass without having tested anything.
                const std::optional<FeedReportActionRequest> report = FeedItemActionContext{item, action}.reportRequest();
                if (!report)
                    continue;
                const std::optional<ScenarioFailure> failure = QCoro::waitFor(
                    scenarioFailureOf(m_reports.fetchReportDetail(report->reportId, report->agentId, report->stockCode)));
                QVERIFY2(!failure, qPrintable(report->reportId + QStringLiteral(": ") + failure->message));
                ++reports;
            }
        }
        QVERIFY(reports > 0);
    }

    // The page counts describe demo.json: adding or removing cards there can shift a list over a
    // page border, and the numbers here have to follow. The second word of a row is the name
    // allPages() understands, not the row's title.
    void demoListsPageOut_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("pages");
        QTest::newRow("strategy") << "strategy" << 3;
        QTest::newRow("factor dashboard") << "factor" << 3;
        QTest::newRow("push logs") << "pushLogs" << 2;
    }

    void demoListsPageOut()
    {
        QFETCH(QString, list);
        QFETCH(int, pages);
        QVERIFY(load("demo.json"));
        const QList<PushLogResultPage> read = allPages(list);
        QCOMPARE(read.size(), pages);
        QSet<QString> ids;
        int count = 0;
        for (qsizetype i = 0; i < read.size(); ++i) {
            // hasMore must be true on every page but the last. For three pages, i + 1 < 3 gives
            // true, true, false.
            QCOMPARE(read[i].hasMore, i + 1 < read.size());
            // Only a page with a successor has to be full; the last may be shorter, though not
            // empty. A short page in the middle would mean cards were lost between two requests.
            if (read[i].hasMore)
                QCOMPARE(read[i].items.size(), FeedService::kPageSize);
            QVERIFY(!read[i].items.isEmpty());
            for (const FeedItem &item : read[i].items) {
                ids.insert(item.feedItemId);
                QVERIFY(!item.title.isEmpty());
                QVERIFY(!item.actionDescriptors.isEmpty());
                ++count;
            }
        }
        // Equal sizes mean that no id came twice, neither within a page nor across a page border.
        QCOMPARE(ids.size(), count);
        // The page after the last one is empty.
        const PushLogResultPage after = list == u"pushLogs"
            ? mustGet(m_repository.fetchPushLogs(kScenarioCode, pages + 1, {}, {}, {}))
            : mustGet(m_repository.fetchResearchFeed(kScenarioCode, pages + 1, list == u"factor" ? 1 : 0));
        QVERIFY(after.items.isEmpty());
        QVERIFY(!after.hasMore);
    }

    // A list reply holding numbers beyond the double range keeps its page:
    // each such number reads as absent, and the reply is neither a network nor
    // a format failure.
    void numbersBeyondDoubleRangeKeepTheList()
    {
        QVERIFY(load("demo.json"));
        // Read before the replies are swapped, as the reference the altered reply is compared
        // with. It is also the first of the two push-log requests counted below.
        const PushLogResultPage original = mustGet(m_repository.fetchPushLogs(kScenarioCode, 1, {}, {}, {}));
        QVERIFY(!original.items.isEmpty());

        // The demo's first page as the server writes it, its cards' scores and
        // the page size out of range.
        QFile file(feedScenario("demo.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<Json> demo = parseJson(QString::fromUtf8(file.readAll()));
        QVERIFY(demo);
        // Finds the recorded reply for page 1, whose "when" condition holds the page as the text
        // "1". A route without "when" is skipped before the key is looked up. If no route fits,
        // the body stays empty and the contains() check fails.
        QByteArray body;
        for (const Json &route : demo->at("routes")) {
            if (route.value("path", std::string()) == "/api/v2/feed/push-logs" && route.contains("when")
                && route["when"].value("page", std::string()) == "1")
                body = QByteArray::fromStdString(route["reply"]["body"].dump());
        }
        // The numbers are changed in the dumped bytes, because a double cannot hold them. Each
        // replace is preceded by a check that its text is there; if the demo's values changed,
        // replace() would do nothing and the test would pass on an unaltered reply.
        QVERIFY(body.contains("\"score\":80"));
        // The largest double is about 1.797e308, so -1.8e308 lies just beyond the negative end,
        // and 1e400 below far beyond the positive one.
        body.replace("\"score\":80", "\"score\":-1.8e308");
        QVERIFY(body.contains("\"page_size\":20"));
        body.replace("\"page_size\":20", "\"page_size\":1e400");
        // Clears only the replies and keeps the request log, so the count below covers the
        // reference read too. From here the push-log endpoint has just the altered body to answer
        // with.
        m_platform.clearReplies();
        m_platform.setReply("POST", "/api/v2/feed/push-logs", fake::Reply::json(body));

        const ScenarioOutcome<PushLogResultPage> read =
            QCoro::waitFor(scenarioOutcomeOf(m_repository.fetchPushLogs(kScenarioCode, 1, {}, {}, {})));
        // The conditional keeps an absent failure from being dereferenced while the text is built.
        QVERIFY2(!read.failure, qPrintable(read.failure ? read.failure->message : QString()));
        // One request for the reference and one for the altered reply. A third would mean the
        // client had treated the reply as a failure and asked again.
        QCOMPARE(m_platform.requestsTo(QStringLiteral("/api/v2/feed/push-logs")).size(), 2);
        QCOMPARE(read.value->items.size(), original.items.size());
        for (qsizetype i = 0; i < original.items.size(); ++i) {
            QCOMPARE(read.value->items[i].feedItemId, original.items[i].feedItemId);
            QCOMPARE(read.value->items[i].title, original.items[i].title);
        }
        QCOMPARE(read.value->hasMore, original.hasMore);
    }

    // The lists show every kind of card the views have to draw.
    void demoCardsCoverEveryKind()
    {
        QVERIFY(load("demo.json"));
        const QList<FeedItem> cards = demoListCards();
        QVERIFY(!cards.isEmpty());

        // The loop only collects what occurs anywhere in the lists, and the checks follow after
        // it. A feature therefore has to appear on at least one card, not on each, and a failing
        // check names a kind of card the demo has lost.
        std::set<TvrModuleType> modules;
        QSet<QString> schemas;
        QSet<QString> levels;
        QSet<qsizetype> metricCounts;
        std::set<SortTimeKind> sortTimes;
        bool fullWidthPlus = false, minusSign = false, thousands = false, valueless = false, longTitle = false;
        bool download = false, report = false, ai = false, knowledge = false, confirmed = false, disabled = false,
             inlineHtml = false, detail = false, generating = false;
        // Needs a digit, a comma and three more digits: "1,234.5" matches, "12,34" does not.
        static const QRegularExpression thousandsSeparator(QStringLiteral("\\d,\\d{3}"));
        for (const FeedItem &item : cards) {
            modules.insert(item.module());
            schemas.insert(item.schemaVersion);
            levels.insert(item.level);
            metricCounts.insert(item.metrics.size());
            sortTimes.insert(sortTimeKind(item.sortTime));
            longTitle |= item.title.size() > 60;
            for (const FeedItemMetric &metric : item.metrics) {
                // The full-width plus U+FF0B and the minus sign U+2212 are different characters
                // from the ASCII "+" and "-", so a demo value typed with the ASCII signs does not
                // count here.
                fullWidthPlus |= metric.displayValue.contains(QChar(0xFF0B));
                minusSign |= metric.displayValue.contains(QChar(0x2212));
                thousands |= thousandsSeparator.match(metric.displayValue).hasMatch();
                // A metric with text to show but no number behind it, which a view must not try to
                // compute with.
                valueless |= metric.value.is_null() && !metric.displayValue.isEmpty();
            }
            for (const FeedItemAction &action : item.actionDescriptors) {
                const FeedItemActionContext context{item, action};
                download |= FeedReportDownloadRequest::from(action, item).has_value();
                report |= context.reportRequest().has_value();
                ai |= action.opensAiConversation();
                // A knowledge request alone is not enough: it also needs file type "6" and both a
                // question and an answer in the action's ext data, so that there is content to
                // show.
                if (const std::optional<FeedKnowledgeDetailRequest> source = context.knowledgeRequest()) {
                    knowledge |= source->fileType == u"6" && !json::asString(action.ext, "question").isEmpty()
                        && !json::asString(action.ext, "answer").isEmpty();
                }
                // Asks for a confirmation and has an endpoint to call afterwards; a confirm flag
                // without an endpoint does not count.
                confirmed |= action.confirm && !action.endpoint.isEmpty();
                disabled |= !action.enabled;
                inlineHtml |= action.opensReport() && !json::asString(action.ext, "verify_html").isEmpty();
                detail |= action.target == u"feed_detail";
                generating |= action.isGenerating;
            }
        }
        for (TvrModuleType module : {TvrModuleType::market, TvrModuleType::opinion, TvrModuleType::announcement,
                                     TvrModuleType::irm, TvrModuleType::policy, TvrModuleType::research,
                                     TvrModuleType::intelligence, TvrModuleType::ai})
            QVERIFY2(modules.count(module), qPrintable(QString::number(int(module))));
        // Compared as a whole set, unlike the checks around it: a new schema version in the demo
        // fails here just as a missing one does, and has to be added to this list.
        QCOMPARE(schemas, (QSet<QString>{"feed-card/1.0", "feed-card/2.0", "research-card/1.0"}));
        for (const char *level : {"urgent", "important", "normal", ""})
            QVERIFY2(levels.contains(QString::fromLatin1(level)), level);
        // Each number of metrics from none to five must occur on some card. Cards with more are
        // allowed but not required.
        for (qsizetype count = 0; count <= 5; ++count)
            QVERIFY2(metricCounts.contains(count), qPrintable(QString::number(count)));
        // The kinds are judged against the day the test runs, so the demo needs cards whose times
        // count as today and as this year on that day.
        for (SortTimeKind kind : {SortTimeKind::Today, SortTimeKind::ThisYear, SortTimeKind::Earlier,
                                  SortTimeKind::Unparsable})
            QVERIFY2(sortTimes.count(kind), qPrintable(QString::number(int(kind))));
        QVERIFY(fullWidthPlus);
        QVERIFY(minusSign);
        QVERIFY(thousands);
        QVERIFY(valueless);
        QVERIFY(longTitle);
        QVERIFY(download);
        QVERIFY(report);
        QVERIFY(ai);
        QVERIFY(knowledge);
        QVERIFY(confirmed);
        QVERIFY(disabled);
        QVERIFY(inlineHtml);
        QVERIFY(detail);
        QVERIFY(generating);
    }

    // Every card that names a detail opens it, except the withdrawn one, whose
    // failure carries the server's message and request id.
    void demoDetailsRead()
    {
        QVERIFY(load("demo.json"));
        QSet<QString> failed;
        QSet<qsizetype> actionCounts;
        int html = 0, markdown = 0, withMetrics = 0, read = 0;
        for (const FeedItem &item : demoListCards()) {
            // A card without a detail endpoint has nothing to open; a blank one counts as none.
            if (item.detail.endpoint.trimmed().isEmpty())
                continue;
            const ScenarioOutcome<FeedDetail> outcome =
                QCoro::waitFor(scenarioOutcomeOf(m_repository.fetchFeedDetail(FeedDetailRequest::fromItem(item))));
            if (const std::optional<ScenarioFailure> &error = outcome.failure) {
                failed.insert(item.objectId);
                QVERIFY2(item.objectId == kWithdrawnObjectId, qPrintable(item.objectId + QStringLiteral(": ") + error->message));
                QVERIFY(!error->message.isEmpty());
                // kDetailFailed is the repository's own text for a failure without a usable
                // message. A different text shows that the server's message came through.
                QVERIFY(error->message != FeedRepository::kDetailFailed);
                QVERIFY(!error->requestId.isEmpty());
                QVERIFY(error->resultCode.has_value());
                continue;
            }
            const FeedDetail &detail = *outcome.value;
            ++read;
            // Each flag adds 0 or 1, so the counters give the number of details that have such
            // content. A detail with both HTML and Markdown raises both.
            html += detail.hasHtml();
            markdown += detail.hasMarkdown();
            withMetrics += !detail.metrics.isEmpty();
            actionCounts.insert(detail.actions.size());
            QVERIFY(!detail.title.isEmpty());
        }
        // The check in the loop only forbids other cards to fail. This one also demands that the
        // withdrawn card was met and did fail: had it opened, the set would be empty.
        QCOMPARE(failed, QSet<QString>{kWithdrawnObjectId});
        QVERIFY(read > 0);
        QVERIFY(html > 0);
        QVERIFY(markdown > 0);
        QVERIFY(withMetrics > 0);
        for (qsizetype count = 1; count <= 5; ++count)
            QVERIFY2(actionCounts.contains(count), qPrintable(QString::number(count)));
    }

    // The first tab ends with one aggregate card of each of the six rich
    // kinds; each reads through its card's reader with real content, sits in a
    // special row, and every report its taps open exists.
    void demoAggregateCardsOfEveryKind()
    {
        QVERIFY(load("demo.json"));
        const QList<FeedFilterTab> tabs = mustGet(m_repository.fetchFilterTabs(kScenarioCode));
        QVERIFY(!tabs.isEmpty());
        const FeedPage page = mustGet(m_repository.fetchFeedCards(kScenarioCode, tabs.first().requestValue));
        QVERIFY(page.items.size() > 6);
        // The last six cards of the page: with ten cards, mid(4) returns those at 4 to 9. The size
        // check above requires more than six, so ordinary agent cards have to stand before them.
        const QList<FeedItem> aggregates = page.items.mid(page.items.size() - 6);

        int special = 0;
        // Counts the rows that carry a special kind and compares them with all cards of the page,
        // not only the six, so a card that ended up in an ordinary row makes the count fall short.
        for (const FeedListRow &row : FeedListRowModel::buildRows(page.items, 2))
            special += row.specialKind ? 1 : 0;
        QCOMPARE(special, int(page.items.size()));

        QSet<int> kinds;
        QList<FeedItemActionContext> taps;
        // A failing QVERIFY returns from the lambda only, so a missing tap is recorded as a
        // failure and not appended, while the loop goes on to the other cards.
        const auto tap = [&taps](const std::optional<FeedItemActionContext> &context) {
            QVERIFY(context);
            taps.append(*context);
        };
        for (const FeedItem &item : aggregates) {
            const std::optional<SpecialFeedItemKind> kind = specialFeedItemKindFor(item);
            QVERIFY2(kind, qPrintable(item.feedItemId));
            // Six cards and, after the loop, six kinds: this works out only if no two of them have
            // the same kind.
            kinds.insert(int(*kind));
            QCOMPARE(item.detailStockCode(), kScenarioCode);
            switch (*kind) {
            case SpecialFeedItemKind::MarketValueManagement: {
                const auto data = MarketValueDailyBriefData::fromFeedItem(item);
                QCOMPARE(data.historyPages.size(), 2);
                QVERIFY(data.suggestions.size() > 3);
                // The text says that there is no market value report yet. The card must not read
                // as that, since it would then have no real conclusion to show.
                QVERIFY(data.coreConclusion != QStringLiteral("暂无市值分析报告。"));
                QVERIFY(!data.sourceText.isEmpty());
                tap(MarketValueBriefActions::latestTap(data, item));
                tap(MarketValueBriefActions::planTap(data, item));
                for (const MarketValueBriefHistoryItem &row : data.historyItems())
                    tap(MarketValueBriefActions::historyTap(row));
                break;
            }
            case SpecialFeedItemKind::ValueCommunicationWorkbench: {
                const auto data = ValueCommunicationWorkbenchData::fromFeedItem(item);
                QVERIFY(communicationSiteUri(data.site.url));
                QVERIFY(data.site.channels.size() > 3);
                QVERIFY(!data.narrativeFeedItemId.isEmpty());
                QVERIFY(data.materials.hasMultiplePages());
                QVERIFY(data.materials.filterOptions.size() > 1);
                for (const ValueCommunicationMaterial &material : data.materials.items)
                    tap(ValueCommunicationTaps::materialTap(item, material));
                break;
            }
            case SpecialFeedItemKind::DiagnosticLinkCompliance:
                QFAIL("the six appended cards are not diagnosis cards");
                break;
            // The remaining kinds share one data reader, and the variant decides which sections
            // must be filled. Investor relations is checked through its questions and materials,
            // the others through their daily report, and some of them have further sections of
            // their own.
            default: {
                const AgentWorkbenchVariant variant = agentWorkbenchVariantFor(*kind);
                const auto data = AgentWorkbenchData::fromFeedItem(item, variant);
                if (variant == AgentWorkbenchVariant::investorRelations) {
                    QVERIFY(data.investorQuestions.tabs.size() > 1);
                    QVERIFY(data.investorMaterials.hasMultiplePages());
                    for (const AgentWorkbenchListItem &row : data.investorMaterials.items)
                        tap(AgentWorkbenchTaps::outputItemTap(item, row));
                } else {
                    // Has to come before the tap below, which dereferences latest.
                    QVERIFY(data.dailyReport.latest);
                    QVERIFY(!data.dailyReport.items.isEmpty());
                    tap(AgentWorkbenchTaps::outputItemTap(item, *data.dailyReport.latest));
                }
                if (variant == AgentWorkbenchVariant::disclosureCompliance) {
                    QCOMPARE(data.dailyReport.title, QStringLiteral("监管动态"));
                    QVERIFY(!data.verifyResults.status.isEmpty());
                    QVERIFY(data.verifyResults.items.size() > 2);
                }
                if (variant == AgentWorkbenchVariant::sentimentMonitoring)
                    QVERIFY(data.sensitiveOpinions.items.size() > 2);
                if (variant == AgentWorkbenchVariant::intelligenceMining)
                    QVERIFY(data.intelligenceCenter.tabs.size() > 1);
                break;
            }
            }
        }
        QCOMPARE(kinds.size(), 6);

        QSet<QString> opened;
        for (const FeedItemActionContext &context : taps) {
            const std::optional<FeedReportActionRequest> report = context.reportRequest();
            QVERIFY2(report, qPrintable(context.item.feedItemId + u' ' + context.action.key));
            // Several taps may lead to the same report, so each report id is fetched once. The
            // final check wants at least three different ones.
            if (opened.contains(report->reportId))
                continue;
            opened.insert(report->reportId);
            const std::optional<ScenarioFailure> failure =
                QCoro::waitFor(scenarioFailureOf(m_reports.fetchReportDetail(report->reportId, report->agentId, report->stockCode)));
            QVERIFY2(!failure, qPrintable(report->reportId));
        }
        QVERIFY(opened.size() > 2);
    }

    // Every endpoint a demo card or detail names answers with success, except
    // the one the demo account may not run; every report and download the
    // actions name exists.
    void demoActionsAnswer()
    {
        QVERIFY(load("demo.json"));
        // Each entry pairs an action with its card, because the download and report requests are
        // built from both. Actions found in a detail are paired with the list card that opened it.
        QList<FeedItemActionContext> contexts;
        for (const FeedItem &item : demoListCards()) {
            for (const FeedItemAction &action : item.actionDescriptors)
                contexts.append({item, action});
            // The withdrawn card's detail is known to fail, and mustGet would turn that into a
            // test failure. Its own list actions were added before this point and are still
            // checked.
            if (item.detail.endpoint.trimmed().isEmpty() || item.objectId == kWithdrawnObjectId)
                continue;
            const FeedDetail detail = mustGet(m_repository.fetchFeedDetail(FeedDetailRequest::fromItem(item)));
            for (const FeedItemAction &action : detail.actions)
                contexts.append({item, action});
        }
        for (const FeedItem &item : demoAgentCards()) {
            for (const FeedItemAction &action : item.actionDescriptors)
                contexts.append({item, action});
        }

        QSet<QString> called;
        QSet<QString> failedEndpoints;
        QSet<QString> reportIds;
        for (const FeedItemActionContext &context : contexts) {
            const FeedItemAction &action = context.action;
            if (!action.endpoint.trimmed().isEmpty()) {
                // Two actions count as the same call only if endpoint, method and ext data all
                // agree. The same endpoint with other ext data is called again, since the server
                // may answer it differently.
                const QString key = action.endpoint + action.method + QString::fromStdString(action.ext.dump());
                if (called.contains(key))
                    continue;
                called.insert(key);
                const std::optional<ScenarioFailure> failure =
                    QCoro::waitFor(scenarioFailureOf(m_repository.executeFeedAction(action.endpoint, action.method, action.ext)));
                // A failure does not end the test at once. Its endpoint is collected for the
                // comparison at the end, and the message must be the server's own rather than the
                // repository's fallback text.
                if (failure) {
                    failedEndpoints.insert(action.endpoint);
                    QVERIFY(failure->message != FeedRepository::kActionFailed);
                    QVERIFY(!failure->message.isEmpty());
                }
            }
            if (const std::optional<FeedReportDownloadRequest> file = FeedReportDownloadRequest::from(action, context.item)) {
                const std::optional<ScenarioFailure> failure = QCoro::waitFor(scenarioFailureOf(m_reports.fetchReportDownloadLink(file->reportId)));
                QVERIFY2(!failure, qPrintable(file->reportId));
            }
            // An action with its own HTML shows it without asking for a report.
            if (!json::asString(action.ext, "verify_html").isEmpty())
                continue;
            if (const std::optional<FeedReportActionRequest> report = context.reportRequest()) {
                if (reportIds.contains(report->reportId))
                    continue;
                reportIds.insert(report->reportId);
                const std::optional<ScenarioFailure> failure = QCoro::waitFor(
                    scenarioFailureOf(m_reports.fetchReportDetail(report->reportId, report->agentId, report->stockCode)));
                QVERIFY2(!failure, qPrintable(report->reportId));
            }
        }
        // Equality covers both directions: an unexpected failure adds an endpoint to the set, and
        // a denied action that succeeded or was never reached leaves it empty.
        QCOMPARE(failedEndpoints, QSet<QString>{kDeniedActionEndpoint});
        QVERIFY(called.size() > 1);
        QVERIFY(reportIds.size() > 1);
    }

    void demoOverviewAndQuotes()
    {
        QVERIFY(load("demo.json"));
        const FeedOverviewData overview = mustGet(m_repository.fetchOverviewData(kScenarioCode, true));
        QVERIFY(overview.stats.size() > 1);
        QVERIFY(overview.urgentReminder.has_value());
        // The overview's parts are optional, and a part whose request fails is left empty, as
        // faultStateAsTextSucceeds shows. Both must be present here.
        QVERIFY(overview.aiEntryConfig.has_value());
        // The overview is not pieced together from failures.
        QCOMPARE(mustGet(m_repository.fetchOverviewStats(kScenarioCode)), overview.stats);

        const FeedMarketQuotes quotes = mustGet(m_repository.fetchMarketQuotes(kScenarioCode));
        QVERIFY(!quotes.indices.isEmpty());
        QVERIFY(!quotes.industries.isEmpty());
        // The comparables must include the requested stock itself, not only its peers.
        bool own = false;
        for (const FeedMarketQuote &quote : quotes.comparables)
            own |= quote.code == kScenarioCode;
        QVERIFY(own);
        // The array holds pointers, so the three lists are walked without being copied.
        for (const QList<FeedMarketQuote> *list : {&quotes.indices, &quotes.industries, &quotes.comparables}) {
            for (const FeedMarketQuote &quote : *list)
                QVERIFY2(quote.price > 0, qPrintable(quote.name));
        }
    }

    // The first column is a key that faultFailures() maps to a repository call, the others are the
    // message and the request id the caller must see. A row with a new key needs a branch there,
    // as an unknown key ends in the last else and is run as the action case.
    void faultFailures_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("requestId");
        QTest::newRow("state as text \"0\"") << "filterTabs" << "筛选配置维护中，请稍后再试" << "";
        // With a blank or missing server message, the user gets the text of the operation that
        // failed, so these rows expect a different constant for each call.
        QTest::newRow("blank msg") << "urgent" << FeedRepository::kUrgentReminderFailed << "";
        QTest::newRow("no msg, state as text") << "quotes" << FeedRepository::kMarketQuotesFailed << "";
        // A page that is not JSON is what a failing gateway sends: a network failure to the client.
        QTest::newRow("body not JSON") << "aiEntry" << HttpUtils::kNetworkErrorMessage << "";
        // The body parses, so this is a format failure and not the network failure expected for a
        // body that is not JSON.
        QTest::newRow("detail JSON but not an object") << "detailArray" << HttpUtils::kBadFormatMessage << "";
        // One card with a schema the client does not know fails the whole list; it is not silently
        // dropped.
        QTest::newRow("card of an unknown schema") << "strategy" << FeedRepository::kCardSchemaUnsupported << "";
        QTest::newRow("push-log page of a foreign schema")
            << "pushLogs" << FeedRepository::kPushLogsLabel + QStringLiteral("协议版本不受支持") << "";
        // The message and the request id are handled separately: the blank message is replaced by
        // the fallback text, while the id the server sent is kept.
        QTest::newRow("detail, blank msg") << "detailBlank" << FeedRepository::kDetailFailed << "req-fault-blank";
        QTest::newRow("action, blank msg") << "actionBlank" << FeedRepository::kActionFailed << "";
    }

    void faultFailures()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        QFETCH(QString, requestId);
        QVERIFY(load("feed_faults.json"));
        FeedRepository &r = m_repository;
        std::optional<ScenarioFailure> failure;
        if (operation == u"filterTabs") {
            failure = QCoro::waitFor(scenarioFailureOf(r.fetchFilterTabs(kScenarioCode)));
        } else if (operation == u"urgent") {
            failure = QCoro::waitFor(scenarioFailureOf(r.fetchUrgentReminder(kScenarioCode)));
        } else if (operation == u"quotes") {
            failure = QCoro::waitFor(scenarioFailureOf(r.fetchMarketQuotes(kScenarioCode)));
        } else if (operation == u"aiEntry") {
            failure = QCoro::waitFor(scenarioFailureOf(r.fetchAiEntryConfig(kScenarioCode)));
        } else if (operation == u"strategy") {
            failure = QCoro::waitFor(scenarioFailureOf(r.fetchResearchFeed(kScenarioCode, 1, 0)));
        } else if (operation == u"pushLogs") {
            failure = QCoro::waitFor(scenarioFailureOf(r.fetchPushLogs(kScenarioCode, 1, {}, {}, {})));
        } else {
            // The card that names the failing detail and action.
            const QList<FeedItem> cards = mustGet(r.fetchResearchFeed(kScenarioCode, 1, 1)).items;
            // The detailBlank and actionBlank rows use the same card, "pl-blank"; which of its two
            // endpoints is called is decided by the "detail" prefix below.
            const QString objectId = operation == u"detailArray" ? QStringLiteral("pl-array") : QStringLiteral("pl-blank");
            const auto card = std::find_if(cards.begin(), cards.end(),
                                           [&](const FeedItem &item) { return item.objectId == objectId; });
            QVERIFY(card != cards.end());
            if (operation.startsWith(u"detail")) {
                failure = QCoro::waitFor(scenarioFailureOf(r.fetchFeedDetail(FeedDetailRequest::fromItem(*card))));
            } else {
                // Makes sure that first() has an element to return, and that the action called is
                // the one the scenario means.
                QCOMPARE(card->actionDescriptors.size(), 1);
                const FeedItemAction &action = card->actionDescriptors.first();
                failure = QCoro::waitFor(scenarioFailureOf(r.executeFeedAction(action.endpoint, action.method, action.ext)));
            }
        }
        // Fails if the call succeeded, and guards the two dereferences that follow.
        QVERIFY(failure);
        QCOMPARE(failure->message, message);
        QCOMPARE(failure->requestId, requestId);
    }

    // The shared success test takes a code given as text.
    void faultStateAsTextSucceeds()
    {
        QVERIFY(load("feed_faults.json"));
        const QList<FeedOverviewStat> stats = mustGet(m_repository.fetchOverviewStats(kScenarioCode));
        QCOMPARE(stats.size(), 2);
        QCOMPARE(stats[0].label, QStringLiteral("今日推送"));
        QCOMPARE(mustGet(m_repository.fetchFeedCards(kScenarioCode, QString())).items.size(), 1);
        // Only the reminder and the AI entry fail: the overview still comes.
        const FeedOverviewData overview = mustGet(m_repository.fetchOverviewData(kScenarioCode, true));
        QCOMPARE(overview.stats, stats);
        QVERIFY(!overview.urgentReminder);
        QVERIFY(!overview.aiEntryConfig);
    }

    // Details and actions that name another host are refused before anything
    // is sent, in both spellings.
    void faultForeignEndpointsSendNothing()
    {
        QVERIFY(load("feed_faults.json"));
        const QList<FeedItem> cards = mustGet(m_repository.fetchResearchFeed(kScenarioCode, 1, 1)).items;
        // The list request that fetched the cards is in the log by now. Clearing it here lets the
        // last check demand an empty log, so that a single request sent for a refused endpoint
        // shows up.
        m_platform.clearRequests();
        // Picks out the endpoints on the other host; the cards of the list that name the
        // platform's own paths are left alone.
        const auto foreign = [](const QString &endpoint) { return endpoint.contains(u"elsewhere.example"); };
        QSet<QString> refusedDetails;
        QSet<QString> refusedActions;
        for (const FeedItem &item : cards) {
            if (foreign(item.detail.endpoint)) {
                const std::optional<ScenarioFailure> failure =
                    QCoro::waitFor(scenarioFailureOf(m_repository.fetchFeedDetail(FeedDetailRequest::fromItem(item))));
                QVERIFY(failure);
                QCOMPARE(failure->message, HttpUtils::kInvalidEndpointMessage);
                refusedDetails.insert(item.detail.endpoint);
            }
            for (const FeedItemAction &action : item.actionDescriptors) {
                if (!foreign(action.endpoint))
                    continue;
                const std::optional<ScenarioFailure> failure = QCoro::waitFor(
                    scenarioFailureOf(m_repository.executeFeedAction(action.endpoint, action.method, action.ext)));
                QVERIFY(failure);
                QCOMPARE(failure->message, HttpUtils::kInvalidEndpointMessage);
                refusedActions.insert(action.endpoint);
            }
        }
        // One spelling is a full address, the other starts with "//" and has no scheme, so it
        // could be mistaken for a path on the API host. Comparing both sets shows that each
        // spelling was met and refused, for details as well as for actions.
        const QSet<QString> spellings{"https://elsewhere.example/x", "//elsewhere.example/x"};
        QCOMPARE(refusedDetails, spellings);
        QCOMPARE(refusedActions, spellings);
        QVERIFY(m_platform.requests().isEmpty());
    }

    // A detail that never answers ends in the client's time-out, which closes
    // the connection.
    void faultHangingDetailTimesOut()
    {
        QVERIFY(load("feed_faults.json"));
        // A repository of its own, so the 200 ms limit does not reach the shared one. The list
        // request in the next line runs under the same limit and has to be answered within it.
        FeedRepository repository(std::make_shared<FeedService>(withTimeout(std::chrono::milliseconds{200})));
        const QList<FeedItem> cards = mustGet(repository.fetchResearchFeed(kScenarioCode, 1, 1)).items;
        const auto card = std::find_if(cards.begin(), cards.end(),
                                       [](const FeedItem &item) { return item.objectId == u"pl-hang"; });
        QVERIFY(card != cards.end());
        // Taken before the request, so that only the increase counts and connections aborted
        // earlier do not matter.
        const int aborted = m_platform.abortedConnections();
        const std::optional<ScenarioFailure> failure =
            QCoro::waitFor(scenarioFailureOf(repository.fetchFeedDetail(FeedDetailRequest::fromItem(*card))));
        QVERIFY(failure);
        QCOMPARE(failure->message, HttpUtils::kTimeoutMessage);
        // Exactly one detail request: a time-out must not make the client send the request again.
        QCOMPARE(m_platform.requestsTo(QStringLiteral("/api/v2/feed/detail")).size(), 1);
        // The platform learns of the closed connection through its own event, possibly after the
        // client has reported the time-out. QTRY_COMPARE keeps the event loop running until the
        // number is reached or its waiting time is over; a plain QCOMPARE could look too early.
        QTRY_COMPARE(m_platform.abortedConnections(), aborted + 1);
    }
};

// The class with Q_OBJECT stands in a .cpp file, so the generated .moc file is included at the
// end, where the class is already complete. Qt Test finds the private slots by name through that
// meta-object.
TVR_TEST_MAIN(TstFeedScenarios)
#include "tst_feed_scenarios.moc"
