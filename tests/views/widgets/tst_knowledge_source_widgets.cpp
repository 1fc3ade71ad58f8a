/*
 * Tests the category tabs, the pager and the knowledge source tiles, selector and banner by
 * sending mouse and wheel events to a shown window and reading back properties and signal counts.
 * A test builds a small QML scene through create() or createWith(), looks its items up by name and
 * acts on them. The tab and pager scenes play the owner: they hold the current key and log what
 * the widget reports. Window, engine and category model are shared by the tests, so each test
 * holds its scene in a local pointer that removes it on return. initTestCase() has to come first,
 * as it sets the import path and waits for the window.
 */
#include "support/quick_items.h"
#include "support/test_main.h"
#include "views_models/database/knowledge_source_tile_data.h"
#include "views_models/filter_category_list_model.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

// Twelve tabs in a phone-wide strip, in an item that counts the wheel events reaching it.
const char *const kTabStripScene = R"(
import QtQuick
import TvrTerminal
Item {
    width: 390; height: 600
    required property FilterCategoryListModel categories
    property string current: "互动易"
    property var taps: []
    // What an enclosing list would get: the wheel events the strip leaves.
    property int fallThrough: 0
    WheelHandler {
        target: null
        onWheel: parent.fallThrough += 1
    }
    FilterCategoryTabs {
        objectName: "tabs"
        width: 390
        model: parent.categories
        selectedKey: parent.current
        keyPrefix: "database"
        onSelected: key => parent.taps.push(key)
    }
}
)";

// The owner closes the loop here: onSelected logs the key and then writes it to current. A test
// that sets current itself is therefore an outside change, and selections shows whether the pager
// wrongly reported it. The delegate declares key, requestKey, index and isSelected for the pager
// to fill, and puts the key into its object name so that a test can find one page's content.
const char *const kPager = R"(
import QtQuick
import TvrTerminal
Item {
    id: owner
    width: 390; height: 600
    required property FilterCategoryListModel categories
    property string current: categories.keyAt(0)
    property var selections: []
    FilterCategoryPager {
        objectName: "pager"
        anchors.fill: parent
        model: owner.categories
        selectedKey: owner.current
        keyPrefix: "database"
        pageDelegate: Component {
            Rectangle {
                property string key
                property string requestKey
                property int index
                property bool isSelected
                objectName: "page-content-" + key
                color: isSelected ? "orange" : "white"
            }
        }
        onSelected: key => { owner.selections.push(key); owner.current = key }
    }
}
)";

// Twelve categories whose labels are their keys.
QList<FilterCategory> manyTabs()
{
    // Keys equal labels, so a tab is found by its readable name, such as database-category-tab-公告.
    // Twelve tabs are enough to make the content more than twice as wide as the strip, which the
    // scrolling tests wait for.
    QList<FilterCategory> tabs;
    for (const char *label : {"互动易", "公告", "研报", "我的来源", "超级图表", "媒体报道", "机构调研", "负面舆情",
                              "业绩说明会", "股东大会", "问询函", "交易所公告"})
        tabs.append({QString::fromUtf8(label), QString::fromUtf8(label), {}});
    return tabs;
}

// Keys differ from positions on purpose of the checks: index 2 has key "5", so a mix-up of the two
// shows. Only the second entry has a request key of its own, which covers both that case and the
// fallback to the key.
QList<FilterCategory> databaseCategories()
{
    return {{QStringLiteral("0"), QStringLiteral("超级图表"), {}},
            {QStringLiteral("2"), QStringLiteral("公告"), QStringLiteral("2,21")},
            {QStringLiteral("5"), QStringLiteral("我的来源"), {}},
            {QStringLiteral("6"), QStringLiteral("互动易"), {}}};
}

// Scene coordinates serve as window coordinates for the mouse events, since the scenes are placed
// in the window's content item.
QPointF centreOf(QQuickItem *item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }

} // namespace

// Qt Test runs the private slots as tests, initTestCase() before the others, and a slot ending in
// _data supplies the rows for the slot it is named after. The helpers stay out of the slots
// section so that they are not run as tests.
class TstKnowledgeSourceWidgets : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order: the model, the engine, then the window. The scenes
    // are locals of the tests and are gone by then.
    QQuickWindow m_window;
    QQmlEngine m_engine;

    // Returns null after printing the component's errors, so callers check the result before using
    // it. The caller owns the root.
    std::unique_ptr<QQuickItem> create(const QByteArray &qml, const QVariantMap &properties = {})
    {
        QQmlComponent component(&m_engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/knowledge_widgets_test.qml")));
        // Initial properties are set while the object is being created. The scenes' required
        // properties depend on this: set afterwards, they would come too late and creation would
        // fail.
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties)));
        if (!root) {
            qWarning() << component.errorString();
            return root;
        }
        // This sets the visual parent only, so ownership stays with the unique_ptr. Without it the
        // item would be in no window and would get neither events nor a layout pass.
        root->setParentItem(m_window.contentItem());
        return root;
    }

    // The categories of the scene made last.
    FilterCategoryListModel m_categories;

    // The scene gets a pointer to the shared model, not a copy. Refilling it would also change a
    // scene that is still alive, so a test makes one scene at a time.
    std::unique_ptr<QQuickItem> createWith(const QByteArray &qml, const QList<FilterCategory> &categories)
    {
        m_categories.setCategories(categories);
        return create(qml, {{QStringLiteral("categories"), QVariant::fromValue(&m_categories)}});
    }

    QQuickItem *find(QQuickItem *root, const QString &name) { return test::findItem(root, name); }

    // A failed QVERIFY leaves this helper only; the test is marked as failed but its next
    // statements still run. The click goes to the window at the item's centre, so an item covering
    // that point would get it instead.
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, centreOf(item).toPoint());
    }

    // An angle of 120 is one notch of a common mouse wheel; positive turns back towards the start
    // of the strip, negative towards its end. The turn is vertical though the strip scrolls
    // sideways. sendEvent() delivers before it returns, so callers can compare right after the
    // call.
    void wheel(QPointF at, int angleY)
    {
        QWheelEvent event(at, m_window.mapToGlobal(at.toPoint()), QPoint(), QPoint(0, angleY), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(&m_window, &event);
    }

    // Both kinds share the id 7, which ends the item names looked up later. Only the hdy kind gets
    // an answer and a reply suggestion; the other has an empty answer.
    static KnowledgeSourceTileData tileData(bool hdy)
    {
        KnowledgeSource source;
        source.id = QStringLiteral("7");
        source.title = QStringLiteral("2024年年度报告");
        source.stockName = QStringLiteral("贵州茅台");
        source.question = QStringLiteral("请问公司分红安排？");
        source.answer = hdy ? QStringLiteral("详见公告。") : QString();
        if (hdy)
            source.replySuggestion = HdyReplySuggestion{QStringLiteral("hdy"), QStringLiteral("分红"), {}, {}};
        return KnowledgeSourceTileData::from(source);
    }

private slots:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The model is a member of this class and is handed to QML as a pointer, so the engine's
        // garbage collector must never delete it.
        QQmlEngine::setObjectOwnership(&m_categories, QQmlEngine::CppOwnership);
        m_window.resize(390, 600);
        m_window.show();
        // Layout and rendering need an exposed window, and the tests wait for sizes that come from
        // them.
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void selectedTabIsKeptInView()
    {
        auto root = createWith(kTabStripScene, manyTabs());
        QVERIFY(root);
        auto *strip = find(root.get(), QStringLiteral("database-category-tabs"));
        QVERIFY(strip);
        // Tab widths settle only after layout. Waiting for more than twice the strip's width, 780
        // for a strip of 390, makes sure that there are tabs to scroll to before the start
        // position is checked.
        QTRY_VERIFY(strip->property("contentWidth").toReal() > strip->width() * 2);
        QCOMPARE(strip->property("contentX").toReal(), 0.0);

        // A tab far beyond the right edge: its right edge meets the strip's.
        root->setProperty("current", QStringLiteral("问询函"));
        auto *far = find(root.get(), QStringLiteral("database-category-tab-问询函"));
        QVERIFY(far);
        // The tab's right edge is mapped into the strip's coordinates, where the strip's own right
        // edge is its width. Equality means that the strip moved just far enough and no further.
        // The check is retried because the move may take several frames.
        QTRY_COMPARE(far->mapToItem(strip, QPointF(far->width(), 0)).x(), strip->width());

        // Back to a tab beyond the left edge: its left edge meets the strip's.
        root->setProperty("current", QStringLiteral("公告"));
        auto *near = find(root.get(), QStringLiteral("database-category-tab-公告"));
        QTRY_COMPARE(near->mapToItem(strip, QPointF(0, 0)).x(), 0.0);

        // A visible tab does not move the strip.
        auto *tabs = find(root.get(), QStringLiteral("tabs"));
        // The previous move must be over, or the position noted next would be one in mid-move and
        // the comparison below would fail.
        QTRY_VERIFY(!tabs->property("revealing").toBool());
        const qreal before = strip->property("contentX").toReal();
        root->setProperty("current", QStringLiteral("研报"));
        QTest::qWait(0); // the deferred visibility pass runs
        QVERIFY(!tabs->property("revealing").toBool());
        QCOMPARE(strip->property("contentX").toReal(), before);

        // Tapping a tab (also the selected one) reports it; the owner keeps the selection.
        click(find(root.get(), QStringLiteral("database-category-tab-研报")));
        // One entry in all: the earlier changes of current from outside were not reported as taps.
        QCOMPARE(root->property("taps").toStringList(), QStringList{QStringLiteral("研报")});
    }

    // The outer item's counter tells who got each turn. It goes 1, 1, 2, 2 over the four turns:
    // left at the start, claimed, left at the end, claimed.
    void wheelIsClaimedOnlyWhileTheStripMoves()
    {
        auto root = createWith(kTabStripScene, manyTabs());
        QVERIFY(root);
        auto *strip = find(root.get(), QStringLiteral("database-category-tabs"));
        QTRY_VERIFY(strip->property("contentWidth").toReal() > strip->width() * 2);
        // The height is halved without mapping it to the scene, which relies on the strip starting
        // at the scene's top edge.
        const QPointF overStrip(200, strip->height() / 2);

        // At the start, turning back leaves the event to the enclosing list.
        wheel(overStrip, 120);
        QCOMPARE(strip->property("contentX").toReal(), 0.0);
        QCOMPARE(root->property("fallThrough").toInt(), 1);

        wheel(overStrip, -120);
        // Read without waiting, so the strip has to move while it handles the event, not in a
        // later animation.
        QVERIFY(strip->property("contentX").toReal() > 0);
        QCOMPARE(root->property("fallThrough").toInt(), 1);

        // At the end the strip stays and the list gets the event.
        const qreal end = strip->property("contentWidth").toReal() - strip->width();
        // Set directly, since one notch is not enough to cross the whole content.
        strip->setProperty("contentX", end);
        wheel(overStrip, -120);
        QCOMPARE(strip->property("contentX").toReal(), end);
        QCOMPARE(root->property("fallThrough").toInt(), 2);
        wheel(overStrip, 120);
        QVERIFY(strip->property("contentX").toReal() < end);
        QCOMPARE(root->property("fallThrough").toInt(), 2);
    }

    void pagerFollowsTabsAndOutsideChanges()
    {
        auto root = createWith(kPager, databaseCategories());
        QVERIFY(root);
        auto *pages = find(root.get(), QStringLiteral("database-category-pager"));
        QVERIFY(pages);
        // Four pages side by side: 1560 for pages 390 wide. Positions checked below are multiples
        // of the page width, so this has to settle first.
        QTRY_COMPARE(pages->property("contentWidth").toReal(), 4 * pages->width());
        QVERIFY(find(root.get(), QStringLiteral("database-category-page-0")));
        // Each tab shows its category's label, each page gets its key and request key.
        const QList<FilterCategory> categories = databaseCategories();
        for (int i = 0; i < categories.size(); ++i) {
            const FilterCategory &category = categories.at(i);
            auto *tab = find(root.get(), QStringLiteral("database-category-tab-") + category.key);
            QVERIFY(tab);
            QCOMPARE(tab->property("label").toString(), category.label);
            auto *content = find(root.get(), QStringLiteral("page-content-") + category.key);
            QVERIFY(content);
            QCOMPARE(content->property("index").toInt(), i);
            // The page of key "2" must get "2,21", while key "0" has no request key and must get
            // "0" itself.
            QCOMPARE(content->property("requestKey").toString(),
                     category.requestKey.isEmpty() ? category.key : category.requestKey);
        }
        // The owner starts with keyAt(0), here "0", so exactly this page may count as selected.
        QVERIFY(find(root.get(), QStringLiteral("page-content-0"))->property("isSelected").toBool());
        QVERIFY(!find(root.get(), QStringLiteral("page-content-2"))->property("isSelected").toBool());

        // Tapping the third tab animates across the second page without selecting it.
        click(find(root.get(), QStringLiteral("database-category-tab-5")));
        // Key "5" is at index 2, so the pages come to rest at 780 for a width of 390.
        QTRY_COMPARE(pages->property("contentX").toReal(), 2 * pages->width());
        // Lets queued events run before the list is read, so that a report arriving just after the
        // pages settle is counted too.
        QTest::qWait(0);
        QCOMPARE(root->property("selections").toStringList(), QStringList{QStringLiteral("5")});

        // A selection from outside jumps, without reporting a selection back.
        root->setProperty("current", QStringLiteral("0"));
        QTRY_COMPARE(pages->property("contentX").toReal(), 0.0);
        // The list still holds only the tap. A reported "0" would mean that the pager echoes its
        // owner's own change.
        QCOMPARE(root->property("selections").toStringList(), QStringList{QStringLiteral("5")});
    }

    // A swipe past the first page goes to the owner only when it takes it;
    // a swipe inside the pages selects the page it settles on.
    void pagerSwipes_data()
    {
        QTest::addColumn<bool>("handles");
        QTest::addColumn<int>("handoffs");
        QTest::newRow("owner takes it") << true << 1;
        QTest::newRow("no owner") << false << 0;
    }
    void pagerSwipes()
    {
        QFETCH(bool, handles);
        auto root = createWith(kPager, databaseCategories());
        QVERIFY(root);
        auto *pager = find(root.get(), QStringLiteral("pager"));
        auto *pages = find(root.get(), QStringLiteral("database-category-pager"));
        pager->setProperty("handlesBeforeFirstPage", handles);
        // The test holds plain QQuickItem pointers, which do not declare this signal, so it is
        // named by string and looked up at run time.
        QSignalSpy before(pager, SIGNAL(beforeFirstPage()));
        QTRY_COMPARE(pages->property("contentWidth").toReal(), 4 * pages->width());

        const QPoint start = centreOf(pages).toPoint();
        // Ten moves, 16 ms apart, make a drag of the press; for 120 each is 12 pixels. A single
        // jump would not give the pages a movement to follow.
        auto swipe = [&](int dx) {
            QTest::mousePress(&m_window, Qt::LeftButton, {}, start);
            for (int step = 1; step <= 10; ++step)
                QTest::mouseMove(&m_window, start + QPoint(dx * step / 10, 0), 16);
            QTest::mouseRelease(&m_window, Qt::LeftButton, {}, start + QPoint(dx, 0), 16);
        };
        swipe(120);
        // Settled back on the first page; a hand-off comes a frame after the release.
        QTRY_COMPARE(pages->property("contentX").toReal(), 0.0);
        QFETCH(int, handoffs);
        // An expected hand-off is waited for, as it may come after the pages have settled. Its
        // absence is read once at this point.
        if (handoffs > 0)
            QTRY_COMPARE(before.count(), handoffs);
        else
            QCOMPARE(before.count(), 0);
        QCOMPARE(root->property("selections").toStringList(), QStringList());

        swipe(-200);
        // Dragging left by 200 is more than half of a 390 wide page, and the pages settle on index
        // 1, whose key is "2". The list then holds that one entry, since the first swipe added
        // none.
        QTRY_COMPARE(pages->property("contentX").toReal(), pages->width());
        QCOMPARE(root->property("selections").toStringList(), QStringList{QStringLiteral("2")});
    }

    // With no categories the pager hides its pages and shows the loading item. Both are looked up
    // and used without a null check, so each has to exist in this state, hidden or not.
    void emptyPagerShowsASpinner()
    {
        auto root = createWith(kPager, {});
        QVERIFY(root);
        QVERIFY(find(root.get(), QStringLiteral("database-category-pager-loading"))->isVisible());
        QVERIFY(!find(root.get(), QStringLiteral("database-category-pager"))->isVisible());
    }

    // Both rows expect the same names: a tile of either kind must keep the same keys for its
    // surface and tick box, built from the id 7.
    void tileSeparatesTickFromTap_data()
    {
        QTest::addColumn<bool>("hdy");
        QTest::addColumn<QString>("surfaceKey");
        QTest::addColumn<QString>("checkboxKey");
        QTest::newRow("ordinary") << false << QStringLiteral("knowledge-source-tile-surface-7")
                                  << QStringLiteral("knowledge-source-tile-checkbox-7");
        QTest::newRow("interaction") << true << QStringLiteral("knowledge-source-tile-surface-7")
                                     << QStringLiteral("knowledge-source-tile-checkbox-7");
    }
    void tileSeparatesTickFromTap()
    {
        QFETCH(bool, hdy);
        QFETCH(QString, surfaceKey);
        QFETCH(QString, checkboxKey);
        const QByteArray qml = "import QtQuick\nimport TvrTerminal\n"
                               "KnowledgeSourceTile { width: 390 }\n";
        // The flag and the data come from the same column, so the tile's kind always matches its
        // content.
        auto root = create(qml, {{QStringLiteral("tile"), QVariant::fromValue(tileData(hdy))},
                                 {QStringLiteral("isHdy"), hdy}});
        QVERIFY(root);
        QSignalSpy taps(root.get(), SIGNAL(tapped()));
        QSignalSpy ticks(root.get(), SIGNAL(selectionChanged(bool)));
        QSignalSpy replies(root.get(), SIGNAL(replySuggestionRequested()));
        QVERIFY(root->height() > 40);

        // The counts are checked crosswise: a click on the box must tick without counting as a
        // tap, and a click on the surface must tap without adding a tick.
        click(find(root.get(), checkboxKey));
        QCOMPARE(ticks.count(), 1);
        QCOMPARE(ticks.at(0).at(0).toBool(), true);
        QCOMPARE(taps.count(), 0);

        click(find(root.get(), surfaceKey));
        QCOMPARE(taps.count(), 1);
        QCOMPARE(ticks.count(), 1);

        if (hdy) {
            QVERIFY(find(root.get(), QStringLiteral("knowledge-source-answer-panel-7"))->isVisible());
            click(find(root.get(), QStringLiteral("hdy-reply-suggestion-7")));
            QCOMPARE(replies.count(), 1);
            // Still the one tap from before: the suggestion button keeps its click from reaching
            // the surface beneath.
            QCOMPARE(taps.count(), 1);
        } else {
            QCOMPARE(find(root.get(), QStringLiteral("knowledge-source-meta-7"))->property("text").toString(),
                     QStringLiteral("贵州茅台"));
        }

        // While the detail loads, a spinner stands in for the tick box.
        root->setProperty("detailLoading", true);
        QVERIFY(!find(root.get(), checkboxKey)->isVisible());
    }

    // Only id and title are set. The title then stands in for the question and a general heading
    // for the stock name, while answer, actions and time have nothing to show. The tick box is
    // hidden because selectable is false. Hidden items must still be found by name.
    void hdyTileWithoutAnswerOrSuggestion()
    {
        KnowledgeSource source;
        source.id = QStringLiteral("8");
        source.title = QStringLiteral("标题");
        const QByteArray qml = "import QtQuick\nimport TvrTerminal\n"
                               "HdyQuestionAnswerTile { width: 390; keyPrefix: \"stock-hdy\"; "
                               "surfaceKeyPrefix: \"stock-hdy-tile\"; selectable: false; compact: true }\n";
        auto root = create(qml, {{QStringLiteral("tile"), QVariant::fromValue(KnowledgeSourceTileData::from(source))}});
        QVERIFY(root);
        QVERIFY(find(root.get(), QStringLiteral("stock-hdy-tile-8")));
        QCOMPARE(find(root.get(), QStringLiteral("stock-hdy-question-8"))->property("text").toString(),
                 QStringLiteral("标题"));
        QCOMPARE(find(root.get(), QStringLiteral("stock-hdy-stock-name-8"))->property("text").toString(),
                 QStringLiteral("投资者 问:"));
        QVERIFY(!find(root.get(), QStringLiteral("stock-hdy-answer-panel-8"))->isVisible());
        QVERIFY(!find(root.get(), QStringLiteral("stock-hdy-action-row-8"))->isVisible());
        QVERIFY(!find(root.get(), QStringLiteral("stock-hdy-checkbox-8"))->isVisible());
        QVERIFY(!find(root.get(), QStringLiteral("stock-hdy-time-8"))->isVisible());
    }

    void childrenSelectorReportsOtherChildrenOnly()
    {
        KnowledgeSourceType announcements;
        announcements.label = QStringLiteral("公告");
        announcements.value = 2;
        for (const auto &[label, value] : {std::pair{"定期报告（年度、半年度与季度）", 21}, std::pair{"临时公告", 22}}) {
            KnowledgeSourceType child;
            child.label = QString::fromUtf8(label);
            child.value = value;
            announcements.children << child;
        }
        // Comes after the children are added, as the first of them is chosen here. The segment for
        // 21 is then the selected one and 22 the other.
        announcements = announcements.withSelectedChild(announcements.children.first());
        const QByteArray qml = "import QtQuick\nimport TvrTerminal\n"
                               "KnowledgeSourceChildrenSelector { windowWidth: 360; height: 40; width: implicitWidth }\n";
        auto root = create(qml, {{QStringLiteral("childCategories"),
                                  QVariant::fromValue(KnowledgeSourceChildrenData::from(announcements))}});
        QVERIFY(root);
        // The width is still the implicit one here and must lie between 84 and 144 despite the
        // long first label. This has to be checked before the width is overwritten below.
        QVERIFY(root->width() <= 144);
        QVERIFY(root->width() >= 84);
        QSignalSpy chosen(root.get(), SIGNAL(childSelected(QString)));
        root->setWidth(390); // both segments in view
        QQuickItem *other = nullptr;
        // The assignment is inside the retried condition, so the lookup is repeated until the
        // segment exists and the pointer is then ready for use.
        QTRY_VERIFY((other = find(root.get(), QStringLiteral("knowledge-source-child-segment-22"))));
        auto *selected = find(root.get(), QStringLiteral("knowledge-source-child-segment-21"));
        QVERIFY(selected);
        // The segment's right edge must be within the 390 wide window, or the click at its centre
        // could miss it.
        QTRY_VERIFY(other->isVisible() && other->mapToItem(root.get(), QPointF(other->width(), 0)).x() <= 390);
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
        click(other);
        QCOMPARE(chosen.count(), 1);
        // The child's number 22 is reported as text.
        QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("22"));
        // The chosen segment does nothing.
        click(selected);
        QCOMPARE(chosen.count(), 1);
    }

    // The columns asks and spinner hold expected results; the test reads them by name through
    // QTEST instead of fetching them.
    void bannerButtonOnlyWithTickedItems_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("importing");
        QTest::addColumn<int>("asks");
        QTest::addColumn<bool>("spinner");
        QTest::newRow("none") << 0 << false << 0 << false;
        QTest::newRow("two") << 2 << false << 1 << false;
        QTest::newRow("importing") << 2 << true << 0 << true;
    }
    void bannerButtonOnlyWithTickedItems()
    {
        QFETCH(int, count);
        QFETCH(bool, importing);
        const QByteArray qml = "import QtQuick\nimport TvrTerminal\n"
                               "DatabaseAiContextBanner { width: 390; keyPrefix: \"source-search\" }\n";
        auto root = create(qml, {{QStringLiteral("selectedCount"), count}, {QStringLiteral("importing"), importing}});
        QVERIFY(root);
        QCOMPARE(root->objectName(), QStringLiteral("source-search-ai-context-banner"));
        QSignalSpy asks(root.get(), SIGNAL(askAi()));
        // The click is sent in every row, so the button must exist even with nothing ticked or
        // while importing; only its effect differs.
        click(find(root.get(), QStringLiteral("source-search-ai-context-button")));
        // QTEST compares with the current row's column, whose type must match, hence the
        // conversion to int.
        QTEST(int(asks.count()), "asks");
        QTEST(find(root.get(), QStringLiteral("source-search-ai-context-loading"))->isVisible(), "spinner");
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
TVR_TEST_MAIN(TstKnowledgeSourceWidgets)
#include "tst_knowledge_source_widgets.moc"
