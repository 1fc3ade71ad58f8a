#include "common/auth_manager.h"
#include "data/repositories/feed_repository.h"
#include "data/repositories/stock_repository.h"
#include "data/scripted_requests.h"
#include "data/services/stock_service.h"
#include "support/quick_items.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/feed/feed_list_section_state.h"
#include "state/stock_context.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace tvr;
using tvr::test::findItem;

namespace {

const Json kTabs{{"state", 1},
                 {"data",
                  Json::array({Json{{"key", "all"}, {"label", "全部"}, {"request_value", "all_v"}},
                               Json{{"key", "notice"}, {"label", "公告"}, {"request_value", "notice_v"}}})}};

// Diagnosis cards c0, c1, …; with `varied`, descriptions of one to six lines.
Json cardsReply(int count, bool varied = false)
{
    Json cards = Json::array();
    for (int i = 0; i < count; ++i) {
        std::string desc = "今日诊断已完成";
        for (int line = 0; varied && line < i % 6; ++line)
            desc += "，估值修复空间主要来自分红政策与产能释放预期";
        cards.push_back(Json{{"id", "c" + std::to_string(i)},
                             {"agent", {{"name", "智能体 " + std::to_string(i)}, {"desc", desc}}}});
    }
    return Json{{"state", 1}, {"data", {{"cards", cards}}}};
}

// One special card of that subtype with that data.
Json specialCardReply(const char *subtype, const char *data)
{
    return Json{{"state", 1},
                {"data",
                 {{"cards", Json::array({Json{{"feed_item_id", "s1"},
                                              {"object_type", "aggregate_card"},
                                              {"content_subtype", subtype},
                                              {"company", {{"stock_code", "600519"}, {"stock_name", "云岭酿造"}}},
                                              {"data", Json::parse(data)}}})}}}};
}

// Ordinary cards A0, A1, ….
QList<FeedItem> ordinaryCards(int count)
{
    QList<FeedItem> items;
    for (int i = 0; i < count; ++i) {
        FeedItem card;
        card.feedItemId = QStringLiteral("A%1").arg(i);
        card.title = QStringLiteral("卡片 ") + card.feedItemId;
        items << card;
    }
    return items;
}

// Steps are run only when the test says so, as a loaded machine leaves them
// for later frames: a row begun ahead of the view stays half made.
class ManualIncubation : public QQmlIncubationController
{
public:
    void finishAll()
    {
        while (incubatingObjectCount() > 0)
            incubateFor(5);
    }
};

int countNamed(QQuickItem *item, const QStringList &prefixes)
{
    if (!item)
        return 0;
    int count = 0;
    for (const QString &prefix : prefixes) {
        if (item->objectName().startsWith(prefix))
            ++count;
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        count += countNamed(child, prefixes);
    return count;
}

// Calls back with the sender of each notify signal it listens to.
class SignalSenders : public QObject
{
    Q_OBJECT
public:
    explicit SignalSenders(std::function<void(QObject *)> callback) : m_callback(std::move(callback)) {}

    void listenTo(QObject *object, const char *property)
    {
        const QMetaObject *meta = object->metaObject();
        const QMetaProperty notifying = meta->property(meta->indexOfProperty(property));
        connect(object, notifying.notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot("notified()")));
    }

public slots:
    void notified() { m_callback(sender()); }

private:
    std::function<void(QObject *)> m_callback;
};

} // namespace

// The home feed list draws the section's state views and only the rows on screen.
class TstHomeFeedList : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    QQuickWindow m_window;
    QQmlEngine m_engine;
    testing::ScriptedRequests m_quotes;
    std::unique_ptr<testing::ScriptedRequests> m_feed;
    std::unique_ptr<StockContext> m_context;
    std::unique_ptr<FeedListSectionState> m_state;
    std::unique_ptr<QQuickItem> m_list;
    ManualIncubation m_incubation;

    [[nodiscard]] bool answerLast(const Json &body)
    {
        const int before = m_feed->delivered();
        m_feed->replyLast(body);
        return QTest::qWaitFor([&] { return m_feed->delivered() > before; });
    }

    QQuickItem *item(const QString &name) { return findItem(m_list.get(), name); }

    // Waits for the window's next frame (polished, laid out and drawn).
    [[nodiscard]] bool nextFrame()
    {
        QSignalSpy swapped(&m_window, &QQuickWindow::frameSwapped);
        m_window.requestUpdate();
        return swapped.wait(5000);
    }

    // The item of that name in view: a row kept out of view (for reuse, or
    // just made ahead) may still hold the last card it showed.
    QQuickItem *shown(const QString &name)
    {
        const QList<QQuickItem *> items = test::itemsBelow(m_list.get());
        const auto it = std::find_if(items.begin(), items.end(), [&](QQuickItem *item) {
            const QVariant inView = item->property("inView");
            return item->objectName() == name && item->isVisible() && (!inView.isValid() || inView.toBool());
        });
        return it == items.end() ? nullptr : *it;
    }

    // 40 diagnosis cards of differing heights on a phone, the list at its end.
    [[nodiscard]] bool variedCardsShownAtTheEnd()
    {
        m_list->setSize(QSizeF(390, 844));
        if (!answerLast(kTabs) || !answerLast(cardsReply(40, true))
            || !QTest::qWaitFor([&] { return shown(QStringLiteral("diagnostic-card-c0")) != nullptr; }))
            return false;
        QMetaObject::invokeMethod(m_list.get(), "positionViewAtEnd");
        return QTest::qWaitFor([&] { return shown(QStringLiteral("diagnostic-card-c39")) != nullptr; }) && nextFrame();
    }

    // `check` holds with `first` in view, after a jump to the end (`last` in
    // view) and after the jump back.
    [[nodiscard]] bool holdsAtEndAndBack(const QString &first, const QString &last, const std::function<bool()> &check)
    {
        if (!QTest::qWaitFor([&] { return shown(first) != nullptr; }) || !check())
            return false;
        QMetaObject::invokeMethod(m_list.get(), "positionViewAtEnd");
        if (!QTest::qWaitFor([&] { return shown(last) != nullptr; }) || !check())
            return false;
        QMetaObject::invokeMethod(m_list.get(), "positionViewAtBeginning");
        return QTest::qWaitFor([&] { return shown(first) != nullptr; }) && check();
    }

    // Every shown diagnosis card ("cN") draws item N: its title and the
    // section's state of row N (one card per row here).
    bool showsItsOwnCards()
    {
        static const QRegularExpression name(QStringLiteral("^feed-special-card-c(\\d+)$"));
        int checked = 0;
        for (QQuickItem *row : test::itemsBelow(m_list.get())) {
            const QRegularExpressionMatch match = name.match(row->objectName());
            if (!match.hasMatch() || !row->isVisible() || !row->property("inView").toBool())
                continue;
            const int n = match.captured(1).toInt();
            QQuickItem *card = findItem(row, QStringLiteral("diagnostic-card-c%1").arg(n));
            QQuickItem *title = card ? findItem(card, QStringLiteral("diagnostic-card-title")) : nullptr;
            if (!title || title->property("text").toString() != QStringLiteral("智能体 %1").arg(n)
                || card->property("cardState").value<QObject *>() != m_state->rows()->diagnosticCardState(n)) {
                qWarning() << "row" << row->objectName() << "draws" << (card ? card->objectName() : QStringLiteral("nothing"))
                           << (title ? title->property("text").toString() : QString());
                return false;
            }
            ++checked;
        }
        return checked > 0;
    }

    QString stateMessage()
    {
        QQuickItem *text = item(QStringLiteral("feed-list-state-message"));
        return text ? text->property("text").toString() : QString();
    }

    void click(QQuickItem *target)
    {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, centre.toPoint());
    }

private slots:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.resize(390, 844);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void init()
    {
        // No card view may read a row that is gone or not yet its own: a
        // reused delegate takes its new roles one by one, and parts made in
        // their own contexts outlive the card's bindings while it is released.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError")));
        m_sandbox.reset();
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"),
                             Json{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}});
        m_feed = std::make_unique<testing::ScriptedRequests>();
        m_context = std::make_unique<StockContext>(
            std::make_shared<StockRepository>(std::make_shared<StockService>(m_quotes.function())),
            StockContext::Options{std::chrono::hours(1), [] { return QDateTime(QDate(2026, 12, 14), QTime(23, 0)); }});
        m_state = std::make_unique<FeedListSectionState>(FeedListSectionState::Dependencies{
            m_context.get(), std::make_shared<FeedRepository>(std::make_shared<FeedService>(m_feed->function())), {}});
        m_state->start();

        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/feed/HomeFeedList.qml")));
        m_list.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("section"), QVariant::fromValue(m_state.get())}})));
        QVERIFY2(m_list, qPrintable(component.errorString()));
        m_list->setParentItem(m_window.contentItem());
        m_list->setSize(m_window.size());
    }

    void cleanup()
    {
        m_list.reset();
        m_engine.setIncubationController(nullptr);
        m_state.reset();
        m_context.reset();
        m_feed.reset();
    }

    void stateViews()
    {
        QCOMPARE(m_list->objectName(), QStringLiteral("functional-home-feed"));
        QTRY_VERIFY(item(QStringLiteral("feed-list-centered-loading")));

        // Tabs failed: the error panel; its retry reloads.
        QVERIFY(answerLast(Json{{"state", 0}, {"msg", "筛选坏了"}}));
        QTRY_VERIFY(item(QStringLiteral("feed-list-error-state")));
        QVERIFY(!item(QStringLiteral("feed-list-centered-loading")));
        QCOMPARE(stateMessage(), QStringLiteral("筛选坏了"));
        QQuickItem *retry = item(QStringLiteral("feed-list-retry"));
        QVERIFY(retry);
        QTRY_VERIFY(retry->isVisible() && retry->width() > 0);
        click(retry);
        QTRY_COMPARE(m_feed->count(), 2);
        QTRY_VERIFY(item(QStringLiteral("feed-list-centered-loading")));

        // No tabs.
        QVERIFY(answerLast(Json{{"state", 1}, {"data", Json::array()}}));
        QTRY_VERIFY(item(QStringLiteral("feed-list-empty-state")));
        QCOMPARE(stateMessage(), FeedListSectionState::kNoTabsText);

        // Tabs, then an empty tab.
        m_state->retry();
        QVERIFY(answerLast(kTabs));
        QTRY_VERIFY(item(QStringLiteral("feed-list-centered-loading")));
        QVERIFY(answerLast(cardsReply(0)));
        QTRY_COMPARE(stateMessage(), FeedListSectionState::kEmptyText);
        QVERIFY(!item(QStringLiteral("feed-list-footer")));
    }

    // 200 cards: only the rows near the viewport exist; paging shows its footer.
    void onlyVisibleRowsExist()
    {
        QVERIFY(answerLast(kTabs));
        QVERIFY(answerLast(cardsReply(200)));
        QCOMPARE(m_state->rows()->rowCount(), 200);
        QTRY_VERIFY(countNamed(m_list.get(), {"feed-card-", "feed-special-card-"}) > 0);
        const int shown = countNamed(m_list.get(), {"feed-card-", "feed-special-card-"});
        QVERIFY2(shown < 60, qPrintable(QString::number(shown)));
        QVERIFY(item(QStringLiteral("feed-special-card-c0")));
        QVERIFY(!item(QStringLiteral("feed-special-card-c199")));
        QVERIFY(!item(QStringLiteral("feed-list-empty-state")));
        QVERIFY(!item(QStringLiteral("feed-list-footer"))); // the reply's count ends paging

        // A refresh reopens paging: the footer, and near the end the next page.
        m_state->retry();
        QTRY_VERIFY(item(QStringLiteral("feed-list-footer")));
        const qsizetype before = m_feed->count();
        QMetaObject::invokeMethod(m_list.get(), "positionViewAtEnd");
        QTRY_COMPARE(m_feed->count(), before + 1);
        QCOMPARE(m_feed->last().path, FeedService::kCardsPath);
        QTRY_VERIFY(item(QStringLiteral("feed-list-footer-loading")));
        QVERIFY(item(QStringLiteral("feed-special-card-c199")));
    }

    // With the client's incubation, a special card scrolled just out of view
    // stays made (out of view, so without its web view) and is the same card
    // when it comes back; scrolled far away it is no longer shown.
    void specialCardKeptNearView()
    {
        m_engine.setIncubationController(m_window.incubationController());
        m_list->setSize(QSizeF(390, 844));
        QVERIFY(answerLast(kTabs));
        QVERIFY(answerLast(cardsReply(40)));
        QTRY_VERIFY(item(QStringLiteral("diagnostic-card-c0")));
        QQuickItem *card = item(QStringLiteral("feed-special-card-c0"));
        QVERIFY(card);
        QTRY_VERIFY(card->height() > 0);
        QVERIFY(card->property("inView").toBool());
        const QPointer<QQuickItem> kept(card);

        const qreal below = card->mapToItem(m_list.get(), QPointF(0, card->height())).y();
        m_list->setProperty("contentY", m_list->property("contentY").toReal() + below + 10);
        QTRY_VERIFY(!card->property("inView").toBool());
        QVERIFY(kept);
        QCOMPARE(item(QStringLiteral("feed-special-card-c0")), card);

        QMetaObject::invokeMethod(m_list.get(), "positionViewAtBeginning");
        QTRY_VERIFY(card->property("inView").toBool());
        QVERIFY(kept);
        QVERIFY(findItem(card, QStringLiteral("diagnostic-card-c0")));

        QMetaObject::invokeMethod(m_list.get(), "positionViewAtEnd");
        QTRY_VERIFY(shown(QStringLiteral("feed-special-card-c39")));
        QVERIFY(!shown(QStringLiteral("feed-special-card-c0")));
    }

    // Scrolling back, a row taken over for a card of another height is laid
    // out before the list places it: no row in view moves but by the scroll.
    void scrollingBackMovesNoRowInView()
    {
        QVERIFY(variedCardsShownAtTheEnd());

        // Each row in view: its top in the view, by index.
        const auto rowsInView = [&] {
            QMap<int, qreal> tops;
            auto *content = m_list->property("contentItem").value<QQuickItem *>();
            const qreal top = m_list->property("contentY").toReal();
            for (QQuickItem *row : content->childItems()) {
                const QVariant index = row->property("index");
                if (index.isValid() && row->isVisible() && row->y() + row->height() > top
                    && row->y() < top + m_list->height())
                    tops.insert(index.toInt(), row->y() - top);
            }
            return tops;
        };
        int compared = 0;
        for (int step = 0; step < 200 && m_list->property("contentY").toReal() > m_list->property("originY").toReal() + 1;
             ++step) {
            const QMap<int, qreal> before = rowsInView();
            const qreal from = m_list->property("contentY").toReal();
            m_list->setProperty("contentY", std::max(m_list->property("originY").toReal(), from - 150));
            QVERIFY(nextFrame());
            const qreal moved = from - m_list->property("contentY").toReal();
            const QMap<int, qreal> after = rowsInView();
            for (auto it = before.begin(); it != before.end(); ++it) {
                if (!after.contains(it.key()))
                    continue;
                ++compared;
                QVERIFY2(qAbs(after.value(it.key()) - (it.value() + moved)) < 0.5,
                         qPrintable(QStringLiteral("row %1 moved from %2 to %3 on a %4 px scroll")
                                        .arg(it.key()).arg(it.value()).arg(after.value(it.key())).arg(moved)));
            }
        }
        QVERIFY(compared > 40);
        QVERIFY(showsItsOwnCards());
    }

    // A row taken from the pool is shown by the list before it has read its
    // new item and before it is moved from its old place. No card may count as
    // in view in that moment: it would make its cover's web view and drop it
    // in the same frame. Checked between frames, while the list jumps away
    // from cards of differing heights and back.
    void noCardIsInViewForLessThanAFrame()
    {
        QVERIFY(variedCardsShownAtTheEnd());

        QSet<QObject *> watched;
        QStringList cameIntoView;
        SignalSenders inViewChanged([&](QObject *card) {
            if (card->property("inView").toBool())
                cameIntoView << card->property("feedItemId").toString();
        });
        const auto watchCards = [&] {
            for (QQuickItem *card : test::itemsBelow(m_list.get())) {
                if (!card->objectName().startsWith(QStringLiteral("feed-special-card-")) || watched.contains(card))
                    continue;
                watched.insert(card);
                inViewChanged.listenTo(card, "inView");
            }
        };
        const auto inViewNow = [&] {
            QSet<QString> ids;
            for (QQuickItem *card : test::itemsBelow(m_list.get())) {
                if (card->objectName().startsWith(QStringLiteral("feed-special-card-")) && card->isVisible()
                    && card->property("inView").toBool())
                    ids.insert(card->property("feedItemId").toString());
            }
            return ids;
        };
        int checked = 0;
        QStringList transient;
        // Between frames: every card that came into view since the last check
        // is still in view.
        const auto connection = connect(&m_window, &QQuickWindow::afterAnimating, this, [&] {
            const QSet<QString> now = inViewNow();
            for (const QString &id : std::as_const(cameIntoView)) {
                ++checked;
                if (!now.contains(id))
                    transient << id;
            }
            cameIntoView.clear();
            watchCards();
        });
        watchCards();
        // Each card scrolled away and jumped back to, as a user returns to
        // it: rows kept near it are taken over by the rows of the other place.
        const auto jumpTo = [&](int row) {
            QMetaObject::invokeMethod(m_list.get(), "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 0 /* Beginning */));
            return nextFrame();
        };
        for (int row = 39; row >= 0; row -= 3) {
            QVERIFY(jumpTo(row));
            QVERIFY(jumpTo((row + 20) % 40));
            QVERIFY(jumpTo(row));
        }
        QVERIFY(nextFrame());
        disconnect(connection);
        QVERIFY2(transient.isEmpty(), qPrintable(QStringLiteral("in view for less than a frame: ") + transient.join(u' ')));
        QVERIFY2(checked >= 20, qPrintable(QStringLiteral("only %1 cards came into view").arg(checked)));
        QVERIFY(showsItsOwnCards());
    }

    // Far out of view, a special card's row is kept for the rows of its kind
    // that scroll in, card and all: each row shows its own item's card and
    // state, also the first card back on a row that showed another.
    void rowsOfAKindAreReusedWithTheirOwnItem()
    {
        m_engine.setIncubationController(m_window.incubationController());
        m_list->setSize(QSizeF(390, 844));
        QVERIFY(answerLast(kTabs));
        QVERIFY(answerLast(cardsReply(40)));
        QVERIFY(holdsAtEndAndBack(QStringLiteral("diagnostic-card-c0"), QStringLiteral("diagnostic-card-c39"),
                                  [&] { return showsItsOwnCards(); }));

        // Fewer items: the rows in view are removed and made again.
        m_state->rows()->setItems(m_state->rows()->items().mid(0, 3));
        QTRY_VERIFY(shown(QStringLiteral("diagnostic-card-c2")));
        QVERIFY(showsItsOwnCards());
    }

    // Jumped away and back, as a user returns to a card: each card in view is
    // the very card that showed its item before, not one read into for it
    // (the list hands out the row that went first, which showed the card
    // above). Cards no row shows stay few.
    void returnsShowTheCardsThatShowedThem()
    {
        m_engine.setIncubationController(m_window.incubationController());
        m_list->setSize(QSizeF(390, 844));
        QVERIFY(answerLast(kTabs));
        QVERIFY(answerLast(cardsReply(40, true)));
        QTRY_VERIFY(shown(QStringLiteral("diagnostic-card-c0")));

        const auto cardsInView = [&] {
            QMap<QString, QQuickItem *> cards;
            for (QQuickItem *card : test::itemsBelow(m_list.get())) {
                if (card->objectName().startsWith(QStringLiteral("feed-special-card-")) && card->isVisible()
                    && card->property("inView").toBool())
                    cards.insert(card->property("feedItemId").toString(), card);
            }
            return cards;
        };
        const auto jumpTo = [&](int row) {
            QMetaObject::invokeMethod(m_list.get(), "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 0 /* Beginning */));
            return nextFrame() && nextFrame();
        };
        int compared = 0;
        for (int row : {0, 1, 2, 5}) {
            QVERIFY(jumpTo(row));
            const QMap<QString, QQuickItem *> before = cardsInView();
            QVERIFY(before.contains(QStringLiteral("c%1").arg(row)));
            for (int trip = 0; trip < 3; ++trip) {
                QMetaObject::invokeMethod(m_list.get(), "positionViewAtEnd");
                QTRY_VERIFY(shown(QStringLiteral("diagnostic-card-c39")));
                QVERIFY(nextFrame());
                QVERIFY(jumpTo(row));
                // A row above may reach into the view by a fraction of a pixel.
                QTRY_VERIFY(cardsInView().contains(QStringLiteral("c%1").arg(row)));
                const QMap<QString, QQuickItem *> after = cardsInView();
                for (auto it = before.begin(); it != before.end(); ++it) {
                    if (!after.contains(it.key()))
                        continue;
                    QVERIFY2(after.value(it.key()) == it.value(),
                             qPrintable(QStringLiteral("row %1, trip %2: %3 shown by another card")
                                            .arg(row).arg(trip).arg(it.key())));
                    ++compared;
                }
            }
        }
        QVERIFY(compared >= 24);
        QVERIFY(showsItsOwnCards());

        QQuickItem *shelf = findItem(m_list.get(), QStringLiteral("home-feed-card-shelf"));
        QVERIFY(shelf);
        QVERIFY(!shelf->childItems().isEmpty());
        QVERIFY(shelf->childItems().size() <= shelf->property("capacity").toInt());

        // The rows change: no card is kept for an item that may be gone (its
        // state goes with it; init() fails on a TypeError of a card reading it).
        const QPointer<QObject> state = m_state->rows()->diagnosticCardState(0);
        QVERIFY(state);
        m_state->rows()->setItems(ordinaryCards(3));
        QVERIFY(shelf->childItems().isEmpty());
        QTRY_VERIFY(item(QStringLiteral("feed-card-A2")));
        QTRY_VERIFY(!state);
        QVERIFY(nextFrame());
    }

    // A row made ahead of the view takes its roles one by one: it makes one
    // card, for its item, not one for each role it has read so far.
    void rowsMakeOneCardEach()
    {
        m_engine.setIncubationController(m_window.incubationController());
        m_list->setSize(QSizeF(390, 844));
        QQuickItem *shelf = findItem(m_list.get(), QStringLiteral("home-feed-card-shelf"));
        QVERIFY(shelf);
        // Cards are made on the shelf and lent from there.
        QSet<QObject *> made;
        int dropped = 0;
        QObject watching; // the connections go with it
        connect(shelf, &QQuickItem::childrenChanged, &watching, [&] {
            for (QQuickItem *card : shelf->childItems()) {
                if (made.contains(card))
                    continue;
                made.insert(card);
                connect(card, &QObject::destroyed, &watching, [&dropped] { ++dropped; });
            }
        });
        QVERIFY(answerLast(kTabs));
        QVERIFY(answerLast(cardsReply(40, true)));
        QTRY_VERIFY(shown(QStringLiteral("diagnostic-card-c0")));
        // Scrolled on by frames: the rows ahead of the view are made between
        // them, in steps.
        for (int step = 0; step < 20; ++step) {
            m_list->setProperty("contentY", m_list->property("contentY").toReal() + 100);
            QVERIFY(nextFrame());
        }
        QTRY_VERIFY(shown(QStringLiteral("diagnostic-card-c5")));
        QVERIFY2(made.size() >= 3, qPrintable(QString::number(made.size())));
        QVERIFY2(dropped == 0, qPrintable(QStringLiteral("%1 of %2 cards made went at once").arg(dropped).arg(made.size())));
    }

    // When the rows lose a special card's item (a refresh empties them while
    // it loads), the list releases the card and its parts and rows, which
    // keep their bindings until they are deleted later; the item's state must
    // not go before them, or they read it as none (init() fails on TypeErrors).
    void specialCardStatesOutliveTheirReleasedCards_data()
    {
        QTest::addColumn<QByteArray>("subtype");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("part"); // made by the card between frames
        QTest::newRow("daily brief")
            << QByteArray("market_value_management")
            << QByteArray(R"({"daily_brief": {"latest": {"feed_item_id": "b0", "title": "市值日报", "sort_time": "08:00",
                   "content_blocks": [{"key": "s", "content": {"content": "收盘市值上涨。"}}]},
                 "history": [{"feed_item_id": "b1", "title": "市值日报", "sort_time": "12-14"}]},
                 "analysis_report": {"card": {"feed_item_id": "a1", "title": "市值分析报告",
                   "content_blocks": [{"key": "core_conclusion", "content": {"content": "估值处于低位。"}}]}}})")
            << "market-value-brief-daily-panel";
        QTest::newRow("value communication")
            << QByteArray("value_communication_workbench")
            << QByteArray(R"({"narrative_reconstruction": {"feed_item_id": "n1", "content": "重构投资叙事。"},
                 "communication_site": {"title": "投资者价值站", "channels": [{"id": "c1", "title": "官网"}]},
                 "value_materials": {"page": 1, "total": 1, "items": [{"id": "r-1", "title": "一图读懂"}]}})")
            << "value-communication-distribution-section";
        QTest::newRow("agent workbench")
            << QByteArray("investor_relations_workbench")
            << QByteArray(R"({"tabs": [{"key": "questions", "label": "投资者提问", "items": [{"id": "q-1", "title": "分红？"}]}],
                 "investor_materials": {"page": 1, "total": 1, "items": [{"id": "m-1", "title": "问答稿"}]}})")
            << "agent-workbench-questions-panel";
        QTest::newRow("diagnosis")
            << QByteArray("market_value_diagnosis_agent")
            << QByteArray(R"({"agent": {"name": "市值诊断官", "desc": "每日诊断链接合规"},
                 "sections": [{"title": "诊断链接合规结果", "summary": "发现 3 处风险"},
                              {"title": "每日推送", "summary": "今日已推送"}],
                 "bottom": {"items": [{"output_record_id": "9", "title": "周报"}]}})")
            << "diagnostic-card-blocks";
    }
    void specialCardStatesOutliveTheirReleasedCards()
    {
        QFETCH(QByteArray, subtype);
        QFETCH(QByteArray, data);
        QFETCH(QString, part);
        m_list->setSize(QSizeF(1200, 900));
        QVERIFY(answerLast(kTabs));
        QVERIFY(answerLast(specialCardReply(subtype.constData(), data.constData())));
        QTRY_VERIFY(shown(QStringLiteral("feed-special-card-s1")));
        QTRY_VERIFY(item(part));
        // The section keeps a diagnosis card's state apart from the others'.
        const QPointer<QObject> state = m_state->specialCardState(0) ? m_state->specialCardState(0)
                                                                     : m_state->diagnosticCardState(0);
        const QPointer<QQuickItem> drawn = item(part);
        QVERIFY(state);

        m_state->rows()->setItems({});
        // Both go, the part first; no binding of it read the state as none.
        QTRY_VERIFY(!drawn);
        QTRY_VERIFY(!state);
    }

    // Rows of ordinary cards are reused too: scrolled far and back, each card
    // in view shows its own item.
    void reusedOrdinaryRowsShowTheirOwnCards()
    {
        QVERIFY(answerLast(kTabs));
        QVERIFY(answerLast(cardsReply(1)));
        QList<FeedItem> items;
        for (int i = 0; i < 60; ++i) {
            FeedItem card;
            card.feedItemId = QStringLiteral("o%1").arg(i);
            card.title = QStringLiteral("卡片 %1").arg(i);
            items << card;
        }
        m_state->rows()->setItems(items);
        static const QRegularExpression name(QStringLiteral("^feed-card-o(\\d+)$"));
        const auto showsOwnCards = [&] {
            int checked = 0;
            for (QQuickItem *card : test::itemsBelow(m_list.get())) {
                const QRegularExpressionMatch match = name.match(card->objectName());
                const QPointF at = card->mapToItem(m_list.get(), QPointF());
                if (!match.hasMatch() || !card->isVisible() || at.y() + card->height() <= 0 || at.y() >= m_list->height())
                    continue;
                QQuickItem *title = findItem(card, QStringLiteral("feed-card-title"));
                if (!title || title->property("text").toString() != QStringLiteral("卡片 %1").arg(match.captured(1)))
                    return false;
                ++checked;
            }
            return checked > 0;
        };
        QVERIFY(holdsAtEndAndBack(QStringLiteral("feed-card-o0"), QStringLiteral("feed-card-o59"), showsOwnCards));
    }

    // Ordinary cards: two side by side on a wide desktop list, else one per row.
    void ordinaryCardColumns_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("twoColumns");
        QTest::newRow("desktop, wide") << true << 1440 << true;
        QTest::newRow("desktop, narrow") << true << 560 << false; // 560 less the side insets
        QTest::newRow("mobile") << false << 1440 << false;
    }

    void ordinaryCardColumns()
    {
        QFETCH(bool, desktop);
        QFETCH(int, width);
        QFETCH(bool, twoColumns);
        QVERIFY(answerLast(kTabs));
        QVERIFY(answerLast(cardsReply(1)));
        m_state->setIsDesktop(desktop);
        m_list->setSize(QSizeF(width, 844));
        // The cards endpoint only sends special cards; hand the rows ordinary ones.
        QList<FeedItem> items;
        for (const char *id : {"A", "B", "C"}) {
            FeedItem card;
            card.feedItemId = QString::fromLatin1(id);
            card.title = QStringLiteral("卡片 ") + card.feedItemId;
            items << card;
        }
        m_state->rows()->setItems(items);
        QTRY_VERIFY(item(QStringLiteral("feed-card-C")));
        QQuickItem *a = item(QStringLiteral("feed-card-A"));
        QQuickItem *b = item(QStringLiteral("feed-card-B"));
        QQuickItem *c = item(QStringLiteral("feed-card-C"));
        QVERIFY(a && b);
        const QPointF posA = a->mapToItem(m_list.get(), QPointF());
        const QPointF posB = b->mapToItem(m_list.get(), QPointF());
        const QPointF posC = c->mapToItem(m_list.get(), QPointF());
        QCOMPARE(posC.x(), posA.x()); // an odd run ends in the left column
        QVERIFY(posC.y() > posA.y());
        if (twoColumns) {
            QCOMPARE(posB.y(), posA.y());
            QVERIFY(posB.x() >= posA.x() + a->width());
            QCOMPARE(b->width(), a->width());
            QCOMPARE(c->width(), a->width());
            QVERIFY(a->width() < width / 2);
        } else {
            QCOMPARE(posB.x(), posA.x());
            QVERIFY(posB.y() > posA.y());
            QVERIFY(a->width() > width / 2);
        }
    }

    // The section's rows change while the list is still making a row ahead of
    // its view (between frames, late on a loaded machine): another tab empties
    // them for its loading state and then brings its first page, a shorter
    // first page replaces them, a wider list pairs the cards up. The list then
    // draws the new rows from the top. The reset itself stops the making of
    // that row; Qt 6.4's list then asks to stop it again by the row's old
    // index and warns when the reset left fewer rows. That warning is Qt's
    // and changes nothing, so it is expected here (letting go of the model
    // across the reset avoids it, but then the parts of a diagnosis card read
    // a card that was gone when the window was widened).
    void rowsChangeWhileARowIsMadeAhead_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("cards");
        QTest::addColumn<QString>("firstShown"); // none: the empty state
        QTest::newRow("another tab") << "tab" << 12 << "feed-special-card-c0";
        QTest::newRow("another tab, empty") << "tab" << 0 << "";
        QTest::newRow("shorter first page") << "page" << 1 << "feed-card-A0";
        QTest::newRow("two columns") << "columns" << 0 << "feed-card-A1";
    }
    void rowsChangeWhileARowIsMadeAhead()
    {
        QFETCH(QString, change);
        QFETCH(int, cards);
        QFETCH(QString, firstShown);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^DelegateModel::cancel: index out range")));
        m_engine.setIncubationController(&m_incubation);
        QVERIFY(answerLast(kTabs));
        QVERIFY(answerLast(cardsReply(0)));
        if (change == u"columns") {
            m_state->setIsDesktop(true);
            m_list->setSize(QSizeF(560, 844));
        }
        m_state->rows()->setItems(ordinaryCards(12));
        // The rows in view are made at once; the next one is begun and left half made.
        QTRY_VERIFY(shown(QStringLiteral("feed-card-A0")));
        QTRY_VERIFY(m_incubation.incubatingObjectCount() > 0);
        QVERIFY(nextFrame());

        if (change == u"tab") {
            m_state->setTargetCategory(QStringLiteral("notice"), 1);
            QTRY_COMPARE(m_state->rows()->count(), 0);
            QVERIFY(nextFrame());
            QVERIFY(answerLast(cardsReply(cards)));
        } else if (change == u"page") {
            m_state->rows()->setItems(ordinaryCards(cards));
        } else {
            m_list->setSize(QSizeF(1440, 844));
            QCOMPARE(m_state->rows()->columns(), 2);
        }
        QVERIFY(nextFrame());
        m_incubation.finishAll();

        QTRY_COMPARE(m_list->property("count").toInt(), m_state->rows()->count());
        QCOMPARE(m_list->property("contentY").toReal(), m_list->property("originY").toReal());
        if (!firstShown.isEmpty())
            QTRY_VERIFY(shown(firstShown));
        else
            QTRY_COMPARE(stateMessage(), FeedListSectionState::kEmptyText);
    }
};

TVR_TEST_MAIN(TstHomeFeedList)
#include "tst_home_feed_list.moc"
