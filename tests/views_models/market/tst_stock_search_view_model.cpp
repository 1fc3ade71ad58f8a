/*
 * Drives the stock search view model from typing to a switched company, with scripted replies in
 * place of a server. build() signs in a profile and puts a repository, a context and the view
 * model on top of the scripted requests. A test then plays the input field, waits for a request to
 * be recorded, answers it by hand and checks results, history, toasts or signals. Because replies
 * are sent by the test, they can arrive late or out of order. Preferences, sign-in and toasts are
 * shared by the whole process, so init() resets the sandbox first.
 */
#include "app/app_services.h"
#include "common/auth_manager.h"
#include "common/preferences.h"
#include "common/toast_controller.h"
#include "data/repositories/stock_repository.h"
#include "data/scripted_requests.h"
#include "support/session_sandbox.h"
#include "support/stock_search_replies.h"
#include "support/test_main.h"
#include "state/stock_context.h"
#include "views_models/market/stock_item_list_model.h"
#include "views_models/market/stock_search_view_model.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tvr;
using test::codes;
using test::searchReply;

namespace {

// Tests tell requests apart by path: one path counts searches, the other counts the binding call
// that a selection sends.
const QString kSearchPath = QStringLiteral("/other_new/user_sub_search");
const QString kSearchBindPath = QStringLiteral("/set_api/set_bind_company");
// A reply with state 1 is a success; the failure tests send state 0, with or without a msg.
const Json kSearchOk{{"state", 1}, {"msg", "ok"}};

} // namespace

// Qt Test runs the slots on one instance, so what a test leaves in the members would reach the
// next one without init() and cleanup().
class TstStockSearchViewModel : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    // Recorded calls wait here until a test answers them, by index or as the last one.
    std::unique_ptr<testing::ScriptedRequests> m_requests;
    // The view model holds a raw pointer to this context, so the context must outlive it.
    std::unique_ptr<StockContext> m_context;
    std::unique_ptr<StockSearchViewModel> m_vm;

    // Tests call this themselves because the profile matters to some of them, and
    // takesItsDataLayerFromTheServices wires its own view models instead.
    void build(const Json &profile = Json{{"user_type", 1}, {"stock_code", "600519"}})
    {
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), profile);
        auto repository = std::make_shared<StockRepository>(std::make_shared<StockService>(m_requests->function()));
        m_context = std::make_unique<StockContext>(
            repository, StockContext::Options{std::chrono::hours(1), [] { return QDateTime::currentDateTimeUtc(); }});
        // A 20 ms debounce is long enough to type twice inside it and far below the five seconds
        // the QTRY macros wait by default.
        m_vm = std::make_unique<StockSearchViewModel>(repository, m_context.get(), std::chrono::milliseconds(20));
    }

    // Finds the timer through the object tree. This relies on the debounce being the view model's
    // only QTimer child; with a second one, findChild could return either.
    QTimer *debounce() const { return m_vm->findChild<QTimer *>(); }

    // Runs a search for `text` through the field and answers it.
    void search(const QString &text, const Json &reply)
    {
        // The text must differ from what the field already holds, since repeating the same text
        // schedules nothing and the wait below would time out.
        m_vm->updateInput(text, false);
        // Reading the count after updateInput is still early enough: the request leaves from the
        // debounce timer, which cannot fire before the event loop runs.
        const qsizetype before = m_requests->countTo(kSearchPath);
        // When a QTRY check fails it returns from this helper only. The test is marked as failed,
        // but the caller carries on.
        QTRY_COMPARE(m_requests->countTo(kSearchPath), before + 1);
        m_requests->replyLast(reply);
        QTRY_VERIFY(!m_vm->isLoading());
    }

    // Chooses an item and answers the binding.
    bool select(const QString &code, const QString &name)
    {
        // The task runs up to its first wait as soon as it is called, so an accepted selection has
        // recorded its binding request before the next line reads the count.
        auto selecting = m_vm->selectStock(StockSearchItem{code, name});
        const qsizetype bind = m_requests->count() - 1;
        // A different path means the selection never got as far as binding, so there is nothing to
        // answer.
        if (m_requests->at(bind).path != kSearchBindPath)
            return false;
        // The reply has to be given before waitFor, which would otherwise block on a binding that
        // nobody answers.
        m_requests->reply(bind, kSearchOk);
        return QCoro::waitFor(std::move(selecting));
    }

private slots:
    void init()
    {
        m_sandbox.reset();
        m_requests = std::make_unique<testing::ScriptedRequests>();
    }

    void cleanup()
    {
        // Torn down from the user to the used: the view model points to the context, and the
        // context's repository sends through m_requests.
        m_vm.reset();
        m_context.reset();
        m_requests.reset();
    }

    // Built by a page: the services hand over the repository and the company;
    // starting loads the history once. Without services it refuses to search.
    void takesItsDataLayerFromTheServices()
    {
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), Json{{"stock_code", "600519"}});
        // The history is stored before the view model exists, so the test can tell when it is
        // read.
        Preferences::instance().setString(StockSearchViewModel::kHistoryKey,
                                          R"([{"stock_code":"000001","stock_name":"甲公司"}])");
        AppServices::Repositories repositories;
        repositories.stocks = std::make_shared<StockRepository>(std::make_shared<StockService>(m_requests->function()));
        AppServices services(repositories);
        StockSearchViewModel vm;
        QSignalSpy servicesChanged(&vm, &StockSearchViewModel::servicesChanged);
        vm.setServices(&services);
        QCOMPARE(servicesChanged.size(), 1);
        QCOMPARE(vm.stockContext(), services.stockContext());
        // Receiving the services does not load the history. That waits for componentComplete(),
        // which starts the view model the way QML does once its properties are set.
        QCOMPARE(vm.historyCount(), 0);
        vm.componentComplete();
        QVERIFY(vm.isStarted());
        // Loading is asynchronous, hence the wait, although isStarted() is already true.
        QTRY_COMPARE(vm.historyCount(), 1);

        const qsizetype before = m_requests->countTo(kSearchPath);
        vm.setSearchDebounceMs(1);
        vm.updateInput(QStringLiteral("甲"), false);
        QTRY_COMPARE(m_requests->countTo(kSearchPath), before + 1);
        m_requests->replyLast(searchReply({{"000001", "甲公司"}, {"000002", "乙"}}));
        QTRY_COMPARE(vm.resultCount(), 2);

        // This one gets no services. It starts normally, and only a search shows the failure
        // message; the unchanged request count below proves that nothing was sent.
        StockSearchViewModel orphan;
        orphan.start();
        orphan.setSearchDebounceMs(1);
        orphan.updateInput(QStringLiteral("甲"), false);
        QTRY_VERIFY(orphan.hasError());
        QCOMPARE(orphan.errorMessage(), QStringLiteral("搜索失败，请稍后重试"));
        QCOMPARE(m_requests->countTo(kSearchPath), before + 1);
    }

    void typingWithinTheDebounceSendsOneSearch()
    {
        build();
        const qsizetype before = m_requests->count();
        m_vm->updateInput(QStringLiteral("abc"), false);
        // Loading is shown from the first keystroke, while the debounce is still running and no
        // request exists yet.
        QVERIFY(m_vm->isLoading());
        // The second text restarts the wait, so only "abcd" is sent. Two requests here would mean
        // that the first timer was left running.
        m_vm->updateInput(QStringLiteral("abcd"), false);
        QTRY_COMPARE(m_requests->count(), before + 1);
        // The timer must be idle after firing; a repeating one would send the same search again.
        QVERIFY(!debounce()->isActive());
        QCOMPARE(m_requests->last().params.value("keywords", ""), "abcd");
        m_requests->replyLast(searchReply({{"000001", "甲"}}));
        QTRY_COMPARE(codes(m_vm->results()), QStringList{"000001"});
        QVERIFY(!m_vm->isLoading());
    }

    void moreCursorMovesNeitherNotifyNorRestart()
    {
        build();
        m_vm->updateInput(QStringLiteral("甲"), false);
        // The spy is created after the first call, so it counts only what the repeated text
        // causes.
        QSignalSpy changed(m_vm.get(), &StockSearchViewModel::changed);
        m_vm->updateInput(QStringLiteral("甲"), false);
        QCOMPARE(changed.size(), 0);
    }

    void nothingIsSentDuringAComposition()
    {
        build();
        const qsizetype before = m_requests->count();
        // The second argument says that an input method is still composing. Such text is stored
        // but neither scheduled nor, as the next check shows, sent by an explicit submit.
        m_vm->updateInput(QStringLiteral("zhong"), true);
        QVERIFY(!m_vm->isLoading());
        QVERIFY(!debounce()->isActive());
        QCoro::waitFor(m_vm->submitSearch());
        QCOMPARE(m_requests->count(), before);

        // Committing schedules the search, even when the committed text equals the last one seen.
        m_vm->updateInput(QStringLiteral("zhong"), false);
        // The text is the same as before and only the composing flag changed, so a comparison of
        // the text alone would miss this search.
        QVERIFY(m_vm->isLoading());
        QTRY_COMPARE(m_requests->count(), before + 1);
    }

    // Success and failure take different paths in the view model, and a stale reply has to be
    // ignored on both.
    void aLateReplyForAnOldQueryChangesNothing_data()
    {
        QTest::addColumn<bool>("oldFails");
        QTest::newRow("late success") << false;
        QTest::newRow("late failure") << true;
    }
    void aLateReplyForAnOldQueryChangesNothing()
    {
        QFETCH(bool, oldFails);
        build();
        m_vm->updateInput(QStringLiteral("abc"), false);
        QTRY_COMPARE(m_requests->countTo(kSearchPath), 1);
        // The index is kept so that this request can be answered after the newer one was sent.
        const qsizetype oldCall = m_requests->count() - 1;
        m_vm->updateInput(QStringLiteral("abcd"), false);
        QTRY_COMPARE(m_requests->countTo(kSearchPath), 2);
        const qsizetype newCall = m_requests->count() - 1;

        // Checking that nothing changed means little until the late reply has really arrived.
        // Waiting for the delivered count to rise makes sure of that.
        const int delivered = m_requests->delivered();
        m_requests->reply(oldCall, oldFails ? Json{{"state", 0}, {"msg", "旧的失败"}} : searchReply({{"1", "旧"}}));
        QTRY_COMPARE(m_requests->delivered(), delivered + 1);
        QVERIFY(m_vm->isLoading()); // still waiting for "abcd"
        QVERIFY(m_vm->results()->isEmpty());
        QVERIFY(!m_vm->hasError());

        m_requests->reply(newCall, searchReply({{"2", "新"}}));
        QTRY_COMPARE(codes(m_vm->results()), QStringList{"2"});
        QVERIFY(!m_vm->isLoading());
    }

    // The same text searched twice (debounce, then Enter): the first search's
    // late reply must not replace what the second one showed.
    void aLateReplyForAnOverriddenSearchOfTheSameTextChangesNothing()
    {
        build();
        m_vm->updateInput(QStringLiteral("abc"), false);
        QTRY_COMPARE(m_requests->countTo(kSearchPath), 1);
        const qsizetype oldCall = m_requests->count() - 1;
        auto submitted = m_vm->submitSearch();
        // No waiting is needed: submitSearch skips the debounce and has sent its request by the
        // time it returns.
        QCOMPARE(m_requests->countTo(kSearchPath), 2);
        const qsizetype newCall = m_requests->count() - 1;

        // The newer search is answered first, so the older reply finds finished results that it
        // could overwrite. Comparing query texts would not catch it, as both searches are for
        // "abc".
        m_requests->reply(newCall, searchReply({{"2", "新"}}));
        QCoro::waitFor(std::move(submitted));
        QCOMPARE(codes(m_vm->results()), QStringList{"2"});

        const int delivered = m_requests->delivered();
        // A failure is the harsher case: if it were accepted it would clear the results and show
        // an error.
        m_requests->reply(oldCall, Json{{"state", 0}, {"msg", "旧的失败"}});
        QTRY_COMPARE(m_requests->delivered(), delivered + 1);
        QCOMPARE(codes(m_vm->results()), QStringList{"2"});
        QVERIFY(!m_vm->hasError());
        QVERIFY(!m_vm->isLoading());
    }

    void searchFailures_data()
    {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("server message") << Json{{"state", 0}, {"msg", "搜索服务繁忙"}} << "搜索服务繁忙";
        // Without a msg in the reply, the fixed text 股票搜索失败 is shown.
        QTest::newRow("fallback") << Json{{"state", 0}} << "股票搜索失败";
    }
    void searchFailures()
    {
        QFETCH(Json, reply);
        build();
        // A successful search comes first, so there are results for the failed one to clear;
        // otherwise the check for an empty list would prove nothing.
        search(QStringLiteral("甲"), searchReply({{"1", "甲"}}));
        search(QStringLiteral("甲乙"), reply);
        QTEST(m_vm->errorMessage(), "message");
        QVERIFY(m_vm->results()->isEmpty());
        // Emptying the field clears results, error and loading at once.
        m_vm->clearText();
        QVERIFY(!m_vm->hasError());
        QVERIFY(!m_vm->isLoading());
    }

    // What the pages show below the field, through one search's life.
    void contentStateFollowsTheSearch()
    {
        using State = StockSearchViewModel::ContentState;
        build();
        // With no text and no history there is only the hint to show.
        QCOMPARE(m_vm->contentState(), State::Hint);
        m_vm->updateInput(QStringLiteral("甲"), false);
        QCOMPARE(m_vm->contentState(), State::Loading);
        QTRY_COMPARE(m_requests->countTo(kSearchPath), 1);
        // A successful reply without items is the Empty state and not an error.
        m_requests->replyLast(searchReply({}));
        QTRY_COMPARE(m_vm->contentState(), State::Empty);
        search(QStringLiteral("甲乙"), searchReply({{"1", "甲乙"}}));
        QCOMPARE(m_vm->contentState(), State::Results);
        QCOMPARE(m_vm->contentStateKey(), QStringLiteral("results"));
        search(QStringLiteral("甲乙丙"), Json{{"state", 0}, {"msg", "搜索服务繁忙"}});
        QCOMPARE(m_vm->contentState(), State::Error);
        QCOMPARE(m_vm->contentStateKey(), QStringLiteral("error"));
        m_vm->clearText();
        QCOMPARE(m_vm->contentState(), State::Hint);
        // The selection empties the field and adds the first history entry, so the same empty
        // field that showed Hint a moment ago now shows History.
        QVERIFY(select(QStringLiteral("000001"), QStringLiteral("公司1")));
        QCOMPARE(m_vm->contentState(), State::History);
    }

    void historyKeepsFiveNewestFirstOnePerCode()
    {
        build();
        // Six selections for a list of five: the oldest, 000001, drops off the end.
        for (int i = 1; i <= 6; ++i)
            QVERIFY(select(QStringLiteral("00000%1").arg(i), QStringLiteral("公司%1").arg(i)));
        QCOMPARE(codes(m_vm->history()), (QStringList{"000006", "000005", "000004", "000003", "000002"}));
        // Choosing a known code moves it to the front without adding a second entry: 6 5 4 3 2
        // becomes 4 6 5 3 2.
        QVERIFY(select(QStringLiteral("000004"), QStringLiteral("公司4")));
        QCOMPARE(codes(m_vm->history()), (QStringList{"000004", "000006", "000005", "000003", "000002"}));

        // Reads the saved text itself, so a change in the key names or the order shows up here.
        // Histories already saved on a device depend on this form.
        const Json stored = Json::parse(Preferences::instance().string(StockSearchViewModel::kHistoryKey)->toStdString());
        QCOMPARE(stored.size(), size_t(5));
        QCOMPARE(stored[0].dump(), R"({"stock_code":"000004","stock_name":"公司4"})");
        QVERIFY(m_vm->showHistory());
        QCOMPARE(m_context->stockCode(), QStringLiteral("000004"));

        // A new view model reads it back in stored order.
        StockSearchViewModel again(m_context->repository(), m_context.get());
        QCoro::waitFor(again.loadHistory());
        QCOMPARE(codes(again.history()), codes(m_vm->history()));

        QCoro::waitFor(m_vm->clearHistory());
        // Clearing removes the key altogether instead of storing an empty list.
        QVERIFY(!Preferences::instance().contains(StockSearchViewModel::kHistoryKey));
        QVERIFY(!m_vm->showHistory());
    }

    void aSuccessfulSelectionClearsTheField()
    {
        build();
        search(QStringLiteral("甲"), searchReply({{"000001", "甲公司(A)"}}));
        // Created after the search, so the count of one below belongs to the selection and not to
        // the typing.
        QSignalSpy text(m_vm.get(), &StockSearchViewModel::textChanged);
        QVERIFY(select(QStringLiteral("000001"), QStringLiteral("甲公司(A)")));
        QVERIFY(m_vm->text().isEmpty());
        QCOMPARE(text.size(), 1);
        QVERIFY(m_vm->results()->isEmpty());
        QVERIFY(m_vm->switchingCode().isEmpty());
        // The context drops the "(A)" from the name it was given.
        QCOMPARE(m_context->stockName(), QStringLiteral("甲公司"));
    }

    void storedHistory_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<bool>("kept");
        // The number 3 and the object without a code are skipped, while the entry with "code"
        // instead of "stock_code" is accepted, which leaves 1 and 2.
        QTest::newRow("entries that are not objects or empty are skipped")
            << R"([{"stock_code":"1","stock_name":"甲"},3,{"x":1},{"code":"2"}])" << QStringList{"1", "2"} << true;
        // Text that parses but is no list gives an empty history and is left in the preferences;
        // only text that cannot be parsed is removed.
        QTest::newRow("valid JSON but not a list stays") << R"({"stock_code":"1"})" << QStringList{} << true;
        QTest::newRow("invalid JSON is removed") << R"([{"stock_code":)" << QStringList{} << false;
    }
    void storedHistory()
    {
        QFETCH(QString, stored);
        build();
        // Stored after build(), which does not read the history; the explicit loadHistory() below
        // does.
        Preferences::instance().setString(StockSearchViewModel::kHistoryKey, stored);
        QCoro::waitFor(m_vm->loadHistory());
        QTEST(codes(m_vm->history()), "history");
        QTEST(Preferences::instance().contains(StockSearchViewModel::kHistoryKey), "kept");
    }

    void aSecondSelectionDuringASwitchDoesNothing()
    {
        build();
        // The first selection is left unanswered, which keeps the switch open while the second is
        // tried.
        auto first = m_vm->selectStock(StockSearchItem{"000001", "甲"});
        QCOMPARE(m_vm->switchingCode(), QStringLiteral("000001"));
        // The second one returns false without needing a reply, and the single binding request
        // shows that it stopped before sending.
        QVERIFY(!QCoro::waitFor(m_vm->selectStock(StockSearchItem{"000002", "乙"})));
        QCOMPARE(m_requests->countTo(kSearchBindPath), 1);
        m_requests->replyLast(kSearchOk);
        QVERIFY(QCoro::waitFor(std::move(first)));
    }

    void aBusyContextIsNotASuccess()
    {
        build();
        // Another caller (a push, the home screen) is switching.
        auto other = m_context->switchStock(StockSearchItem{"000009", "丙"});
        QSignalSpy toasts(&ToastController::instance(), &ToastController::toastShown);
        QSignalSpy switched(m_vm.get(), &StockSearchViewModel::switched);
        // The view model itself is idle, so its own check for a running switch does not stop this;
        // the refusal comes from the context. It must count neither as a success nor as an error,
        // hence no signal, no toast and no history entry.
        m_vm->choose(QStringLiteral("000001"), QStringLiteral("甲"));
        QTRY_VERIFY(m_vm->switchingCode().isEmpty());
        QCOMPARE(switched.size(), 0);
        QCOMPARE(toasts.size(), 0);
        QVERIFY(m_vm->history()->isEmpty());
        // The refused choice sent nothing, so the last request is still the other caller's
        // binding.
        m_requests->replyLast(kSearchOk);
        QCOMPARE(QCoro::waitFor(std::move(other)), StockContext::SwitchResult::Switched);
    }

    void pageChoiceOutcomes()
    {
        build();
        QSignalSpy toasts(&ToastController::instance(), &ToastController::toastShown);
        QSignalSpy switched(m_vm.get(), &StockSearchViewModel::switched);
        m_vm->choose(QStringLiteral("000001"), QStringLiteral("甲"));
        // A refusal by the server is reported twice, as a toast and as errorMessage, and switched
        // is not emitted.
        m_requests->replyLast(Json{{"state", 0}, {"msg", "该公司暂不支持"}});
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(m_vm->errorMessage(), QStringLiteral("该公司暂不支持"));
        QCOMPARE(switched.size(), 0);

        // The same company can be chosen again after a failure. The toast count stays at one, so a
        // successful switch shows none.
        m_vm->choose(QStringLiteral("000001"), QStringLiteral("甲"));
        m_requests->replyLast(kSearchOk);
        QTRY_COMPARE(switched.size(), 1);
        QCOMPARE(toasts.size(), 1);
    }

    void listedCompanyUsersGetAToastAndNoRequest()
    {
        // The user type is the text "2" here and a number in the default profile, so both forms
        // have to be understood.
        build(Json{{"user_type", "2"}, {"stock_code", "600519"}});
        const qsizetype before = m_requests->count();
        QSignalSpy toasts(&ToastController::instance(), &ToastController::toastShown);
        m_vm->choose(QStringLiteral("000001"), QStringLiteral("甲"));
        // Checked without waiting: the toast appears during choose() itself, as no request has to
        // come back first.
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(m_requests->count(), before);
    }
};

TVR_TEST_GUILESS_MAIN(TstStockSearchViewModel)
#include "tst_stock_search_view_model.moc"
