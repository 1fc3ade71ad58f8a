/*
 * Tests the conversation history page at two levels: a bare ConversationHistoryViewModel driven
 * with scroll numbers, and the QML page in a window driven by clicks and keys. Replies and
 * failures are queued on a ScriptedChatRepository, which also records the queries, opened tids and
 * deleted tids that the tests compare. A request takes its reply from the queue, so a test queues
 * before the step that triggers the request. init() builds a new repository and navigation harness
 * for each test, and showPage() then loads the page over them. Results arrive asynchronously, so
 * most checks on them poll with the QTRY macros.
 */
#include "data/repositories/chat_repository_exception.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/quick_screen.h"
#include "support/scripted_chat_repository.h"
#include "support/session_sandbox.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "state/chat/chat_conversation_list_model.h"
#include "state/chat/chat_session.h"
#include "views_models/chat/chat_view_model_fixture.h"
#include "views_models/chat/conversation_history_view_model.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using tvr::testing::ScriptedChatRepository;

namespace {

// Builds entries with consecutive tids, so entries(20, 21) continues entries(20) with tids 21 to
// 40 and no duplicates. The tid decides the rest: even tids are agent conversations, odd ones
// chat, and the title carries the tid. Tid 2 is left without a time, which gives
// firstPageAndPaging a row whose time must stay hidden. Changing these rules breaks the expected
// badges, titles and times in the tests below.
QList<ChatConversationSummary> entries(int count, qint64 firstTid = 1)
{
    QList<ChatConversationSummary> list;
    for (int i = 0; i < count; ++i) {
        ChatConversationSummary entry;
        entry.tid = firstTid + i;
        entry.title = QStringLiteral("对话%1").arg(entry.tid);
        entry.mode = entry.tid % 2 == 0 ? ChatMode::agent : ChatMode::chat;
        if (entry.tid != 2)
            entry.time = QDateTime(QDate(2024, 3, 5), QTime(9, 7));
        list.append(entry);
    }
    return list;
}

// Puts a message in the form that test::shownToasts() reports for an error toast, so a comparison
// covers both the kind and the text.
QString error(const QString &message)
{
    return test::toastText(ToastController::Error, message);
}

} // namespace

// The history page over the application's chat state on a scripted repository.
class TstConversationHistoryPage : public QObject
{
    Q_OBJECT

private:
    // The screen is declared last and so is destroyed first. Its page uses the services owned by
    // the harness, and those services share the repository.
    test::SessionSandbox m_sandbox;
    std::shared_ptr<ScriptedChatRepository> m_repository;
    std::unique_ptr<test::NavigationHarness> m_navigation;
    test::QuickScreen m_screen;

    ChatSession *chat() { return m_navigation->services.chatSession(); }
    // Searches from the window's content item rather than the page root, so items placed beside
    // the page in the window are found too. The result is null when no item has the name.
    QQuickItem *find(const QString &name) { return test::findItem(m_screen.window->contentItem(), name); }
    // A missing item yields a marker such as "<missing conversation-time-1>" instead of a null
    // dereference, so a failed QCOMPARE names the item that was absent.
    QString textOf(const QString &name)
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    // A failing QVERIFY returns from this helper but not from the calling test. The failure is
    // recorded and the test runs on, so later steps may fail as a consequence.
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        QVERIFY(item->isVisible());
        m_screen.click(item);
    }
    // The dialog is looked up as a plain QObject, since find() returns items. Its text and buttons
    // are items and are still reached through find().
    QObject *deleteDialog() { return m_screen.root->findChild<QObject *>(QStringLiteral("conversation-delete-dialog")); }
    // Finds the view model by type in the page's object tree, which lets a test spy on
    // closeRequested. It needs a page loaded by showPage().
    ConversationHistoryViewModel *controller() { return m_screen.root->findChild<ConversationHistoryViewModel *>(); }

    bool showPage(int width = 390, int height = 844)
    {
        return m_screen.showPage(QSize(width, height),
                                 QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/chat/ConversationHistoryPage.qml")),
                                 {{QStringLiteral("location"), QStringLiteral("/conversations/history")}});
    }

private slots:
    // The toast controller is a process-wide singleton, so toasts left by an earlier test would
    // show up in this one's comparisons without the reset. The repository has to exist before the
    // harness, which receives it at construction.
    void init()
    {
        m_sandbox.reset();
        ToastController::instance().reset();
        m_repository = std::make_shared<ScriptedChatRepository>();
        AppServices::Repositories repositories;
        repositories.chat = m_repository;
        m_navigation = std::make_unique<test::NavigationHarness>(true, repositories);
        m_navigation->registerForQml();
    }

    // Goes from user to used: the page closes while the services it is bound to still exist, then
    // the harness goes, then this fixture's reference to the repository.
    void cleanup()
    {
        m_screen.close();
        m_navigation.reset();
        m_repository.reset();
    }

    // "2024-03-05 09:07": two digits but the year; no time, no text.
    void timeText_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << QDateTime(QDate(2024, 3, 5), QTime(9, 7)) << "2024-03-05 09:07";
        // The seconds are dropped, not rounded: 23:59:59 stays 23:59 and does not become midnight
        // of the next day.
        QTest::newRow("two digits") << QDateTime(QDate(2024, 12, 25), QTime(23, 59, 59)) << "2024-12-25 23:59";
        QTest::newRow("midnight") << QDateTime(QDate(2025, 1, 1), QTime(0, 0)) << "2025-01-01 00:00";
        QTest::newRow("year not padded") << QDateTime(QDate(987, 6, 7), QTime(8, 9)) << "987-06-07 08:09";
        QTest::newRow("invalid") << QDateTime() << "";
    }
    void timeText()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        QCOMPARE(ChatConversationListModel::timeText(time), text);
        // A missing time is a separate case from an invalid QDateTime; both give empty text. This
        // check does not depend on the row and repeats with each one.
        QCOMPARE(ChatConversationListModel::timeText(std::nullopt), QString());
    }

    // Paging on scroll: within 160 of the end, only after a first page, and a
    // failed page is asked for again only after the list left the end.
    void pagingOnScroll()
    {
        testing::ChatFixture f;
        ConversationHistoryViewModel controller;
        controller.setChat(&f.view());
        // A recorded query is a pair of search text and page number. This keeps the page numbers,
        // in the order they were asked for.
        const auto pages = [&] {
            QList<int> asked;
            for (const auto &query : std::as_const(f.repository->conversationQueries))
                asked << query.second;
            return asked;
        };

        // Before any first page the list's settling scroll loads nothing.
        controller.scrolled(0, 100, 800);
        // The distance to the end is 100 - 800 - 0 = -700, well inside the limit of 160, so what
        // holds the request back is the missing first page.
        QVERIFY(pages().isEmpty());

        f.repository->conversations.reply(entries(20));
        QCoro::waitFor(controller.load(QString()));
        QCOMPARE(pages(), (QList<int>{1}));
        // The arguments are the scroll offset, the content height and the view height. The
        // distance left is 2000 - 800 - 1039 = 161, one more than the limit, while the offset of
        // 1040 used below gives exactly 160 and does load.
        controller.scrolled(1039, 2000, 800); // 161 left
        QCOMPARE(pages(), (QList<int>{1}));

        f.repository->conversations.fail<ChatRepositoryException>(QStringLiteral("第二页失败"));
        controller.scrolled(1040, 2000, 800); // 160 left
        QTRY_COMPARE(pages(), (QList<int>{1, 2}));
        QTRY_COMPARE(test::shownToasts(), QStringList{error(QStringLiteral("第二页失败"))});
        // Both offsets are still near the end, with 100 and 0 left. Without the block after a
        // failure, each further scroll step would repeat the request and add another toast.
        controller.scrolled(1100, 2000, 800);
        controller.scrolled(1200, 2000, 800); // past the end: clamped to 0 left
        QCOMPARE(pages(), (QList<int>{1, 2}));
        QCOMPARE(test::shownToasts().size(), 1);

        // Queued before the list leaves the end, so the reply is ready whichever scroll triggers
        // the request. At offset 500 there are 700 left, which lifts the block but asks for
        // nothing by itself.
        f.repository->conversations.reply(entries(20, 21));
        controller.scrolled(500, 2000, 800); // left the end
        QCOMPARE(pages(), (QList<int>{1, 2}));
        // With 50 left the view model asks again, and for page 2 rather than 3, because a failed
        // page does not advance the page number. The 20 new entries are appended to the first 20,
        // giving 40.
        controller.scrolled(1150, 2000, 800);
        QTRY_COMPARE(pages(), (QList<int>{1, 2, 2}));
        QTRY_COMPARE(f.chat().conversations()->count(), 40);
        QCOMPARE(f.chat().conversationPage(), 2);

        // An empty page ends the paging.
        f.repository->conversations.reply({});
        controller.scrolled(3200, 4000, 800);
        QTRY_COMPARE(pages(), (QList<int>{1, 2, 2, 3}));
        QTRY_VERIFY(!f.chat().hasMoreConversations());
        controller.scrolled(3300, 4000, 800);
        QCOMPARE(pages(), (QList<int>{1, 2, 2, 3}));
        QCOMPARE(test::shownToasts().size(), 1);
    }

    // The first page after the first frame, its rows, the footer; a scroll to
    // the end loads page 2, whose emptiness ends the list.
    void firstPageAndPaging()
    {
        // The first reply serves page 1 and the empty one page 2. Holding the next request keeps
        // page 1 pending, so the loading state can be checked without racing the reply.
        m_repository->conversations.reply(entries(20));
        m_repository->conversations.reply({});
        auto hold = m_repository->conversations.holdNext();
        QVERIFY(showPage());
        // The first frame, before the first load: the ring, never the empty state.
        QVERIFY(find("conversation-history-loading")->isVisible());
        QVERIFY(!find("conversation-history-empty")->isVisible());

        QTRY_VERIFY(find("conversation-history-loading") && find("conversation-history-loading")->isVisible());
        QVERIFY(!find("conversation-history-empty")->isVisible());
        testing::release(hold);

        auto *list = find("conversation-history-list");
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 20);
        QTRY_VERIFY(list->isVisible());
        // Exactly one query so far, with no search text: filling the list must not itself ask for
        // page 2.
        QCOMPARE(m_repository->conversationQueries, (QList<QPair<QString, int>>{{QString(), 1}}));
        QVERIFY(!find("conversation-history-loading")->isVisible());

        // Entries: the mode badge, the title, the time only when there is one.
        QTRY_VERIFY(find("conversation-1"));
        // The badge text is the first child of the mode item. Tid 1 is odd and so a chat, tid 2 is
        // even and so an agent conversation.
        QCOMPARE(find("conversation-mode-1")->childItems().first()->property("text").toString(), QStringLiteral("聊天"));
        QCOMPARE(find("conversation-mode-2")->childItems().first()->property("text").toString(), QStringLiteral("工作"));
        QCOMPARE(textOf("conversation-title-1"), QStringLiteral("对话1"));
        QCOMPARE(textOf("conversation-time-1"), QStringLiteral("2024-03-05 09:07"));
        QVERIFY(!find("conversation-time-2")->isVisible());
        QVERIFY(find("conversation-delete-1"));

        // A list longer than the window: scrolling to its end asks for page 2.
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd"));
        QTRY_COMPARE(m_repository->conversationQueries.size(), 2);
        QCOMPARE(m_repository->conversationQueries.last(), (QPair<QString, int>(QString(), 2)));
        QTRY_COMPARE(textOf("conversation-history-footer-text"), QStringLiteral("已经到底了"));
        QVERIFY(!chat()->hasMoreConversations());
        // The empty page adds nothing and must not clear the 20 rows already there.
        QCOMPARE(list->property("count").toInt(), 20);
        // At the end nothing more is asked.
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtBeginning"));
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd"));
        // Lets pending events run first, so that a wrongly triggered request would be recorded
        // before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(m_repository->conversationQueries.size(), 2);
        QVERIFY(shownToasts().isEmpty());
    }

    // A full first page says more may come; a short list produces no scroll
    // change, so no further page is asked for.
    void footerAndShortList()
    {
        m_repository->conversations.reply(entries(3));
        QVERIFY(showPage());
        auto *list = find("conversation-history-list");
        QTRY_COMPARE(list->property("count").toInt(), 3);
        QTRY_COMPARE(textOf("conversation-history-footer-text"), QStringLiteral("已经到底了"));
        // There is no event to wait for when nothing should happen, so the test gives a stray
        // request 20 ms to appear before counting.
        QTest::qWait(20);
        QCOMPARE(m_repository->conversationQueries.size(), 1);

        m_repository->conversations.reply(entries(20, 100));
        // Loads through the session, bypassing the page's own controls. The page follows because
        // it shows the same session, and the new first page replaces the three old rows, so the
        // count is 20 and not 23.
        QCoro::waitFor(chat()->loadConversations(QString()));
        QTRY_COMPARE(list->property("count").toInt(), 20);
        QTRY_COMPARE(textOf("conversation-history-footer-text"), QStringLiteral("继续下滑加载"));
    }

    // The search button and the field's search key load a first page with the
    // text; nothing found shows the empty state; an empty search lists all.
    void search()
    {
        // Four replies for four requests in order: the page's own first load, the search without
        // results, the search by key, and the final search with empty text.
        m_repository->conversations.reply(entries(5));
        m_repository->conversations.reply({});
        m_repository->conversations.reply(entries(2, 50));
        m_repository->conversations.reply(entries(5));
        QVERIFY(showPage());
        auto *list = find("conversation-history-list");
        QTRY_COMPARE(list->property("count").toInt(), 5);

        auto *field = find("conversation-history-search");
        // The surrounding spaces must be trimmed before the query, which is expected to carry just
        // the two characters.
        field->setProperty("text", QStringLiteral("  没有  "));
        click(find("conversation-history-search-button"));
        QTRY_COMPARE(m_repository->conversationQueries.size(), 2);
        QCOMPARE(m_repository->conversationQueries.last(), (QPair<QString, int>(QStringLiteral("没有"), 1)));
        QTRY_VERIFY(find("conversation-history-empty")->isVisible());
        QVERIFY(!list->isVisible());

        field->setProperty("text", QStringLiteral("年报"));
        // Key events sent to the window go to the item with active focus, so the field needs it
        // before Return is pressed.
        field->forceActiveFocus();
        QTest::keyClick(m_screen.window.get(), Qt::Key_Return);
        QTRY_COMPARE(m_repository->conversationQueries.size(), 3);
        QCOMPARE(m_repository->conversationQueries.last(), (QPair<QString, int>(QStringLiteral("年报"), 1)));
        QTRY_COMPARE(list->property("count").toInt(), 2);
        QVERIFY(find("conversation-50"));

        field->setProperty("text", QString());
        click(find("conversation-history-search-button"));
        QTRY_COMPARE(list->property("count").toInt(), 5);
        QCOMPARE(m_repository->conversationQueries.last(), (QPair<QString, int>(QString(), 1)));
    }

    // Deleting asks first; "取消" and Esc delete nothing; "删除" deletes that
    // entry and the list loses it.
    void deleteWithConfirmation()
    {
        m_repository->conversations.reply(entries(4));
        QVERIFY(showPage());
        auto *list = find("conversation-history-list");
        QTRY_COMPARE(list->property("count").toInt(), 4);
        QObject *dialog = deleteDialog();
        QVERIFY(dialog);

        click(find("conversation-delete-3"));
        // The popup's opened property turns true only when the enter transition has finished, so
        // the buttons are clicked in their final place.
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("删除历史对话"));
        QCOMPARE(textOf("conversation-delete-text"), QStringLiteral("确定删除“对话3”吗？"));
        click(find("conversation-delete-cancel"));
        // visible stays true until the exit transition has ended. Waiting for it keeps the next
        // click on the list from meeting a dialog that is still closing.
        QTRY_VERIFY(!dialog->property("visible").toBool());

        click(find("conversation-delete-3"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QTest::keyClick(m_screen.window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // Covers both ways out above, the cancel button and Esc.
        QVERIFY(m_repository->deletedTids.isEmpty());

        click(find("conversation-delete-3"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        click(find("conversation-delete-confirm"));
        QTRY_COMPARE(m_repository->deletedTids, (QList<qint64>{3}));
        QTRY_COMPARE(list->property("count").toInt(), 3);
        QTRY_VERIFY(!find("conversation-3"));
        QVERIFY(test::shownToasts().isEmpty());
    }

    // Load, open and delete failures show as toasts; the list stays.
    void failuresToast()
    {
        m_repository->conversations.fail<ChatRepositoryException>(QStringLiteral("历史服务维护中"));
        QVERIFY(showPage());
        QTRY_COMPARE(test::shownToasts(), QStringList{error(QStringLiteral("历史服务维护中"))});
        QVERIFY(find("conversation-history-empty")->isVisible());

        // Drops the first failure's toast so that the next comparisons see just the toasts of
        // their own step. The search field is still empty, so the click simply loads the first
        // page again.
        ToastController::instance().reset();
        m_repository->conversations.reply(entries(3));
        click(find("conversation-history-search-button"));
        auto *list = find("conversation-history-list");
        QTRY_COMPARE(list->property("count").toInt(), 3);
        QVERIFY(test::shownToasts().isEmpty());

        m_repository->deletion.fail<ChatRepositoryException>(QStringLiteral("删除失败了"));
        click(find("conversation-delete-2"));
        QTRY_VERIFY(deleteDialog()->property("opened").toBool());
        click(find("conversation-delete-confirm"));
        QTRY_COMPARE(test::shownToasts(), QStringList{error(QStringLiteral("删除失败了"))});
        // The row is still there after the failed deletion: an entry leaves the list only when the
        // repository has deleted it.
        QCOMPARE(list->property("count").toInt(), 3);

        ToastController::instance().reset();
        QSignalSpy closing(controller(), &ConversationHistoryViewModel::closeRequested);
        m_repository->history.fail<ChatRepositoryException>(QStringLiteral("对话不存在"));
        // The dialog closes even though the deletion failed. The click on an entry has to wait
        // until it is gone.
        QTRY_VERIFY(!deleteDialog()->property("visible").toBool());
        click(find("conversation-1"));
        QTRY_COMPARE(test::shownToasts(), QStringList{error(QStringLiteral("对话不存在"))});
        // A failed open must leave the user on the history page, so no close may be requested.
        QCOMPARE(closing.size(), 0);
        QCOMPARE(list->property("count").toInt(), 3);
    }

    // Opening: refused with an info toast while an answer streams; otherwise
    // the conversation loads into the chat and the page asks to close.
    void openEntry()
    {
        m_repository->conversations.reply(entries(3));
        QVERIFY(showPage());
        QTRY_VERIFY(find("conversation-2"));
        QSignalSpy closing(controller(), &ConversationHistoryViewModel::closeRequested);

        // The send has been accepted but its answer is still running when the wait returns, which
        // is the state the refusal needs.
        QVERIFY(QCoro::waitFor(chat()->send(QStringLiteral("问题"), QStringLiteral("600000"))));
        QVERIFY(chat()->isGenerating());
        click(find("conversation-2"));
        QTRY_COMPARE(test::shownToasts(),
                     QStringList{test::toastText(ToastController::Info, QStringLiteral("回答生成中，请先停止生成"))});
        // The refusal comes before any request, so the running answer and the current conversation
        // are left alone.
        QVERIFY(m_repository->historyTids.isEmpty());
        QCOMPARE(closing.size(), 0);

        // Generation ends within the call, which is why the next check does not poll.
        chat()->stopAnswer();
        QVERIFY(!chat()->isGenerating());
        ChatMessage question;
        question.id = QStringLiteral("h1");
        question.role = ChatMessageRole::user;
        question.content = QStringLiteral("旧问题");
        m_repository->history.reply({question});
        click(find("conversation-2"));
        // The close request marks the end of opening, so the state of the chat is compared
        // directly after it.
        QTRY_COMPARE(closing.size(), 1);
        QCOMPARE(m_repository->historyTids, (QList<qint64>{2}));
        QCOMPARE(chat()->tid(), 2);
        // The mode comes from the opened entry: tid 2 is even, so entries() made it an agent
        // conversation.
        QCOMPARE(chat()->chatModeName(), QStringLiteral("agent"));
        // The single loaded message replaces what the earlier send had put into the chat.
        QCOMPARE(chat()->messages()->count(), 1);
    }

private:
    // Serves the unqualified call in firstPageAndPaging; the other tests name test::shownToasts
    // directly.
    static QStringList shownToasts() { return test::shownToasts(); }
};

// The .moc include after this is required because the Q_OBJECT class is declared in this source
// file and not in a header.
TVR_TEST_MAIN(TstConversationHistoryPage)
#include "tst_conversation_history_page.moc"
