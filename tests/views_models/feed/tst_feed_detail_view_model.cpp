/*
 * Exercises the feed detail page's logic in two layers. The first tests call
 * FeedDetailPresentation directly with hand-built details, metrics and actions. The later ones
 * drive a real FeedDetailViewModel over a real repository and service, with scripted requests in
 * place of the network. There a test starts a load, waits for the request to arrive, answers it
 * with JSON and then checks the view model's state. Actions that get through end in a callback
 * that records them, so a test can tell whether a button ran, was held for confirmation or was
 * dropped. The scripted requests and the record are shared members, so each new view model starts
 * by resetting them.
 */
#include "data/repositories/feed_repository.h"
#include "data/scripted_requests.h"
#include "data/services/feed_service.h"
#include "support/test_main.h"
#include "views_models/feed/feed_action_confirmation.h"
#include "views_models/feed/feed_detail_action_list_model.h"
#include "views_models/feed/feed_detail_metric_list_model.h"
#include "views_models/feed/feed_detail_presentation.h"
#include "views_models/feed/feed_detail_view_model.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTimeZone>
#include <QtTest>

using namespace tvr;

namespace {

const QString kDetailPath = QStringLiteral("/api/v2/feed/detail");

// The ids here are what a load should send on: loadShowsTheDetail looks for "pl-1" in the
// request's object_id parameter.
FeedDetailRequest detailRequest()
{
    FeedDetailRequest request;
    request.feedItemId = QStringLiteral("fi-1");
    request.objectId = QStringLiteral("pl-1");
    request.objectType = QStringLiteral("market_alert");
    request.stockCode = QStringLiteral("600519");
    return request;
}

// Builds one entry of the reply's action_descriptors. The label is the key with "L-" in front, so
// "confirm" shows as "L-confirm" and a test can tell label from key in the dialog texts. No
// "enabled" entry is written; actions built without it still run in the tests below, and actions()
// adds it to cover both cases.
Json descriptor(const char *key, const char *kind, bool confirm = false, Json ext = Json::object())
{
    return Json{{"key", key}, {"label", std::string("L-") + key}, {"kind", kind}, {"confirm", confirm}, {"ext", ext}};
}

// A successful reply: state 1 with data, where the failure tests use state 0 with a msg. The
// second metric has neither label nor display value on purpose, so that a loaded view model has
// one metric to leave out.
Json detailReply(Json descriptors = Json::array())
{
    return Json{{"state", 1},
                {"data",
                 {{"title", "股价异动"},
                  {"card_type", "二级预警"},
                  {"sort_time", "2024-05-01 09:30:00"},
                  {"html", "<p>正文</p>"},
                  {"metrics", Json::array({Json{{"key", "a"}, {"label", "涨幅"}, {"display_value", "5%"}},
                                           Json{{"key", "b"}, {"label", ""}, {"display_value", ""}}})},
                  {"action_descriptors", std::move(descriptors)}}}};
}

// The default value is a JSON null, which stands for a metric without a value. The key is fixed
// because no test reads it.
FeedItemMetric detailMetric(const QString &label, const QString &display, Json value = nullptr)
{
    FeedItemMetric m;
    m.key = QStringLiteral("k");
    m.label = label;
    m.displayValue = display;
    m.value = std::move(value);
    return m;
}

// The label repeats the key, since the presentation tests depend only on kind, enabled and ext.
FeedItemAction detailAction(const QString &key, const QString &kind, bool enabled = true)
{
    FeedItemAction a;
    a.key = key;
    a.label = key;
    a.kind = kind;
    a.enabled = enabled;
    return a;
}

} // namespace

// Qt Test runs the private slots on one object in the order they are declared. A slot with a
// matching _data function runs once for each row, and QFETCH reads a column by the name and type
// it was added with, so the two must be changed together.
class TstFeedDetailViewModel : public QObject
{
    Q_OBJECT

    struct Handled
    {
        // What reached the action callback: the action's key, and the title of the detail passed
        // along with it, which shows that the loaded detail is handed over and not an empty one.
        QString key;
        QString detailTitle;
    };

    // Replaced by each makeViewModel() call, so its counts start again from zero and refer only to
    // the newest view model.
    std::unique_ptr<testing::ScriptedRequests> m_requests;
    QList<Handled> m_handled;

    // Wires a view model to fresh scripted requests, without starting a load. The record is
    // cleared here because the test object lives through all rows, and entries from an earlier row
    // would upset the size checks. The callback captures this, which outlives the view models the
    // tests hold as locals.
    std::unique_ptr<FeedDetailViewModel> makeViewModel()
    {
        m_requests = std::make_unique<testing::ScriptedRequests>();
        m_handled.clear();
        FeedDetailViewModel::Setup setup;
        setup.repository = std::make_shared<FeedRepository>(std::make_shared<FeedService>(m_requests->function()));
        setup.request = detailRequest();
        setup.onAction = [this](const FeedItemAction &action, const FeedDetail &detail) {
            m_handled.append({action.key, detail.title});
        };
        return std::make_unique<FeedDetailViewModel>(std::move(setup));
    }

    // A view model with a loaded detail carrying `descriptors`.
    std::unique_ptr<FeedDetailViewModel> loaded(Json descriptors)
    {
        auto viewModel = makeViewModel();
        viewModel->reload();
        // The QTRY macros leave the enclosing function with a plain return on failure, which does
        // not compile in a function that returns a pointer. The lambda gives them a void function
        // to return from. A failure is still recorded, but only the lambda ends, and loaded()
        // carries on with the next line.
        [&] { QTRY_COMPARE(m_requests->count(), 1); }();
        m_requests->replyLast(detailReply(std::move(descriptors)));
        [&] { QTRY_VERIFY(viewModel->hasDetail()); }();
        return viewModel;
    }

private slots:
    void appBarTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cardType");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("expected");
        QTest::newRow("title first") << " 标题 " << "类型" << "分类" << "标题";
        // Blank means blank after trimming: two spaces count as no title, and the card type that
        // takes over is shown without its own padding.
        QTest::newRow("blank title: card type") << "  " << " 类型 " << "分类" << "类型";
        QTest::newRow("then category") << "" << "" << "分类" << "分类";
        QTest::newRow("all blank") << " " << "" << "" << "信息流详情";
    }
    void appBarTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, cardType);
        QFETCH(QString, category);
        QFETCH(QString, expected);
        FeedDetail detail;
        detail.title = title;
        detail.cardType = cardType;
        detail.category = category;
        QCOMPARE(FeedDetailPresentation::appBarTitle(detail), expected);
        // With no detail at all the title is the same fixed text as for a detail whose three
        // fields are blank.
        QCOMPARE(FeedDetailPresentation::appBarTitle(std::nullopt), QStringLiteral("信息流详情"));
    }

    void hasOverview()
    {
        QVERIFY(!FeedDetailPresentation::hasOverview(std::nullopt));
        FeedDetail empty;
        empty.title = QStringLiteral("  ");
        QVERIFY(!FeedDetailPresentation::hasOverview(empty));
        FeedDetail withMetric;
        // This metric has no label, display value or value, so isMetricVisible() would reject it,
        // as the "nothing" row of metrics_data shows. The overview still counts as present,
        // because the test for it does not look at visibility.
        withMetric.metrics = {detailMetric({}, {})};
        QVERIFY(FeedDetailPresentation::hasOverview(withMetric));
        FeedDetail withSummary;
        withSummary.summary = QStringLiteral("摘要");
        QVERIFY(FeedDetailPresentation::hasOverview(withSummary));
    }

    void timeOrPeriod_data()
    {
        QTest::addColumn<QString>("sortTime");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("expected");
        QTest::newRow("space separated") << "2024-05-01 09:30:00" << "{}" << "2024-05-01 09:30";
        QTest::newRow("ISO with T") << " 2024-05-01T09:30:59 " << "{}" << "2024-05-01 09:30";
        // The expected text is computed in the machine's own time zone, so the row holds wherever
        // the test runs. Times without a zone designator, as in the two rows above, keep their
        // hour and minute and only lose the seconds.
        const QString utc = QDateTime(QDate(2024, 5, 1), QTime(9, 30), QTimeZone::utc())
                                .toLocalTime()
                                .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        QTest::newRow("zone designator to local") << "2024-05-01T09:30:00Z" << "{}" << utc;
        // Text that does not parse as a time is cut to 16 characters, the length of "2024-05-01
        // 09:30". The 20 characters here lose "l-xx"; the four characters of the next row are
        // short enough to stay whole.
        QTest::newRow("unreadable, 20 characters") << "not-a-date-at-all-xx" << "{}" << "not-a-date-at-al";
        QTest::newRow("unreadable, short") << "明天上午" << "{}" << "明天上午";
        QTest::newRow("period") << "" << R"({"period":"2024Q1"})" << "2024Q1";
        // A blank sort time falls through to the period entries in ext. time_period is there but
        // blank, so it is skipped, and display_period wins over cycle: "H1", not "Y".
        QTest::newRow("first non-blank entry") << " " << R"({"time_period":" ","display_period":"H1","cycle":"Y"})"
                                               << "H1";
        // A number is accepted as a period and turned into text.
        QTest::newRow("numeric cycle") << "" << R"({"cycle":2024})" << "2024";
        QTest::newRow("nothing") << "" << "{}" << "";
    }
    void timeOrPeriod()
    {
        QFETCH(QString, sortTime);
        QFETCH(QString, ext);
        QFETCH(QString, expected);
        FeedDetail detail;
        detail.sortTime = sortTime;
        detail.ext = Json::parse(ext.toStdString());
        QCOMPARE(FeedDetailPresentation::cardTimeOrPeriod(detail), expected);
    }

    // The value column holds JSON source, so one string column can carry a number (5.2), a quoted
    // string or null. The text comes from the display value, then the value, then "--". A label
    // alone is enough to make a metric visible, and its text is then "--".
    void metrics_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("text");
        QTest::newRow("display value wins") << "涨幅" << "5%" << "5" << true << "5%";
        QTest::newRow("value as text") << "涨幅" << "" << "5.2" << true << "5.2";
        QTest::newRow("text value unquoted") << "" << "" << R"("高")" << true << "高";
        QTest::newRow("label only") << "涨幅" << "" << "null" << true << "--";
        QTest::newRow("nothing") << "" << "" << "null" << false << "--";
    }
    void metrics()
    {
        QFETCH(QString, label);
        QFETCH(QString, display);
        QFETCH(QString, value);
        QFETCH(bool, visible);
        QFETCH(QString, text);
        const FeedItemMetric m = detailMetric(label, display, Json::parse(value.toStdString()));
        QCOMPARE(FeedDetailPresentation::isMetricVisible(m), visible);
        QCOMPARE(FeedDetailPresentation::metricValueText(m), text);
    }

    // The column count follows the metric count but stops at two, so three metrics wrap onto a
    // second row.
    void metricColumns()
    {
        QCOMPARE(FeedDetailPresentation::metricColumns(1), 1);
        QCOMPARE(FeedDetailPresentation::metricColumns(2), 2);
        QCOMPARE(FeedDetailPresentation::metricColumns(3), 2);
    }

    void runnable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("runnable");
        // The empty kind belongs to the runnable ones. The match is exact, with neither case
        // folding nor trimming, which is why "AI" and " ai" are refused in the rows below.
        for (const char *kind : {"", "navigate", "ai", "download", "export", "command", "copy"})
            QTest::newRow(kind) << QString::fromLatin1(kind) << true << true;
        QTest::newRow("share") << "share" << true << false;
        QTest::newRow("capitals") << "AI" << true << false;
        QTest::newRow("padded") << " ai" << true << false;
        QTest::newRow("disabled") << "ai" << false << false;
    }
    void runnable()
    {
        QFETCH(QString, kind);
        QFETCH(bool, enabled);
        QFETCH(bool, runnable);
        QCOMPARE(FeedDetailPresentation::isRunnable(detailAction(QStringLiteral("k"), kind, enabled)), runnable);
    }

    void copyText_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("expected");
        QTest::newRow("content first") << R"({"text":"t","content":"c"})" << "c";
        QTest::newRow("text") << R"({"text":"t"})" << "t";
        // A null content is passed over as if the entry were absent, but an empty string counts as
        // present: the next row copies "" and does not fall back to the JSON of the map.
        QTest::newRow("null content is missing") << R"({"content":null,"text":"t"})" << "t";
        QTest::newRow("empty text copied as is") << R"({"text":""})" << "";
        QTest::newRow("neither: the map as JSON") << R"({"id":"pl-1","n":2})" << R"({"id":"pl-1","n":2})";
        QTest::newRow("empty map") << "{}" << "{}";
    }
    void copyText()
    {
        QFETCH(QString, ext);
        QFETCH(QString, expected);
        FeedItemAction a = detailAction(QStringLiteral("copy"), QStringLiteral("copy"));
        a.ext = Json::parse(ext.toStdString());
        QCOMPARE(FeedDetailPresentation::copyText(a), expected);
    }

    void actionBar()
    {
        FeedItemAction ai = detailAction(QStringLiteral("ask_ai"), QStringLiteral("ai"));
        FeedItemAction other = detailAction(QStringLiteral("confirm"), QStringLiteral("command"));
        // The narrow 240 applies when the single action is of kind ai. Adding a command beside it
        // brings back the full 1180.
        QCOMPARE(FeedDetailPresentation::actionBarMaxWidth({ai}), 240);
        QCOMPARE(FeedDetailPresentation::actionBarMaxWidth({other}), 1180);
        QCOMPARE(FeedDetailPresentation::actionBarMaxWidth({ai, other}), 1180);
        QVERIFY(!FeedDetailPresentation::actionBarScrolls(3));
        QVERIFY(FeedDetailPresentation::actionBarScrolls(4));
    }

    // Heights reported one after another, starting from 320.
    void webViewHeight()
    {
        // The height carries over from step to step, so the order of the list matters: 345 is
        // ignored only because the height is already 330. An empty result from nextWebViewHeight()
        // means "keep the current height". The last two steps show the ceiling of 100000 and a NaN
        // report that changes nothing.
        double height = FeedDetailPresentation::kInitialWebViewHeight;
        const QList<std::pair<double, double>> steps{
            {100, 120}, // clamped, a shrink applies at once
            {330, 330}, // growth of 210
            {345, 330}, // growth of 15 is ignored
            {329.4, 330}, // rounds up to 330: no change
            {329, 329}, // a shrink of 1
            {200000, 100000},
            {qQNaN(), 100000},
        };
        for (const auto &[reported, expected] : steps) {
            if (const auto next = FeedDetailPresentation::nextWebViewHeight(height, reported))
                height = *next;
            QCOMPARE(height, expected);
        }
    }

    void loadShowsTheDetail()
    {
        auto viewModel = makeViewModel();
        QSignalSpy changes(viewModel.get(), &FeedDetailViewModel::stateChanged);
        viewModel->reload();
        // The loading state is set before reload() returns, so it can be checked without waiting.
        // The request itself may arrive later, hence the QTRY below.
        QVERIFY(viewModel->isLoading());
        QVERIFY(viewModel->showsLoading());
        viewModel->reload(); // a second load while one runs does nothing
        QTRY_COMPARE(m_requests->count(), 1);
        QCOMPARE(m_requests->last().path, kDetailPath);
        // The default "" makes a missing parameter fail the comparison.
        QCOMPARE(QString::fromStdString(m_requests->last().params.value("object_id", "")), QStringLiteral("pl-1"));
        m_requests->replyLast(detailReply(Json::array({descriptor("ask_ai", "ai")})));
        QTRY_VERIFY(viewModel->hasDetail());
        QVERIFY(!viewModel->isLoading());
        QCOMPARE(viewModel->bodyKind(), FeedDetailViewModel::HtmlBody);
        QCOMPARE(viewModel->appBarTitle(), QStringLiteral("股价异动"));
        QCOMPARE(viewModel->pillText(), QStringLiteral("二级预警"));
        QCOMPARE(viewModel->timeOrPeriod(), QStringLiteral("2024-05-01 09:30"));
        // The blank metric is not drawn; the one left fills the width.
        QCOMPARE(viewModel->metrics()->count(), 1);
        QCOMPARE(viewModel->metricColumns(), 1);
        QVERIFY(viewModel->hasActionBar());
        QCOMPARE(viewModel->actionBarMaxWidth(), 240);
        // Checked again at the end, when a request from the second reload() would have had time to
        // arrive.
        QCOMPARE(m_requests->count(), 1);
        // One signal for the start of the load and one for its end; the ignored second reload()
        // emits none.
        QCOMPARE(changes.size(), 2);
    }

    void failureKeepsMessageAndRequestIdAndRetries_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("requestId");
        QTest::newRow("server refusal")
            << R"({"state":0,"msg":"原文已被发布方删除","request_id":"req-7f3a"})" << "原文已被发布方删除" << "req-7f3a";
        QTest::newRow("no request id") << R"({"state":0,"msg":"内容不存在"})" << "内容不存在" << "";
    }
    void failureKeepsMessageAndRequestIdAndRetries()
    {
        QFETCH(QString, reply);
        QFETCH(QString, message);
        QFETCH(QString, requestId);
        auto viewModel = makeViewModel();
        viewModel->reload();
        QTRY_COMPARE(m_requests->count(), 1);
        m_requests->replyLast(Json::parse(reply.toStdString()));
        // Loading was already true when reload() returned, so this really waits for the reply and
        // cannot pass early.
        QTRY_VERIFY(!viewModel->isLoading());
        QVERIFY(viewModel->showsError());
        QCOMPARE(viewModel->errorMessage(), message);
        QCOMPARE(viewModel->requestId(), requestId);
        QCOMPARE(viewModel->bodyKind(), FeedDetailViewModel::NoBody);
        QVERIFY(!viewModel->hasActionBar());

        // A retry wipes the old message and request id at once, before the new reply, so a stale
        // error is not shown while loading.
        viewModel->reload();
        QVERIFY(viewModel->errorMessage().isEmpty());
        QVERIFY(viewModel->requestId().isEmpty());
        QTRY_COMPARE(m_requests->count(), 2);
        m_requests->replyLast(detailReply());
        QTRY_VERIFY(viewModel->hasDetail());
        QVERIFY(!viewModel->showsError());
    }

    void incompleteRequestFailsWithoutASend()
    {
        m_requests = std::make_unique<testing::ScriptedRequests>();
        FeedDetailViewModel::Setup setup;
        // setup.request is left default-constructed, so it names no item. The load must end in an
        // error with a message and with no request sent. No onAction is set, as no action is run.
        setup.repository = std::make_shared<FeedRepository>(std::make_shared<FeedService>(m_requests->function()));
        FeedDetailViewModel viewModel(std::move(setup));
        viewModel.reload();
        QTRY_VERIFY(viewModel.showsError());
        QVERIFY(!viewModel.errorMessage().isEmpty());
        QCOMPARE(m_requests->count(), 0);
    }

    void disposeDropsALateReply()
    {
        auto viewModel = makeViewModel();
        QSignalSpy changes(viewModel.get(), &FeedDetailViewModel::stateChanged);
        viewModel->reload();
        QTRY_COMPARE(m_requests->count(), 1);
        viewModel->dispose();
        m_requests->replyLast(detailReply());
        // Waits until the reply has been handed over, then runs pending events, so that the checks
        // below would catch a view model that still took it in.
        QTRY_COMPARE(m_requests->delivered(), 1);
        QCoreApplication::processEvents();
        QVERIFY(!viewModel->hasDetail());
        QCOMPARE(changes.size(), 1); // only the start of the load
        // A destroyed view model is not touched by its reply either.
        viewModel->reload();
        // Creating the second view model replaces m_requests, so the count of 1 below is the
        // second one's own request. It is destroyed with that request outstanding, and delivering
        // the reply must then do no harm.
        auto second = makeViewModel();
        second->reload();
        QTRY_COMPARE(m_requests->count(), 1);
        second.reset();
        m_requests->replyLast(detailReply());
        QTRY_COMPARE(m_requests->delivered(), 1);
    }

    void webViewHeightFollowsReportsForHtml()
    {
        auto viewModel = loaded(Json::array());
        QCOMPARE(viewModel->webViewHeight(), 320.0);
        viewModel->reportWebViewHeight(100);
        QCOMPARE(viewModel->webViewHeight(), 120.0);
        // 330 is a growth of 210 from 120 and is taken. 345 would add only 15, so the height stays
        // at 330.
        viewModel->reportWebViewHeight(330);
        viewModel->reportWebViewHeight(345);
        QCOMPARE(viewModel->webViewHeight(), 330.0);
    }

    // Which button runs, and what reaches the opener.
    void actions_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<bool>("closes");
        QTest::newRow("command") << "run" << "command" << true << true << false;
        QTest::newRow("empty kind") << "run" << "" << true << true << false;
        QTest::newRow("ai closes the page") << "ask_ai" << "ai" << true << true << true;
        QTest::newRow("AI in capitals") << "ask_ai" << "AI" << true << false << false;
        QTest::newRow("share") << "run" << "share" << true << false << false;
        QTest::newRow("disabled AI") << "ask_ai" << "ai" << false << false << false;
    }
    void actions()
    {
        QFETCH(QString, key);
        QFETCH(QString, kind);
        QFETCH(bool, enabled);
        QFETCH(bool, handled);
        QFETCH(bool, closes);
        // The temporary byte arrays live until the end of this statement, so both pointers stay
        // valid during the call.
        Json d = descriptor(key.toUtf8().constData(), kind.toUtf8().constData());
        d["enabled"] = enabled;
        auto viewModel = loaded(Json::array({d}));
        QCOMPARE(viewModel->actions()->data(viewModel->actions()->index(0), FeedDetailActionListModel::RunnableRole)
                     .toBool(),
                 handled);
        QSignalSpy closing(viewModel.get(), &FeedDetailViewModel::closeRequested);
        // Runs the event loop until the coroutine has finished, so the checks after it need no
        // QTRY.
        QCoro::waitFor(viewModel->runAction(0));
        QCOMPARE(m_handled.size(), handled ? 1 : 0);
        if (handled) {
            QCOMPARE(m_handled.first().key, key);
            QCOMPARE(m_handled.first().detailTitle, QStringLiteral("股价异动"));
        }
        QCOMPARE(closing.size(), closes ? 1 : 0);
    }

    void confirmationDecides_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("cancelled") << false;
        QTest::newRow("accepted") << true;
    }
    void confirmationDecides()
    {
        QFETCH(bool, accepted);
        auto viewModel = loaded(Json::array({descriptor("confirm", "command", true)}));
        QSignalSpy asked(viewModel->confirmation(), &FeedActionConfirmation::confirmRequested);
        // triggerAction() starts the action without waiting. Waiting on runAction() here would
        // block, since the action is held until the answer given further down.
        viewModel->triggerAction(0);
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(asked.first().at(1).toString(), QStringLiteral("确认L-confirm"));
        QCOMPARE(asked.first().at(2).toString(), QStringLiteral("确定要执行“L-confirm”吗？"));
        QVERIFY(m_handled.isEmpty());
        // The signal's first argument identifies the question and must be handed back with the
        // answer; the next two are its title and text.
        viewModel->confirmation()->answer(asked.first().at(0).toInt(), accepted);
        QTRY_COMPARE(m_handled.size(), accepted ? 1 : 0);
        // For a cancelled action the size is 0 from the start, so the QTRY above passes at once.
        // Running the pending events and comparing again catches a callback that arrives late, or
        // a second one after an acceptance.
        QCoreApplication::processEvents();
        QCOMPARE(m_handled.size(), accepted ? 1 : 0);
    }

    void disposeWhileAskingRunsNothing()
    {
        auto viewModel = loaded(Json::array({descriptor("confirm", "command", true)}));
        QSignalSpy asked(viewModel->confirmation(), &FeedActionConfirmation::confirmRequested);
        viewModel->triggerAction(0);
        QTRY_COMPARE(asked.size(), 1);
        // Disposing with the question still open must end the wait without running the action, as
        // if it had been cancelled.
        viewModel->dispose();
        QCoreApplication::processEvents();
        QVERIFY(m_handled.isEmpty());
    }

    void copyPutsTextOnTheClipboardThenHandsOn()
    {
        // The key is "share" but the kind is "copy": the kind decides what happens. The clipboard
        // is cleared first so that text left from before cannot satisfy the check. A copy action
        // still reaches the callback as well.
        auto viewModel = loaded(Json::array({descriptor("share", "copy", false, Json{{"text", "云岭酿造动态"}})}));
        QGuiApplication::clipboard()->clear();
        QCoro::waitFor(viewModel->runAction(0));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("云岭酿造动态"));
        QCOMPARE(m_handled.size(), 1);
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
TVR_TEST_MAIN(TstFeedDetailViewModel)
#include "tst_feed_detail_view_model.moc"
