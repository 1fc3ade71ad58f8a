/*
 * Builds the feed card and the two-card row from QML in a real window and checks what they lay
 * out, draw, name for accessibility and report. A test makes a FeedItem, turns it into card data
 * against a fixed clock, hands that to the QML as an initial property and then looks parts up by
 * object name. Input goes through the window as real mouse and key events, and QSignalSpy counts
 * the signals that come back. Layout settles some time after creation, so the tests wait for a
 * width or an edge before they measure or click. The window and engine are shared by the whole
 * run, while each card lives only as long as the test that made it.
 */
#include "design/tvr_palette.h"
#include "support/colour_contrast.h"
#include "support/quick_items.h"
#include "support/test_main.h"
#include "views_models/feed/feed_actions_in_flight.h"
#include "views_models/feed/feed_item_card_data.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using tvr::test::findItem;

namespace {

// A fixed "now" keeps the time text stable. sampleItem is sorted at 09:05 on this same day, and
// namedParts expects the card to show the bare "09:05".
const QDateTime kNow(QDate(2026, 12, 14), QTime(20, 0));

// The defaults give an enabled action with no style, so a test spells out only what differs.
FeedItemAction action(const QString &key, const QString &label, const QString &style = {}, bool enabled = true)
{
    FeedItemAction a;
    a.key = key;
    a.label = label;
    a.style = style;
    a.enabled = enabled;
    return a;
}

// Every part name in the tests is derived from this item: `id` ends up in the card's and tap
// area's object names, the metric keys in the chips' and the action keys in the buttons'. Changing
// a key here means changing the lookups too.
FeedItem sampleItem(const QString &id, int metricCount = 5)
{
    FeedItem item;
    item.feedItemId = id;
    item.objectType = QStringLiteral("market_alert");
    item.title = QStringLiteral("股价盘中异动：早盘快速拉升后回落");
    item.summary = QStringLiteral("成交额较 5 日均值放大 2.3 倍。");
    item.level = QStringLiteral("urgent");
    item.sortTime = QStringLiteral("2026-12-14 09:05:00");
    // For i = 2 this adds key "m2", label "指标2", value 2 and the text "2%". A count of 0 leaves
    // the metrics empty, which hides the whole metrics surface.
    for (int i = 0; i < metricCount; ++i)
        item.metrics << FeedItemMetric{QStringLiteral("m%1").arg(i), QStringLiteral("指标%1").arg(i), Json(i),
                                       QStringLiteral("%1%").arg(i)};
    // The order matters: actionTriggered reports a position in this list, so confirm is 0, share
    // is 1 and ask_ai is 2. The disabled share sits in the middle so that tests can tell whether
    // it still keeps its place in the count.
    item.actionDescriptors = {
        action(QStringLiteral("confirm"), QStringLiteral("确认已处置")),
        action(QStringLiteral("share"), QStringLiteral("分享"), {}, false),
        action(QStringLiteral("ask_ai"), QStringLiteral("问AI")),
    };
    return item;
}

// Wrapped in a QVariant because the card is handed over as a QML property, both at creation and
// when a test swaps the card later.
QVariant cardValue(const FeedItem &item, bool pushLog = false)
{
    return QVariant::fromValue(FeedItemCardData::from(item, kNow, {pushLog, false}));
}

// Scene coordinates make items with different parents comparable, and they are also what the
// window's mouse events take.
QRectF sceneRectOf(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

// The ordinary feed card and its row as the list shows them: the named parts,
// taps on the card and its buttons, elided labels and the two-card row.
class TstFeedItemCard : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests. Each test's items are locals, so they are gone before the engine and
    // the window, which are destroyed after the last test.
    QQuickWindow m_window;
    QQmlEngine m_engine;

    // Loads one QML file, shows it in the window and returns it owned by the caller. If the
    // component fails to load, its errors are printed and null is returned, which is why callers
    // check the result with QVERIFY first.
    std::unique_ptr<QQuickItem> create(const QString &file, const QVariantMap &properties, qreal width)
    {
        // Initial properties are set before the component completes, so bindings never run to
        // completion without a card.
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/feed/") + file));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        if (!object) {
            qWarning() << component.errorString();
            return {};
        }
        // Ownership moves from the QObject pointer to the QQuickItem one returned below; between
        // the two nothing holds the item.
        auto *item = qobject_cast<QQuickItem *>(object.release());
        // The visual parent puts the item into the scene so that it is drawn and gets input. It
        // does not own the item, so the returned pointer still has to delete it.
        item->setParentItem(m_window.contentItem());
        item->setWidth(width);
        // Read after the width is set, so a height that depends on the width fits it. This is a
        // one-time value, not a binding: a card given other data later keeps the old height until
        // a test sets it again.
        item->setHeight(item->implicitHeight());
        return std::unique_ptr<QQuickItem>(item);
    }

    std::unique_ptr<QQuickItem> createCard(const QVariant &card, qreal width = 390)
    {
        return create(QStringLiteral("FeedItemCard.qml"), {{QStringLiteral("card"), card}}, width);
    }

    // Presses and releases at the item's centre through the window, so normal hit testing decides
    // who receives it. The item must already be laid out, otherwise the centre is that of an empty
    // rectangle.
    void click(QQuickItem *item)
    {
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, sceneRectOf(item).center().toPoint());
    }

private slots:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Large enough for the widest item, the 812 wide row, and for two 390 wide cards side by
        // side, the second at x 450 and ending at 840.
        m_window.resize(900, 900);
        m_window.show();
        m_window.requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        // Exposure is enough for drawing, but key events and active focus need an active window;
        // the keyboard tests depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
    }

    // Both styles run through the same checks; only the status tag is expected to differ.
    void namedParts_data()
    {
        QTest::addColumn<bool>("pushLog");
        QTest::newRow("home style") << false;
        QTest::newRow("push-log style") << true;
    }

    void namedParts()
    {
        QFETCH(bool, pushLog);
        const auto card = createCard(cardValue(sampleItem(QStringLiteral("fi-1")), pushLog));
        QVERIFY(card);
        QCOMPARE(card->objectName(), QStringLiteral("feed-card-fi-1"));
        // Parts that both styles must show. The disabled share button is not in the list; its
        // looks and behaviour are checked in tapsAndButtons.
        for (const char *name : {"feed-card-tap-fi-1", "feed-card-header-row", "feed-category-tag",
                                 "feed-metrics-surface", "feed-metrics-grid", "feed-metric-m0", "feed-metric-label",
                                 "feed-metric-value", "feed-action-bar", "feed-action-confirm",
                                 "feed-action-feedback-confirm", "feed-action-ask_ai"}) {
            QQuickItem *part = findItem(card.get(), QString::fromLatin1(name));
            QVERIFY2(part && part->isVisible(), name);
        }
        // The tag has to exist in either style; in the push log it is merely hidden, so existence
        // and visibility are checked apart.
        QQuickItem *status = findItem(card.get(), QStringLiteral("feed-status-tag"));
        QVERIFY(status);
        QCOMPARE(status->isVisible(), !pushLog);
        QCOMPARE(findItem(card.get(), QStringLiteral("feed-card-time"))->property("text").toString(),
                 QStringLiteral("09:05"));
        // A screen reader must find the tap area as a button whose name wraps the item's title:
        // "查看" + title + "详情".
        QAccessibleInterface *tap = QAccessible::queryAccessibleInterface(
            findItem(card.get(), QStringLiteral("feed-card-tap-fi-1")));
        QVERIFY(tap);
        QCOMPARE(tap->role(), QAccessible::Button);
        QCOMPARE(tap->text(QAccessible::Name), QStringLiteral("查看股价盘中异动：早盘快速拉升后回落详情"));
    }

    // Five metrics show four, two to a row; a single one fills the grid.
    void metricsGrid()
    {
        const auto card = createCard(cardValue(sampleItem(QStringLiteral("fi-2"), 5)));
        QVERIFY(card);
        // The fifth metric gets no chip at all, rather than a hidden one.
        QVERIFY(!findItem(card.get(), QStringLiteral("feed-metric-m4")));
        // Before layout the chips all sit at y 0. Only a chip in the second row gets a positive y,
        // so m3 shows that the rows have been placed and the rectangles below can be trusted.
        QTRY_VERIFY(findItem(card.get(), QStringLiteral("feed-metric-m3"))->y() > 0); // the grid has laid out
        QList<QRectF> chips;
        for (int i = 0; i < 4; ++i) {
            QQuickItem *chip = findItem(card.get(), QStringLiteral("feed-metric-m%1").arg(i));
            QVERIFY(chip);
            chips << sceneRectOf(chip);
        }
        // Chips 0 and 1 form the first row, 2 and 3 the second, which starts 6 below the first and
        // lines up with its left edge.
        QCOMPARE(chips[0].top(), chips[1].top());
        QCOMPARE(chips[2].top(), chips[3].top());
        QCOMPARE(chips[2].top(), chips[0].bottom() + 6); // the second row
        QCOMPARE(chips[2].left(), chips[0].left());
        QCOMPARE(chips[0].width(), chips[1].width());

        const auto single = createCard(cardValue(sampleItem(QStringLiteral("fi-3"), 1)));
        QVERIFY(single);
        QQuickItem *grid = findItem(single.get(), QStringLiteral("feed-metrics-grid"));
        QCOMPARE(findItem(single.get(), QStringLiteral("feed-metric-m0"))->width(), grid->width());

        const auto none = createCard(cardValue(sampleItem(QStringLiteral("fi-4"), 0)));
        QVERIFY(none);
        // With no metrics the surface item is still there to be found but must not be visible.
        QVERIFY(!findItem(none.get(), QStringLiteral("feed-metrics-surface"))->isVisible());
    }

    // The card taps as one button; a button's tap is the button's alone, and a
    // disabled button neither acts, nor passes the tap on, nor shrinks.
    void tapsAndButtons()
    {
        const auto card = createCard(cardValue(sampleItem(QStringLiteral("fi-5"))));
        QVERIFY(card);
        // The signals are declared in QML and have no C++ member to point to, hence the string
        // form.
        QSignalSpy tapped(card.get(), SIGNAL(tapped()));
        QSignalSpy triggered(card.get(), SIGNAL(actionTriggered(int)));
        QTRY_VERIFY(findItem(card.get(), QStringLiteral("feed-action-ask_ai"))->width() > 0);

        // The title is plain card content, so a click on it has to count as a tap on the card.
        click(findItem(card.get(), QStringLiteral("feed-card-title")));
        QCOMPARE(tapped.count(), 1);
        QCOMPARE(triggered.count(), 0);

        click(findItem(card.get(), QStringLiteral("feed-action-ask_ai")));
        QCOMPARE(triggered.count(), 1);
        // ask_ai is the third descriptor, so its index is 2: the disabled share before it still
        // counts as 1.
        QCOMPARE(triggered.at(0).at(0).toInt(), 2);
        QCOMPARE(tapped.count(), 1);

        // Light theme: the primary reads in the accent; a disabled button has
        // the palette's disabled text on its disabled fill, unlike any enabled one.
        const auto partColour = [&](const char *key, const char *part) {
            // Looks inside the one button, since parts such as feed-action-label carry the same
            // name in every button.
            return findItem(findItem(card.get(), QStringLiteral("feed-action-") + QLatin1String(key)),
                            QLatin1String(part))->property("color").value<QColor>();
        };
        QCOMPARE(partColour("confirm", "feed-action-label"), TvrPalette::light().accentText);
        // The label is measured against what is really behind it: the button's fill laid over the
        // card surface, not the fill alone.
        const qreal primaryContrast = test::contrastOver(partColour("confirm", "feed-action-label"),
                                                         test::over(partColour("confirm", "feed-action-background"),
                                                                    TvrPalette::light().surface));
        QVERIFY2(primaryContrast >= 4.5, qPrintable(QString::number(primaryContrast)));
        QCOMPARE(partColour("share", "feed-action-label"), TvrPalette::light().disabledText);
        QCOMPARE(partColour("ask_ai", "feed-action-label"), TvrPalette::light().textSecondary);
        QCOMPARE(partColour("share", "feed-action-background"), TvrPalette::light().disabledBackground);
        for (const char *enabled : {"confirm", "ask_ai"})
            QVERIFY(partColour(enabled, "feed-action-background") != TvrPalette::light().disabledBackground);

        QQuickItem *disabled = findItem(card.get(), QStringLiteral("feed-action-share"));
        QQuickItem *disabledFeedback = findItem(card.get(), QStringLiteral("feed-action-feedback-share"));
        // Press and release are sent separately here so that the state in between can be looked
        // at.
        const QPoint disabledCentre = sceneRectOf(disabled).center().toPoint();
        QTest::mousePress(&m_window, Qt::LeftButton, {}, disabledCentre);
        // Something that must not happen cannot be polled for, so the test waits a fixed time in
        // which a shrink would have begun to show.
        QTest::qWait(150);
        QCOMPARE(disabledFeedback->scale(), 1.0);
        QVERIFY(!disabled->property("pressed").toBool());
        QTest::mouseRelease(&m_window, Qt::LeftButton, {}, disabledCentre);
        // Still the counts from the ask_ai click: the disabled button neither fired nor let the
        // press through to the card below it.
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(tapped.count(), 1);

        // An enabled button shrinks while held.
        QQuickItem *feedback = findItem(card.get(), QStringLiteral("feed-action-feedback-confirm"));
        const QPoint centre = sceneRectOf(findItem(card.get(), QStringLiteral("feed-action-confirm"))).center().toPoint();
        QTest::mousePress(&m_window, Qt::LeftButton, {}, centre);
        // Polled rather than compared once, because the scale may take some frames to get there;
        // the same goes for its way back to 1.0.
        QTRY_COMPARE(feedback->scale(), 0.97);
        QTest::mouseRelease(&m_window, Qt::LeftButton, {}, centre);
        QTRY_COMPARE(feedback->scale(), 1.0);
        QCOMPARE(triggered.count(), 2);
        QCOMPARE(triggered.at(1).at(0).toInt(), 0);
    }

    // A button whose last press still runs shows a spinner for its icon and
    // takes neither a click nor a key; the card's other buttons act as before.
    void busyButtonShowsItAndTakesNoPress()
    {
        FeedActionsInFlight inFlight;
        const FeedItem item = sampleItem(QStringLiteral("fi-9"));
        // The press is recorded under scope, item id and action key together. All three must match
        // the card's own for withBusyActions to mark the confirm button.
        QVERIFY(inFlight.acquire(FeedActionsInFlight::Scope::CardAction, item.feedItemId, QStringLiteral("confirm")));
        const FeedItemCardData data = FeedItemCardData::from(item, kNow, {}).withBusyActions(&inFlight);
        const auto card = createCard(QVariant::fromValue(data));
        QVERIFY(card);
        QSignalSpy triggered(card.get(), SIGNAL(actionTriggered(int)));
        QQuickItem *button = findItem(card.get(), QStringLiteral("feed-action-confirm"));
        QTRY_VERIFY(button->width() > 0);
        QVERIFY(findItem(button, QStringLiteral("feed-action-busy-confirm"))->isVisible());
        // Each button has its own spinner item, so the idle one is found too and has to be hidden.
        QVERIFY(!findItem(card.get(), QStringLiteral("feed-action-busy-ask_ai"))->isVisible());

        click(button);
        // The click and the key are both tried before the count is read, so a single 0 covers both
        // ways to press.
        button->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&m_window, Qt::Key_Space);
        QCOMPARE(triggered.count(), 0);
        click(findItem(card.get(), QStringLiteral("feed-action-ask_ai")));
        QCOMPARE(triggered.count(), 1);

        // The new card data is built without withBusyActions, although inFlight still holds the
        // press. The button comes back to life, so what counts is the data the card was given, not
        // the live record.
        card->setProperty("card", cardValue(item));
        QTRY_VERIFY(!findItem(button, QStringLiteral("feed-action-busy-confirm"))->isVisible());
        click(button);
        QCOMPARE(triggered.count(), 2);
        QCOMPARE(triggered.at(1).at(0).toInt(), 0);
    }

    // Buttons take Tab focus (disabled ones do not) and act on Space and Enter.
    void keyboard()
    {
        const auto card = createCard(cardValue(sampleItem(QStringLiteral("fi-6"))));
        QVERIFY(card);
        QSignalSpy tapped(card.get(), SIGNAL(tapped()));
        QSignalSpy triggered(card.get(), SIGNAL(actionTriggered(int)));
        QQuickItem *tap = findItem(card.get(), QStringLiteral("feed-card-tap-fi-6"));
        QVERIFY(tap->activeFocusOnTab());
        // The tap area gets focus directly to start from a known place; from here on Tab has to
        // find the buttons by itself.
        tap->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&m_window, Qt::Key_Return);
        QCOMPARE(tapped.count(), 1);

        QTest::keyClick(&m_window, Qt::Key_Tab);
        QTRY_VERIFY(findItem(card.get(), QStringLiteral("feed-action-confirm"))->hasActiveFocus());
        QTest::keyClick(&m_window, Qt::Key_Space);
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(triggered.at(0).at(0).toInt(), 0);

        QTest::keyClick(&m_window, Qt::Key_Tab); // skips the disabled "分享"
        QTRY_VERIFY(findItem(card.get(), QStringLiteral("feed-action-ask_ai"))->hasActiveFocus());
        QVERIFY(!findItem(card.get(), QStringLiteral("feed-action-share"))->activeFocusOnTab());
        // Key_Enter is the keypad's key, while the card was tapped with Key_Return, the main one.
        // Across the buttons Space and Enter are each used once.
        QTest::keyClick(&m_window, Qt::Key_Enter);
        QCOMPARE(triggered.count(), 2);
        QCOMPARE(triggered.at(1).at(0).toInt(), 2);
        // Still 1 from the Return above: keys pressed on a button do not reach the card.
        QCOMPARE(tapped.count(), 1);
    }

    // In a narrow bar long labels are cut inside their buttons; buttons never overlap.
    void longLabelsElideInsideTheirButtons()
    {
        FeedItem item = sampleItem(QStringLiteral("fi-7"), 0);
        item.actionDescriptors = {
            action(QStringLiteral("a"), QStringLiteral("生成应对口径并同步至董事会秘书"), QStringLiteral("x")),
            action(QStringLiteral("b"), QStringLiteral("申请公开发布到投资者关系平台")),
            action(QStringLiteral("c"), QStringLiteral("导出为演示文稿")),
        };
        // Narrower than the default 390, so that the three labels cannot fit in full.
        const auto card = createCard(cardValue(item), 360);
        QVERIFY(card);
        QQuickItem *bar = findItem(card.get(), QStringLiteral("feed-action-bar"));
        QQuickItem *last = findItem(card.get(), QStringLiteral("feed-action-c"));
        // The last button ends at the bar's right edge only once the labels are measured and the
        // widths shared out; earlier values would make the checks below meaningless.
        QTRY_COMPARE(sceneRectOf(last).right(), sceneRectOf(bar).right()); // measured and laid out
        // Starts out invalid, so the gap is checked from the second button on. If one button ends
        // at 100, the next has to start at 106.
        QRectF previous;
        for (const char *key : {"a", "b", "c"}) {
            QQuickItem *button = findItem(card.get(), QStringLiteral("feed-action-") + QLatin1String(key));
            QQuickItem *label = findItem(button, QStringLiteral("feed-action-label"));
            const QRectF buttonRect = sceneRectOf(button);
            const QRectF labelRect = sceneRectOf(label);
            QVERIFY2(buttonRect.width() > 42, key);
            QVERIFY2(label->property("truncated").toBool(), key);
            // The label keeps at least 8 clear on each side; the cut has to happen inside the
            // button, not at its edge.
            QVERIFY2(labelRect.right() <= buttonRect.right() - 8, key);
            QVERIFY2(labelRect.left() >= buttonRect.left() + 8, key);
            if (previous.isValid())
                QCOMPARE(buttonRect.left(), previous.right() + 6);
            previous = buttonRect;
        }
    }

    // A primary button squeezed to nothing by its neighbours draws nothing outside itself.
    void squeezedButtonClipsItsContent()
    {
        FeedItem item = sampleItem(QStringLiteral("fi-9"), 0);
        item.actionDescriptors = {
            action(QStringLiteral("a"), QStringLiteral("生成应对口径"), QStringLiteral("primary")),
            action(QStringLiteral("b"), QStringLiteral("申请公开发布到投资者关系互动平台")),
            action(QStringLiteral("c"), QStringLiteral("导出为演示文稿")),
        };
        const auto card = createCard(cardValue(item), 300);
        QVERIFY(card);
        QQuickItem *squeezed = findItem(card.get(), QStringLiteral("feed-action-a"));
        // Waits on the last button, because the squeezed one is narrow both before layout and
        // after it and so cannot tell the two apart.
        QTRY_VERIFY(findItem(card.get(), QStringLiteral("feed-action-c"))->width() > 42);
        QVERIFY(squeezed->width() < 42);
        QQuickItem *content = findItem(squeezed, QStringLiteral("feed-action-content"));
        QVERIFY(content->clip());
        const QRectF buttonRect = sceneRectOf(squeezed);
        // QRectF::contains is false for a rectangle without width, so content squeezed down to
        // nothing needs the second condition to pass.
        QVERIFY(buttonRect.contains(sceneRectOf(content)) || content->width() <= 0);
        QVERIFY(sceneRectOf(findItem(card.get(), QStringLiteral("feed-action-b"))).left() >= buttonRect.right());
    }

    // Push log: a view-report button reads "查阅", is at most 98 wide, and the bar ends at the right.
    void pushLogBar()
    {
        FeedItem item = sampleItem(QStringLiteral("fi-8"), 0);
        item.actionDescriptors = {
            action(QStringLiteral("view_report"), QStringLiteral("查看报告"), QStringLiteral("primary")),
            action(QStringLiteral("download"), QStringLiteral("下载报告")),
        };
        const auto card = createCard(cardValue(item, true), 600);
        QVERIFY(card);
        QQuickItem *view = findItem(card.get(), QStringLiteral("feed-action-view_report"));
        QQuickItem *download = findItem(card.get(), QStringLiteral("feed-action-download"));
        QQuickItem *bar = findItem(card.get(), QStringLiteral("feed-action-bar"));
        QTRY_COMPARE(sceneRectOf(download).right(), sceneRectOf(bar).right());
        // The text differs from the descriptor's "查看报告": in this style the card replaces the label
        // of the view_report action.
        QCOMPARE(findItem(view, QStringLiteral("feed-action-label"))->property("text").toString(),
                 QStringLiteral("查阅"));
        QCOMPARE(view->width(), 98.0);
        // The primary's half of the bar is cut to 98; the room is left at the start.
        QVERIFY(sceneRectOf(view).left() > sceneRectOf(bar).left() + 100);
    }

    // A card view given another card (a list reuses rows) keeps its metric
    // chips and buttons and reads the new ones into them; the ones a card
    // with fewer leaves over are hidden and read nothing past the ends.
    void anotherCardKeepsItsChipsAndButtons()
    {
        // Holds for this test only and matches every warning, so a binding that reads past the end
        // of a shorter metric or action list fails the test instead of just logging.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        const auto card = createCard(cardValue(sampleItem(QStringLiteral("fi-10"), 2)));
        QVERIFY(card);
        QTRY_VERIFY(findItem(card.get(), QStringLiteral("feed-action-ask_ai"))->width() > 0);
        // QPointer turns null when its item is deleted, so the checks below can tell a kept chip
        // from one that was destroyed and made anew.
        const QList<QPointer<QQuickItem>> chips{findItem(card.get(), QStringLiteral("feed-metric-m0")),
                                                findItem(card.get(), QStringLiteral("feed-metric-m1"))};
        const QList<QPointer<QQuickItem>> buttons{findItem(card.get(), QStringLiteral("feed-action-confirm")),
                                                  findItem(card.get(), QStringLiteral("feed-action-share")),
                                                  findItem(card.get(), QStringLiteral("feed-action-ask_ai"))};
        QVERIFY(chips[0] && chips[1] && buttons[0] && buttons[1] && buttons[2]);

        // As many metrics as before but one action fewer, so both chips are refilled and the third
        // button is left over.
        FeedItem other = sampleItem(QStringLiteral("fi-11"), 0);
        other.metrics = {FeedItemMetric{QStringLiteral("n0"), QStringLiteral("换手率"), Json(3.1), QStringLiteral("3.1%")},
                         FeedItemMetric{QStringLiteral("n1"), QStringLiteral("量比"), Json(2.4), QStringLiteral("2.4")}};
        other.actionDescriptors = {action(QStringLiteral("subscribe"), QStringLiteral("订阅")),
                                   action(QStringLiteral("ask_ai"), QStringLiteral("问AI"))};
        card->setProperty("card", cardValue(other));
        // The same object is now found under the new key: object names follow the data, while the
        // items are matched by position. No wait is needed, as the change takes effect within
        // setProperty.
        QCOMPARE(findItem(card.get(), QStringLiteral("feed-metric-n0")), chips[0].data());
        QCOMPARE(findItem(card.get(), QStringLiteral("feed-metric-n1")), chips[1].data());
        QCOMPARE(findItem(chips[1], QStringLiteral("feed-metric-label"))->property("text").toString(),
                 QStringLiteral("量比"));
        QCOMPARE(findItem(card.get(), QStringLiteral("feed-action-subscribe")), buttons[0].data());
        // ask_ai was the third button and is now the second, so a button belongs to a position and
        // not to an action key.
        QCOMPARE(findItem(card.get(), QStringLiteral("feed-action-ask_ai")), buttons[1].data());
        QVERIFY(buttons[2] && !buttons[2]->isVisible());

        // Now the other way round: one metric leaves the second chip over, and three actions bring
        // the hidden third button back. share is enabled this time.
        FeedItem shorter = sampleItem(QStringLiteral("fi-12"), 1);
        shorter.actionDescriptors = {action(QStringLiteral("confirm"), QStringLiteral("确认已处置")),
                                     action(QStringLiteral("share"), QStringLiteral("分享")),
                                     action(QStringLiteral("ask_ai"), QStringLiteral("问AI"))};
        card->setProperty("card", cardValue(shorter));
        QCOMPARE(findItem(card.get(), QStringLiteral("feed-metric-m0")), chips[0].data());
        QVERIFY(chips[0]->isVisible());
        QVERIFY(chips[1] && !chips[1]->isVisible());
        for (int i = 0; i < 3; ++i)
            QVERIFY(buttons[i] && buttons[i]->isVisible());

        // The new labels are measured: the buttons fill the bar again, and the
        // reused card draws as a card made for this one does.
        QQuickItem *bar = findItem(card.get(), QStringLiteral("feed-action-bar"));
        QTRY_COMPARE(sceneRectOf(buttons[2]).right(), sceneRectOf(bar).right());
        const auto fresh = createCard(cardValue(shorter));
        QVERIFY(fresh);
        // Moves the fresh card clear of the reused one, which spans 0 to 390, so that one grab of
        // the window shows both.
        fresh->setX(450);
        QQuickItem *freshBar = findItem(fresh.get(), QStringLiteral("feed-action-bar"));
        QQuickItem *freshLast = findItem(fresh.get(), QStringLiteral("feed-action-ask_ai"));
        // A small tolerance instead of equality: both edges are sums of fractional widths, here
        // shifted by 450, and may differ in the last digits.
        QTRY_VERIFY(std::abs(sceneRectOf(freshLast).right() - sceneRectOf(freshBar).right()) < 0.01);
        // Sized by their content, as a list row sizes them, with the pointer on neither.
        card->setHeight(card->implicitHeight());
        fresh->setHeight(fresh->implicitHeight());
        QCOMPARE(card->height(), fresh->height());
        QTest::mouseMove(&m_window, QPoint(m_window.width() - 1, m_window.height() - 1));
        const auto pixels = [&](QQuickItem *item) {
            // The grabbed image is in device pixels while item positions are not, so the rectangle
            // is scaled before the copy. At a ratio of 2 the card at x 450 is cut out from pixel
            // 900.
            const QImage window = m_window.grabWindow();
            const qreal dpr = window.devicePixelRatio();
            return window.copy(QRectF(sceneRectOf(item).topLeft() * dpr, item->size() * dpr).toRect());
        };
        // Grabs again on each try, which gives colour or scale transitions on either card time to
        // finish.
        QTRY_COMPARE(pixels(card.get()), pixels(fresh.get()));

        QSignalSpy triggered(card.get(), SIGNAL(actionTriggered(int)));
        // The button that was hidden for a while has to act again and report its current position,
        // 2.
        click(buttons[2]);
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(triggered.at(0).at(0).toInt(), 2);
    }

    // Two cards side by side: equal widths 12 apart, top-aligned, each reporting its column.
    void rowOfTwo()
    {
        // Without metrics the left card is lower than the right one, which the height checks below
        // rely on.
        FeedItem shortItem = sampleItem(QStringLiteral("fi-left"), 0);
        const QVariantList cards{cardValue(shortItem), cardValue(sampleItem(QStringLiteral("fi-right")))};
        // 812 less the gap of 12 leaves 800, so each card is 400 wide and the right one starts at
        // 412.
        const auto row = create(QStringLiteral("OrdinaryFeedItemsRow.qml"), {{QStringLiteral("cards"), cards}}, 812);
        QVERIFY(row);
        QSignalSpy tapped(row.get(), SIGNAL(cardTapped(int)));
        QSignalSpy triggered(row.get(), SIGNAL(actionTriggered(int,int)));
        QQuickItem *left = findItem(row.get(), QStringLiteral("feed-card-fi-left"));
        QQuickItem *right = findItem(row.get(), QStringLiteral("feed-card-fi-right"));
        QVERIFY(left && right);
        QTRY_COMPARE(right->x(), 412.0); // the row has laid out
        QCOMPARE(left->width(), 400.0);
        QCOMPARE(right->width(), 400.0);
        QCOMPARE(sceneRectOf(right).left() - sceneRectOf(left).right(), 12.0);
        QCOMPARE(sceneRectOf(left).top(), sceneRectOf(right).top());
        // The lower card is not stretched to match its neighbour; the row's own height follows the
        // taller one.
        QVERIFY(left->height() < right->height());
        QCOMPARE(row->implicitHeight(), right->height());

        click(findItem(right, QStringLiteral("feed-card-title")));
        QCOMPARE(tapped.count(), 1);
        // The row reports the column, here 1 for the right card.
        QCOMPARE(tapped.at(0).at(0).toInt(), 1);
        QTRY_VERIFY(findItem(left, QStringLiteral("feed-action-confirm"))->width() > 0);
        click(findItem(left, QStringLiteral("feed-action-confirm")));
        QCOMPARE(triggered.count(), 1);
        // actionTriggered carries two numbers from the row: first the column, then the action's
        // index within that card. Both are 0 for confirm on the left.
        QCOMPARE(triggered.at(0).at(0).toInt(), 0);
        QCOMPARE(triggered.at(0).at(1).toInt(), 0);

        const auto single = create(QStringLiteral("OrdinaryFeedItemsRow.qml"),
                                   {{QStringLiteral("cards"), QVariantList{cardValue(shortItem)}}}, 812);
        QVERIFY(single);
        // A row with a single card gives it the full width and leaves no gap for a second column.
        QCOMPARE(findItem(single.get(), QStringLiteral("feed-card-fi-left"))->width(), 812.0);
    }
};

// The .moc include after this line has to stay: the Q_OBJECT class is defined in this .cpp, so its
// generated code must be compiled in here.
TVR_TEST_MAIN(TstFeedItemCard)
#include "tst_feed_item_card.moc"
