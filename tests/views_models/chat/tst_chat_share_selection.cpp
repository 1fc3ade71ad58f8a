/*
 * Checks how a question and its complete answer form one shareable pair, and how such pairs are
 * selected and sent as a recommendation. Messages are written as compact shape strings, which
 * shapedMessage and pair turn into the list a ChatFixture holds. A ChatShareSelection is attached
 * to the fixture's view and driven through its operations; the fixture's repository supplies the
 * prepared reply and records the requests. Results are read from the selection's state, its
 * signals and the toasts shown. Where timing matters, a reply is held back and released later, so
 * the selection can be watched in between.
 */
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views_models/chat/chat_share_selection.h"
#include "views_models/chat/chat_view_model_fixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using namespace tvr::testing;

namespace {

// A message written as "<role><complete?>:<question id>:<conversation id>",
// e.g. "q::7" (a question without id in conversation 7) or "a+:q1:-1" (a
// complete answer to q1 without conversation). A question id of "~" is none.
ChatMessage shapedMessage(const QString &shape, int row)
{
    // The three parts are read by index, so a shape has to contain both colons even when a part is
    // blank.
    const QStringList parts = shape.split(QLatin1Char(':'));
    ChatMessage m;
    m.id = QStringLiteral("m%1").arg(row);
    m.role = parts[0].startsWith(QLatin1Char('q')) ? ChatMessageRole::user : ChatMessageRole::assistant;
    m.isComplete = parts[0].endsWith(QLatin1Char('+'));
    // "~" leaves the id as a new message has it, which differs from a blank id such as "  ": that
    // one is set, and the grouping treats the two differently.
    if (parts[1] != QLatin1String("~"))
        m.questionId = parts[1];
    m.conversationId = parts[2].toLongLong();
    return m;
}

QList<ChatMessage> messages(const QStringList &shapes)
{
    QList<ChatMessage> list;
    for (int row = 0; row < shapes.size(); ++row)
        list.append(shapedMessage(shapes[row], row));
    return list;
}

// A complete pair of conversation 7: the question and its answer.
QStringList pair(const QString &questionId)
{
    // The question carries no '+', yet the pair counts: only the answer has to be complete. Both
    // messages yield the key "7:q1" for the id "q1".
    return {QStringLiteral("q:%1:7").arg(questionId), QStringLiteral("a+:%1:7").arg(questionId)};
}

} // namespace

class TstChatShareSelection : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and every data row. The toast controller is a
    // single shared instance, so toasts of one row would otherwise turn up in the comparison of
    // the next.
    void init() { ToastController::instance().reset(); }

    // The pair of every message of a short list, as keys ("" for none).
    void shareGroupForIndex_data()
    {
        QTest::addColumn<QStringList>("shapes");
        QTest::addColumn<QStringList>("keys");

        QTest::newRow("complete pair") << QStringList{"q:q1:7", "a+:q1:7"} << QStringList{"7:q1", "7:q1"};
        QTest::newRow("answer streaming") << QStringList{"q:q1:7", "a:q1:7"} << QStringList{"", ""};
        QTest::newRow("question without answer") << QStringList{"q:q1:7"} << QStringList{""};
        // A pair is a question followed by its answer; the same two messages in reverse order give
        // none.
        QTest::newRow("answer first") << QStringList{"a+:q1:7", "q:q1:7"} << QStringList{"", ""};
        QTest::newRow("two questions") << QStringList{"q:q1:7", "q:q2:7"} << QStringList{"", ""};
        QTest::newRow("question id from the question") << QStringList{"q:q9:7", "a+:~:7"}
                                                       << QStringList{"7:q9", "7:q9"};
        // The answer's id is preferred, and the question's only fills in when the answer has none;
        // here "q1" beats "q9".
        QTest::newRow("answer's question id wins") << QStringList{"q:q9:7", "a+:q1:7"} << QStringList{"7:q1", "7:q1"};
        // The two spaces are an id that is present, so the question's "q9" does not step in;
        // trimmed it is empty, and no pair results.
        QTest::newRow("blank answer id is not replaced") << QStringList{"q:q9:7", "a+:  :7"} << QStringList{"", ""};
        QTest::newRow("ids trimmed") << QStringList{"q: q1 :7", "a+:~:7"} << QStringList{"7:q1", "7:q1"};
        QTest::newRow("no question id anywhere") << QStringList{"q:~:7", "a+:~:7"} << QStringList{"", ""};
        QTest::newRow("conversation id from the question") << QStringList{"q:q1:7", "a+:q1:-1"}
                                                           << QStringList{"7:q1", "7:q1"};
        QTest::newRow("answer's conversation id wins") << QStringList{"q:q1:3", "a+:q1:7"}
                                                       << QStringList{"7:q1", "7:q1"};
        // -1 stands for no conversation and 0 is a real one, so a check for a non-zero id would
        // lose this pair.
        QTest::newRow("conversation zero counts") << QStringList{"q:q1:0", "a+:q1:-1"} << QStringList{"0:q1", "0:q1"};
        QTest::newRow("no conversation id anywhere") << QStringList{"q:q1:-1", "a+:q1:-1"} << QStringList{"", ""};
        QTest::newRow("pairs then a streaming one") << (pair("q1") + pair("q2") + QStringList{"q:q3:7", "a:~:7"})
                                                    << QStringList{"7:q1", "7:q1", "7:q2", "7:q2", "", ""};
    }
    void shareGroupForIndex()
    {
        QFETCH(QStringList, shapes);
        QFETCH(QStringList, keys);
        const QList<ChatMessage> list = messages(shapes);
        QStringList actual;
        for (int row = 0; row < list.size(); ++row) {
            // The qualification is needed: the test slot of the same name hides the free function
            // inside the class.
            const auto group = tvr::shareGroupForIndex(list, row);
            actual << (group ? group->key : QString());
            if (group) {
                QCOMPARE(group->key, QStringLiteral("%1:%2").arg(group->target.tid).arg(group->target.id));
            }
        }
        QCOMPARE(actual, keys);
        QVERIFY(!tvr::shareGroupForIndex(list, -1));
        QVERIFY(!tvr::shareGroupForIndex(list, int(list.size())));
    }

    // The selection operations, step by step: "begin:K", "toggle:K", "all",
    // "cancel"; then whether the mode is on and the keys in selection order.
    void selection_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("selecting");
        QTest::addColumn<QStringList>("keys");

        QTest::newRow("begin selects that pair") << QStringList{"begin:7:q2"} << true << QStringList{"7:q2"};
        QTest::newRow("toggle outside the mode does nothing") << QStringList{"toggle:7:q1"} << false << QStringList{};
        QTest::newRow("toggle adds") << QStringList{"begin:7:q2", "toggle:7:q1"} << true
                                     << QStringList{"7:q2", "7:q1"};
        QTest::newRow("toggle removes") << QStringList{"begin:7:q2", "toggle:7:q1", "toggle:7:q2"} << true
                                        << QStringList{"7:q1"};
        // selectAll rebuilds the selection from the messages, so the key "7:gone", which belongs
        // to no pair, does not survive, and the order is that of the list, not q3 first.
        QTest::newRow("select all replaces, in message order")
            << QStringList{"begin:7:q3", "toggle:7:gone", "all"} << true << QStringList{"7:q1", "7:q2", "7:q3"};
        QTest::newRow("select all takes back unselected pairs")
            << QStringList{"begin:7:q1", "all", "toggle:7:q2", "all"} << true << QStringList{"7:q1", "7:q2", "7:q3"};
        QTest::newRow("cancel ends the mode") << QStringList{"begin:7:q1", "toggle:7:q2", "cancel"} << false
                                              << QStringList{};
        QTest::newRow("begin again after cancel") << QStringList{"begin:7:q1", "cancel", "begin:7:q3"} << true
                                                  << QStringList{"7:q3"};
    }
    void selection()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, selecting);
        QFETCH(QStringList, keys);

        ChatFixture f;
        // Three pairs and a question whose answer still streams.
        f.messages().resetMessages(messages(pair("q1") + pair("q2") + pair("q3") + QStringList{"q:q4:7", "a:~:7"}));
        ChatShareSelection selection;
        selection.setChat(&f.view());
        for (const QString &step : std::as_const(steps)) {
            // Takes everything behind the first colon, because a key contains a colon itself:
            // "begin:7:q2" gives "7:q2", and "all" gives an empty string.
            const QString key = step.section(QLatin1Char(':'), 1);
            if (step.startsWith(QLatin1String("begin:")))
                selection.begin(key);
            else if (step.startsWith(QLatin1String("toggle:")))
                selection.toggle(key);
            else if (step == QLatin1String("all"))
                selection.selectAll();
            else if (step == QLatin1String("cancel"))
                selection.cancel();
        }
        QCOMPARE(selection.isSelecting(), selecting);
        QCOMPARE(selection.selectedKeys(), keys);
        QCOMPARE(selection.selectedCount(), int(keys.size()));
        QCOMPARE(selection.canCreate(), !keys.isEmpty());
    }

    // The bubbles' keys follow the messages: a pair appears when its answer
    // completes.
    void keysFollowTheMessages()
    {
        ChatFixture f;
        ChatShareSelection selection;
        selection.setChat(&f.view());
        QSignalSpy groups(&selection, &ChatShareSelection::groupsChanged);
        f.send(QStringLiteral("问题"));
        QCOMPARE(selection.groupKeyAt(0), QString());
        // The event starts the answer in row 1 with conversation 5 and question id "q-1" but does
        // not complete it, so groupsChanged fires while there is still no key.
        f.session().send(answerEvent(QStringLiteral("部分"), 5, QStringLiteral("q-1")));
        const int afterStart = int(groups.size());
        QVERIFY(afterStart > 0);
        QCOMPARE(selection.groupKeyAt(1), QString());
        f.session().send(answerEvent(QStringLiteral("回答"), 5, QStringLiteral("q-1"), true));
        f.session().end();
        QVERIFY(groups.size() > afterStart);
        QCOMPARE(selection.groupKeyAt(0), QStringLiteral("5:q-1"));
        QCOMPARE(selection.groupKeyAt(1), QStringLiteral("5:q-1"));
        // Works without a begin before it, unlike toggle, which does nothing outside the mode.
        selection.selectAll();
        QCOMPARE(selection.selectedKeys(), QStringList{QStringLiteral("5:q-1")});
    }

    // Creating the recommendation: the targets in message order, each pair
    // once, pairs gone from the list skipped; the outcome.
    void create_data()
    {
        QTest::addColumn<QStringList>("selectKeys"); // in this order
        QTest::addColumn<QString>("reply");          // the link, "!" for a failure
        QTest::addColumn<QString>("serverMessage");  // "~" for none
        QTest::addColumn<QStringList>("sent");       // targets as "tid:id"; "-" for no request
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<bool>("selectingAfter");

        const QString success = test::toastText(ToastController::Success, QStringLiteral("推荐成功"));
        // The keys are selected as q2, q1 and sent as q1, q2. The server's message replaces the
        // fixed success text.
        QTest::newRow("message order, server message")
            << QStringList{"7:q2", "7:q1"} << "https://x/s/1" << "已推荐到交付物" << QStringList{"7:q1", "7:q2"}
            << QStringList{test::toastText(ToastController::Success, QStringLiteral("已推荐到交付物"))} << false;
        QTest::newRow("fallback text") << QStringList{"7:q3"} << "https://x/s/2" << "~" << QStringList{"7:q3"}
                                       << QStringList{success} << false;
        QTest::newRow("blank server message") << QStringList{"7:q3"} << "https://x/s/2" << "  " << QStringList{"7:q3"}
                                              << QStringList{success} << false;
        QTest::newRow("gone pairs skipped") << QStringList{"7:gone", "7:q2"} << "https://x/s/3" << "~"
                                            << QStringList{"7:q2"} << QStringList{success} << false;
        // A key without a pair stays in the selection, so the mode remains on although nothing was
        // sent.
        QTest::newRow("only gone pairs: nothing sent") << QStringList{"7:gone"} << "https://x/s/4" << "~"
                                                       << QStringList{"-"} << QStringList{} << true;
        // Here the mode is off afterwards because it was never on: with no keys, begin is not
        // called.
        QTest::newRow("nothing selected: nothing sent") << QStringList{} << "https://x/s/5" << "~" << QStringList{"-"}
                                                        << QStringList{} << false;
        // An empty link does not count as success: the request goes out, but no toast appears and
        // the selection is left for another try.
        QTest::newRow("no link keeps the selection") << QStringList{"7:q1"} << "" << "~" << QStringList{"7:q1"}
                                                     << QStringList{} << true;
        QTest::newRow("failure keeps the selection, toasts why")
            << QStringList{"7:q1"} << "!" << "~" << QStringList{"7:q1"}
            << QStringList{test::toastText(ToastController::Error, QStringLiteral("分享服务不可用"))} << true;
    }
    void create()
    {
        QFETCH(QStringList, selectKeys);
        QFETCH(QString, reply);
        QFETCH(QString, serverMessage);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, toasts);
        QFETCH(bool, selectingAfter);

        ChatFixture f;
        f.messages().resetMessages(messages(pair("q1") + pair("q2") + pair("q3")));
        if (reply == QLatin1String("!"))
            f.repository->share.fail<ChatRepositoryException>(QStringLiteral("分享服务不可用"));
        else
            f.repository->share.reply(reply);
        if (serverMessage != QLatin1String("~"))
            f.repository->shareMessage = serverMessage;
        ChatShareSelection selection;
        selection.setChat(&f.view());
        QSignalSpy recommended(&selection, &ChatShareSelection::recommended);
        for (int i = 0; i < selectKeys.size(); ++i) {
            // The first key has to go through begin, since toggle has no effect until the mode is
            // on.
            if (i == 0)
                selection.begin(selectKeys[i]);
            else
                selection.toggle(selectKeys[i]);
        }

        // Runs the event loop until the coroutine has finished, so the checks below see the final
        // state and the request is no longer running.
        const bool created = QCoro::waitFor(selection.createShareLink());

        if (sent == QStringList{QStringLiteral("-")}) {
            QVERIFY(f.repository->shareRequests.isEmpty());
        } else {
            QCOMPARE(f.repository->shareRequests.size(), 1);
            QStringList targets;
            for (const ChatShareTarget &target : std::as_const(f.repository->shareRequests.first()))
                targets << QStringLiteral("%1:%2").arg(target.tid).arg(target.id);
            QCOMPARE(targets, sent);
        }
        QCOMPARE(test::shownToasts(), toasts);
        // Success is the one outcome that both shows a toast and ends the mode. A failure toasts
        // but stays in the mode, and an empty selection is out of it without a toast.
        QCOMPARE(created, !selectingAfter && !toasts.isEmpty());
        QCOMPARE(recommended.size(), created ? 1 : 0);
        QCOMPARE(selection.isSelecting(), selectingAfter);
        QCOMPARE(selection.selectedKeys().isEmpty(), !selectingAfter);
        QVERIFY(!selection.isCreating());
        // The toast told why; the banner does not repeat it.
        QCOMPARE(f.chat().errorMessageOrEmpty(), QString());
    }

    // Recommend mode ends once the event loop turns after the conversation
    // changed or was loading; a growing answer or a like leaves it on.
    void modeEndsWithTheConversation_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("selectingAfter");

        QTest::newRow("new conversation") << "new" << false;
        QTest::newRow("another conversation opened") << "open" << false;
        QTest::newRow("conversation loading") << "loading" << false;
        QTest::newRow("answer appended elsewhere") << "append" << true;
    }
    void modeEndsWithTheConversation()
    {
        QFETCH(QString, change);
        QFETCH(bool, selectingAfter);

        ChatFixture f;
        f.messages().resetMessages(messages(pair("q1") + pair("q2")));
        ChatShareSelection selection;
        selection.setChat(&f.view());
        selection.begin(QStringLiteral("7:q1"));
        std::shared_ptr<QPromise<void>> hold;
        std::optional<QCoro::Task<bool>> opening;
        if (change == QLatin1String("new")) {
            f.chat().startNewConversation();
        } else if (change == QLatin1String("open") || change == QLatin1String("loading")) {
            ChatConversationSummary other;
            other.tid = 8;
            f.repository->history.reply(messages(pair("q9")));
            // The reply, and the hold if there is one, must be in place before openConversation
            // asks for the history.
            if (change == QLatin1String("loading"))
                hold = f.repository->history.holdNext();
            opening.emplace(f.chat().openConversation(other));
        } else {
            // Adds a fifth message in row 4, in the same conversation 7 as the two pairs, so the
            // list changes but the conversation does not.
            f.messages().append(shapedMessage(QStringLiteral("q:q3:7"), 4));
        }
        // Not before the turn ends: a build in the same frame still sees the mode.
        QVERIFY(selection.isSelecting());
        QTRY_COMPARE(selection.isSelecting(), selectingAfter);
        // QTRY_COMPARE returns as soon as the values match, which for "append" is at once, before
        // any event ran. Processing events and comparing again catches a mode that ends late.
        QCoreApplication::processEvents();
        QCOMPARE(selection.isSelecting(), selectingAfter);
        QCOMPARE(selection.selectedKeys().isEmpty(), !selectingAfter);
        // The held history has to be let go before waiting on the task, which could not finish
        // otherwise.
        if (hold)
            release(hold);
        if (opening)
            QVERIFY(QCoro::waitFor(std::move(*opening)));
    }

    // One request at a time; the flag holds while it runs; a selection
    // destroyed meanwhile drops the result (no toast, no flag).
    void creatingFlagAndDroppedResult()
    {
        ChatFixture f;
        f.messages().resetMessages(messages(pair("q1")));
        f.repository->share.reply(QStringLiteral("https://x/s/1"));
        // Keeps the share request pending until release(hold), leaving time to look at the flag
        // and to destroy the selection.
        auto hold = f.repository->share.holdNext();
        // On the heap so that it can be destroyed in the middle of the test, while the fixture
        // lives on.
        auto selection = std::make_unique<ChatShareSelection>();
        selection->setChat(&f.view());
        selection->begin(QStringLiteral("7:q1"));
        selection->create();
        QVERIFY(selection->isCreating());
        // Off although a pair is selected, because a request is running.
        QVERIFY(!selection->canCreate());
        selection->create(); // ignored while the first runs
        QCOMPARE(f.repository->share.calls, 1);

        // Destroying comes before the release, so the reply arrives when its receiver is gone.
        selection.reset();
        release(hold);
        // Lets the released reply be delivered; without this turn of the event loop the checks
        // below could pass before a late toast had a chance to appear.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(f.repository->share.calls, 1);
        QVERIFY(test::shownToasts().isEmpty());
    }
};

TVR_TEST_GUILESS_MAIN(TstChatShareSelection)
#include "tst_chat_share_selection.moc"
