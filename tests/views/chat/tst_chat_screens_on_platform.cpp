#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/toast_controller.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/quick_screen.h"
#include "support/loopback_api.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "state/chat/chat_message_list_model.h"
#include "views_models/chat/chat_message_row_model.h"
#include "views_models/chat/chat_share_selection.h"
#include "views_models/chat/chat_view_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

const QString kSharePath = QStringLiteral("/api/v2/ai/qa/share");
const QString kListPath = QStringLiteral("/chat_new/module_list");
const QString kDeletePath = QStringLiteral("/index_new/del_chat_record");

// ListView.PositionMode
constexpr int kBeginning = 0;
constexpr int kEnd = 2;

QJsonObject bodyOf(const fake::RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

// The conversation screen's recommendation and the history page, over the
// application's chat state talking to the fake platform's demo data.
class TstChatScreensOnPlatform : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;
    std::unique_ptr<test::NavigationHarness> m_navigation;
    test::QuickScreen m_screen;

    ChatSession *chat() { return m_navigation->services.chatSession(); }
    QQuickItem *find(const QString &name) { return test::findItem(m_screen.window->contentItem(), name); }
    bool shown(const QString &name)
    {
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }
    void click(const QString &name)
    {
        QQuickItem *item = find(name);
        QVERIFY2(item && item->isVisible(), qPrintable(name));
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QVERIFY2(QRectF(QPointF(), m_screen.window->size()).contains(centre), qPrintable(name));
        QTest::mouseClick(m_screen.window.get(), Qt::LeftButton, {}, centre.toPoint());
    }

    // A button of the share bar. The bar's slot is placed in the polish
    // before the next frame, so right after the bar appears its buttons may
    // still be where the hidden slot was: the click waits for that frame.
    void clickInShareBar(const QString &name)
    {
        QSignalSpy swapped(m_screen.window.get(), &QQuickWindow::frameSwapped);
        m_screen.window->update();
        QVERIFY(swapped.wait());
        click(name);
    }

    bool show(const QString &file, const QVariantMap &properties, QSize size = {390, 844})
    {
        QQmlComponent component(m_screen.open(size),
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/chat/") + file));
        return m_screen.show(component.createWithInitialProperties(properties), component);
    }

    // The conversation screen showing a demo conversation.
    void showConversation(qint64 tid)
    {
        QVERIFY(show(QStringLiteral("AiConversationView.qml"),
                     {{QStringLiteral("viewModel"), QVariant::fromValue(new ChatViewModel(chat(), chat()))},
                      {QStringLiteral("stockCode"), QStringLiteral("600519")}}));
        QTRY_VERIFY(chat()->isInitialized() && !chat()->isLoading());
        ChatConversationSummary summary;
        summary.tid = tid;
        QVERIFY(QCoro::waitFor(chat()->openConversation(summary)));
        QVERIFY(chat()->messages()->count() > 0);
        // Every message has its rows in the list (an answer a row per block).
        QQuickItem *list = find(QStringLiteral("chat-message-list"));
        auto *rows = qobject_cast<ChatMessageRowModel *>(list->property("model").value<QObject *>());
        QVERIFY(rows);
        QTRY_VERIFY(rows->firstRowOf(chat()->messages()->count() - 1) >= 0);
        QTRY_COMPARE(list->property("count").toInt(), rows->count());
    }

    // Scrolls the message list until the item `name` in the rows of that
    // message lies wholly inside it, the message's first row's top
    // (kBeginning) or its last row's bottom (kEnd) aligned; rows settle their
    // heights as their answers render.
    bool reveal(const QString &messageId, const QString &name, int mode)
    {
        QQuickItem *list = find(QStringLiteral("chat-message-list"));
        auto *rows = list ? qobject_cast<ChatMessageRowModel *>(list->property("model").value<QObject *>()) : nullptr;
        const int message = chat()->messages()->rowOf(messageId);
        if (!rows || message < 0)
            return false;
        const int next = rows->firstRowOf(message + 1);
        const int row = mode == kBeginning ? rows->firstRowOf(message) : next >= 0 ? next - 1 : rows->count() - 1;
        list->setProperty("followingBottom", false);
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, mode));
        QQuickItem *target = find(name);
        if (!target || !target->isVisible())
            return false;
        // The list scrolls by whole pixels while rows (text) have fractional
        // heights: an item aligned with the list's edge may stick out by less than one.
        const QRectF view = list->mapRectToScene(QRectF(0, -1, list->width(), list->height() + 2));
        return view.contains(target->mapRectToScene(QRectF(0, 0, target->width(), target->height())));
    }
    // The checkbox of a message scrolled into view: 1 checked, 0 not, -1 not in view yet.
    int checkState(const QString &messageId)
    {
        const QString name = QStringLiteral("chat-share-checkbox-") + messageId;
        return reveal(messageId, name, kBeginning) ? int(find(name)->property("checked").toBool()) : -1;
    }
    void revealAndClick(const QString &messageId, const QString &name, int mode)
    {
        QTRY_VERIFY2(reveal(messageId, name, mode), qPrintable(name));
        click(name);
    }

    // The pairs of each share request sent, as "tid:id".
    QList<QStringList> sharedPairs() const
    {
        QList<QStringList> sent;
        for (const fake::RecordedRequest &request : m_api.platform.requestsTo(kSharePath)) {
            QStringList pairs;
            for (const QJsonValue item : bodyOf(request).value(QStringLiteral("items")).toArray()) {
                const QJsonObject pair = item.toObject();
                pairs << QStringLiteral("%1:%2").arg(pair.value(QStringLiteral("tid")).toInteger())
                             .arg(pair.value(QStringLiteral("id")).toString());
            }
            sent << pairs;
        }
        return sent;
    }

    QList<int> pagesAsked() const
    {
        QList<int> pages;
        for (const fake::RecordedRequest &request : m_api.platform.requestsTo(kListPath))
            pages << bodyOf(request).value(QStringLiteral("page")).toInt();
        return pages;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_api.start());
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), Json::object());
    }

    void init()
    {
        m_api.platform.clearReplies();
        const QString scenarios = qEnvironmentVariable("TVR_SCENARIOS_DIR");
        QVERIFY(m_api.platform.loadScenario(scenarios + QStringLiteral("/demo.json")));
        QVERIFY(m_api.platform.loadScenario(scenarios + QStringLiteral("/chat_faults.json")));
        m_api.platform.clearRequests();
        ToastController::instance().reset();
        // A fresh application chat state for each case.
        m_navigation = std::make_unique<test::NavigationHarness>(true);
        m_navigation->registerForQml();
    }

    void cleanup()
    {
        m_screen.close();
        m_navigation.reset();
    }

    // Recommending from the screen: "推荐" under an answer starts the mode with
    // its pair, the checkboxes add pairs, "确认推荐" sends them in message order
    // whatever the tap order; success closes the bar with the server's message
    // or "推荐成功", a refusal is toasted and keeps the selection.
    void recommend_data()
    {
        QTest::addColumn<qint64>("tid");
        QTest::addColumn<QString>("answerId");         // its "推荐" starts the mode
        QTest::addColumn<QStringList>("checkedIds");   // checkboxes tapped after it, in order
        QTest::addColumn<bool>("silentServer");        // the share reply carries no message
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("selectingAfter");

        QTest::newRow("tapped second then first: sent in message order")
            << qint64(9123) << "q-20261212-0123b" << QStringList{"q-20261212-0123a-q"} << false
            << QStringList{"9123:q-20261212-0123a", "9123:q-20261212-0123b"}
            << test::toastText(ToastController::Success, QStringLiteral("分享链接已生成，7天内有效")) << false;
        QTest::newRow("unselected again: only the rest goes")
            << qint64(9123) << "q-20261212-0123b"
            << QStringList{"q-20261212-0123a", "q-20261212-0123b-q"} << false
            << QStringList{"9123:q-20261212-0123a"}
            << test::toastText(ToastController::Success, QStringLiteral("分享链接已生成，7天内有效")) << false;
        QTest::newRow("no server message: fallback text")
            << qint64(9126) << "q-20261214-0126" << QStringList{} << true << QStringList{"9126:q-20261214-0126"}
            << test::toastText(ToastController::Success, QStringLiteral("推荐成功")) << false;
        QTest::newRow("refused: toasted, selection kept")
            << qint64(9121) << "q-20261210-9121" << QStringList{} << false << QStringList{"9121:q-20261210-9121"}
            << test::toastText(ToastController::Error, QStringLiteral("该问答包含待核实数据，暂不能推荐")) << true;
    }
    void recommend()
    {
        QFETCH(qint64, tid);
        QFETCH(QString, answerId);
        QFETCH(QStringList, checkedIds);
        QFETCH(bool, silentServer);
        QFETCH(QStringList, sent);
        QFETCH(QString, toast);
        QFETCH(bool, selectingAfter);

        if (silentServer) {
            m_api.platform.setReply("POST", kSharePath,
                                      fake::Reply::json("{\"state\":1,\"data\":{\"url\":\"https://share.test/qa/1\"}}"));
        }
        showConversation(tid);
        QSignalSpy recommended(m_screen.root.get(), SIGNAL(workbenchRecommended()));
        QVERIFY(!shown(QStringLiteral("chat-share-selection-bar")));
        QVERIFY(!shown(QStringLiteral("chat-share-checkbox-") + answerId));

        revealAndClick(answerId, QStringLiteral("share-") + answerId, kEnd);
        QTRY_VERIFY(shown(QStringLiteral("chat-share-selection-bar")));
        QCOMPARE(find(QStringLiteral("chat-share-selected-count"))->property("text").toString(),
                 QStringLiteral("已选择 1 组对话"));
        QTRY_COMPARE(checkState(answerId), 1);

        for (const QString &id : std::as_const(checkedIds)) {
            QTRY_VERIFY(checkState(id) >= 0);
            const int was = checkState(id);
            click(QStringLiteral("chat-share-checkbox-") + id);
            QTRY_COMPARE(checkState(id), 1 - was);
        }
        QCOMPARE(find(QStringLiteral("chat-share-selected-count"))->property("text").toString(),
                 QStringLiteral("已选择 %1 组对话").arg(sent.size()));
        QVERIFY(m_api.platform.requestsTo(kSharePath).isEmpty());

        QTRY_VERIFY(find(QStringLiteral("chat-share-create"))->isEnabled());
        clickInShareBar(QStringLiteral("chat-share-create"));
        // As long as the toast may take on a loaded machine.
        QTRY_COMPARE_WITH_TIMEOUT(m_api.platform.requestsTo(kSharePath).size(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(test::shownToasts(), QStringList{toast}, 15000);
        QCOMPARE(sharedPairs(), QList<QStringList>{sent});
        QTRY_COMPARE(shown(QStringLiteral("chat-share-selection-bar")), selectingAfter);
        QCOMPARE(recommended.size(), selectingAfter ? 0 : 1);
        // The toast says why; the banner does not repeat it.
        QVERIFY(!shown(QStringLiteral("chat-error-banner")));
        if (selectingAfter) {
            QCOMPARE(find(QStringLiteral("chat-share-selected-count"))->property("text").toString(),
                     QStringLiteral("已选择 1 组对话"));
            QTRY_VERIFY(find(QStringLiteral("chat-share-create"))->isEnabled());
            QTRY_COMPARE(checkState(answerId), 1);
        } else {
            QVERIFY(!shown(QStringLiteral("chat-share-checkbox-") + answerId));
        }
    }

    // "全选" takes every pair; "取消" leaves the mode; opening another
    // conversation while selecting ends the mode with nothing selected.
    void selectAllCancelAndConversationSwitch()
    {
        showConversation(9123);
        revealAndClick(QStringLiteral("q-20261212-0123a"), QStringLiteral("share-q-20261212-0123a"), kEnd);
        QTRY_VERIFY(shown(QStringLiteral("chat-share-selection-bar")));
        clickInShareBar(QStringLiteral("chat-share-select-all"));
        QTRY_COMPARE(find(QStringLiteral("chat-share-selected-count"))->property("text").toString(),
                     QStringLiteral("已选择 2 组对话"));
        clickInShareBar(QStringLiteral("chat-share-cancel"));
        QTRY_VERIFY(!shown(QStringLiteral("chat-share-selection-bar")));
        auto *selection = m_screen.root->property("shareSelection").value<ChatShareSelection *>();
        QVERIFY(selection);
        QVERIFY(selection->selectedKeys().isEmpty());

        revealAndClick(QStringLiteral("q-20261212-0123b"), QStringLiteral("share-q-20261212-0123b"), kEnd);
        QTRY_VERIFY(shown(QStringLiteral("chat-share-selection-bar")));
        ChatConversationSummary other;
        other.tid = 9121;
        QVERIFY(QCoro::waitFor(chat()->openConversation(other)));
        QTRY_VERIFY(!shown(QStringLiteral("chat-share-selection-bar")));
        QVERIFY(!selection->isSelecting());
        QVERIFY(selection->selectedKeys().isEmpty());
        QVERIFY(m_api.platform.requestsTo(kSharePath).isEmpty());
    }

    // The history page lists the first page; scrolling near its end loads the
    // second, which is the last.
    void historyPaging()
    {
        QVERIFY(show(QStringLiteral("ConversationHistoryPage.qml"),
                     {{QStringLiteral("location"), QStringLiteral("/conversations/history")}}));
        QQuickItem *list = find(QStringLiteral("conversation-history-list"));
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 20);
        QCOMPARE(pagesAsked(), QList<int>{1});
        QVERIFY(find(QStringLiteral("conversation-9126")));

        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd"));
        QTRY_COMPARE(list->property("count").toInt(), 26);
        QCOMPARE(pagesAsked(), (QList<int>{1, 2}));
        QTRY_COMPARE(find(QStringLiteral("conversation-history-footer-text"))->property("text").toString(),
                     QStringLiteral("已经到底了"));
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd"));
        QTRY_VERIFY(find(QStringLiteral("conversation-9101")));
        QCoreApplication::processEvents();
        QCOMPARE(pagesAsked(), (QList<int>{1, 2}));
        QVERIFY(test::shownToasts().isEmpty());
    }

    // Deleting a conversation removes its row; a refused deletion is toasted
    // and the row stays.
    void historyDelete()
    {
        QVERIFY(show(QStringLiteral("ConversationHistoryPage.qml"),
                     {{QStringLiteral("location"), QStringLiteral("/conversations/history")}}));
        QQuickItem *list = find(QStringLiteral("conversation-history-list"));
        QTRY_COMPARE(list->property("count").toInt(), 20);
        QObject *dialog = m_screen.root->findChild<QObject *>(QStringLiteral("conversation-delete-dialog"));
        QVERIFY(dialog);

        click(QStringLiteral("conversation-delete-9125"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        click(QStringLiteral("conversation-delete-confirm"));
        QTRY_VERIFY(!find(QStringLiteral("conversation-9125")));
        QCOMPARE(list->property("count").toInt(), 19);
        QCOMPARE(m_api.platform.requestsTo(kDeletePath).size(), 1);
        QCOMPARE(bodyOf(m_api.platform.requestsTo(kDeletePath).first()).value(QStringLiteral("tid")).toInteger(), 9125);
        QVERIFY(test::shownToasts().isEmpty());

        QTRY_VERIFY(!dialog->property("visible").toBool());
        click(QStringLiteral("conversation-delete-9120"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        click(QStringLiteral("conversation-delete-confirm"));
        QTRY_COMPARE(test::shownToasts(),
                     QStringList{test::toastText(ToastController::Error, QStringLiteral("该对话已被推荐，暂不能删除"))});
        QCOMPARE(m_api.platform.requestsTo(kDeletePath).size(), 2);
        QCOMPARE(list->property("count").toInt(), 19);
        QVERIFY(find(QStringLiteral("conversation-9120")));
    }
};

TVR_TEST_MAIN(TstChatScreensOnPlatform)
#include "tst_chat_screens_on_platform.moc"
