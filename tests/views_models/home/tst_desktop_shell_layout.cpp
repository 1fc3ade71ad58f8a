/*
 * Pins down how the desktop shell divides its window: when the AI pane sits beside the main pane,
 * how wide each pane may be, what collapsing and dragging do, and which tabs the sidebar lists.
 * The arithmetic is checked on the DesktopShellLayout functions, and the behaviour over time on a
 * fresh DesktopShellState per case, which is fed widths, a tab index and a tab model and then read
 * back. Drags run as begin, move, end with one pointer id, and a requested tab restore arrives
 * only once the event loop runs.
 */
#include "support/test_main.h"
#include "views_models/home/desktop_shell_layout.h"
#include "views_models/home/desktop_shell_state.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

using namespace tvr;

namespace {

using Steps = QList<QPair<qreal, int>>; // (width, navIndex) in order

// The home tabs as the home view model lists them: the roles the shell reads
// in an order of their own, and one it ignores.
enum TabRole { PageIndexRole = Qt::UserRole, TabIndexRole, IconRole, KeyRole, SelectedIconRole, TitleRole };

std::unique_ptr<QStandardItemModel> tabModel()
{
    auto model = std::make_unique<QStandardItemModel>();
    model->setItemRoleNames({{PageIndexRole, "pageIndex"},
                             {TabIndexRole, "tabIndex"},
                             {IconRole, "glyph"},
                             {KeyRole, "key"},
                             {SelectedIconRole, "selectedGlyph"},
                             {TitleRole, "title"}});
    return model;
}

// Appends one tab. The key and title are derived from the tab index so that a test can predict
// them: index 2 gets "tab2" and "T2".
void addTab(QStandardItemModel &model, int tabIndex, const QString &icon = "x", const QString &selectedIcon = {})
{
    auto *item = new QStandardItem;
    // Read before the append, so the count is the row this item is about to take: 0 for the first
    // tab, 1 for the second.
    item->setData(model.rowCount(), PageIndexRole);
    item->setData(tabIndex, TabIndexRole);
    item->setData(icon, IconRole);
    item->setData(QString("tab%1").arg(tabIndex), KeyRole);
    item->setData(selectedIcon, SelectedIconRole);
    item->setData(QString("T%1").arg(tabIndex), TitleRole);
    // The roles are set before the item joins the model, so a watcher sees one row insertion and
    // no data changes; navEntriesFollowTheModel counts on that. The model owns the item from here
    // on.
    model.appendRow(item);
}

std::unique_ptr<QStandardItemModel> tabs(const QList<int> &indexes)
{
    auto model = tabModel();
    for (int tab : indexes)
        addTab(*model, tab);
    return model;
}

QList<int> tabIndexesOf(const DesktopNavEntryListModel &model)
{
    QList<int> indexes;
    for (int row = 0; row < model.rowCount(); ++row)
        indexes << model.data(model.index(row), DesktopNavEntryListModel::TabIndexRole).toInt();
    return indexes;
}

} // namespace

// Qt Test runs each private slot as a test and calls a slot's _data partner first to fill its
// table, then the slot once per row. A failed QCOMPARE or QVERIFY returns from the slot at that
// point, so later checks in the same row do not run.
class TstDesktopShellLayout : public QObject
{
    Q_OBJECT

private slots:
    // The layout is split from 1280 up, that width included, unless the AI tab (index 1) is
    // selected. The 1279.5 row shows that the width is not rounded first, and the AI tab at 1920
    // that extra width does not bring the split back.
    void layoutChoice_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("navIndex");
        QTest::addColumn<bool>("split");
        QTest::newRow("exactly 1280 on the feed") << 1280.0 << 0 << true;
        QTest::newRow("just below 1280") << 1279.5 << 0 << false;
        QTest::newRow("1100 on the feed") << 1100.0 << 0 << false;
        QTest::newRow("AI tab at 1280") << 1280.0 << 1 << false;
        QTest::newRow("AI tab at 1920") << 1920.0 << 1 << false;
        QTest::newRow("AI tab at 1100") << 1100.0 << 1 << false;
        QTest::newRow("deliverables at 1440") << 1440.0 << 3 << true;
        QTest::newRow("strategy at 1440") << 1440.0 << 4 << true;
    }
    void layoutChoice()
    {
        QFETCH(qreal, width);
        QFETCH(int, navIndex);
        QFETCH(bool, split);
        QCOMPARE(DesktopShellLayout::isSplit(width, navIndex), split);
        // The sidebars list the AI tab exactly when the AI pane is not beside the main pane.
        QCOMPARE(DesktopShellLayout::showAiEntry(width, navIndex), !split);

        DesktopShellState state;
        state.setLayoutWidth(width);
        state.setNavIndex(navIndex);
        QCOMPARE(state.isSplit(), split);
        QCOMPARE(state.showAiEntry(), !split);
        QCOMPARE(state.maxContentWidth(), navIndex == 0 ? 960.0 : 1100.0);
        // The main pane header: the feed's categories, else the tab's title.
        QCOMPARE(state.showsCategorySelector(), navIndex == 0);
        QCOMPARE(state.viewTitle().isEmpty(), navIndex == 0);
    }

    // With both panes open, 6 px of the area are not usable, so 992 leaves 986. The main pane
    // takes ratio times usable, held between 480 and usable minus 360: 0.6 gives 591.6, 0.9 would
    // give 887.4 and stops at 626, 0.2 would give 197.2 and stops at 480. The AI pane gets the
    // rest.
    void splitWidths_data()
    {
        QTest::addColumn<qreal>("area");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("mainCollapsed");
        QTest::addColumn<bool>("aiCollapsed");
        QTest::addColumn<qreal>("usable");
        QTest::addColumn<qreal>("minMain");
        QTest::addColumn<qreal>("maxMain");
        QTest::addColumn<qreal>("main");
        QTest::addColumn<qreal>("ai");
        QTest::newRow("992 at the default ratio") << 992.0 << 0.6 << false << false << 986.0 << 480.0 << 626.0 << 591.6 << 394.4;
        QTest::newRow("992 wide ratio clamps to max") << 992.0 << 0.9 << false << false << 986.0 << 480.0 << 626.0 << 626.0 << 360.0;
        QTest::newRow("992 narrow ratio clamps to min") << 992.0 << 0.2 << false << false << 986.0 << 480.0 << 626.0 << 480.0 << 506.0;
        QTest::newRow("1440 window, sidebar open") << 1152.0 << 0.6 << false << false << 1146.0 << 480.0 << 786.0 << 687.6 << 458.4;
        // The minimums of 480 and 360 add up to 840, more than the 694 usable here, so both bounds
        // become half of 694 and the ratio no longer has a say.
        QTest::newRow("small area halves the minimums") << 700.0 << 0.6 << false << false << 694.0 << 347.0 << 347.0 << 347.0 << 347.0;
        // With one pane collapsed, the whole area is usable and the limits open up to 0 and 992.
        // The collapsed pane keeps a 55 px rail and the other takes 992 - 55 = 937, so the ratio
        // is ignored.
        QTest::newRow("main collapsed") << 992.0 << 0.6 << true << false << 992.0 << 0.0 << 992.0 << 55.0 << 937.0;
        QTest::newRow("AI collapsed") << 992.0 << 0.6 << false << true << 992.0 << 0.0 << 992.0 << 937.0 << 55.0;
    }
    void splitWidths()
    {
        QFETCH(qreal, area);
        QFETCH(qreal, ratio);
        QFETCH(bool, mainCollapsed);
        QFETCH(bool, aiCollapsed);
        QFETCH(qreal, usable);
        QFETCH(qreal, minMain);
        QFETCH(qreal, maxMain);
        QFETCH(qreal, main);
        QFETCH(qreal, ai);
        // targetFraction turns the flags and the ratio into one fraction, and split turns that
        // into widths. Both need the same area and flags, or the fraction would describe a
        // different layout.
        const qreal fraction = DesktopShellLayout::targetFraction(area, mainCollapsed, aiCollapsed, ratio);
        const auto s = DesktopShellLayout::split(area, fraction, mainCollapsed, aiCollapsed);
        QCOMPARE(s.bothOpen, !mainCollapsed && !aiCollapsed);
        QCOMPARE(s.usable, usable);
        QCOMPARE(s.minMain, minMain);
        QCOMPARE(s.maxMain, maxMain);
        QCOMPARE(s.main, main);
        QCOMPARE(s.ai, ai);
    }

    // A pane shows its rail when it is collapsed or narrower than 360, the sidebar when it is
    // collapsed or narrower than 288; the exact bound still counts as open. The collapsed row uses
    // 900 and 288 to show that the flag wins over the width.
    void rails_data()
    {
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<qreal>("paneWidth");
        QTest::addColumn<bool>("paneRail");
        QTest::addColumn<qreal>("sidebarWidth");
        QTest::addColumn<bool>("sidebarRail");
        QTest::newRow("open and wide") << false << 360.0 << false << 288.0 << false;
        QTest::newRow("open but narrow") << false << 359.9 << true << 287.9 << true;
        QTest::newRow("expanding sidebar") << false << 900.0 << false << 170.0 << true;
        QTest::newRow("collapsed") << true << 900.0 << true << 288.0 << true;
    }
    void rails()
    {
        QFETCH(bool, collapsed);
        QFETCH(qreal, paneWidth);
        QFETCH(bool, paneRail);
        QFETCH(qreal, sidebarWidth);
        QFETCH(bool, sidebarRail);
        QCOMPARE(DesktopShellLayout::showsPaneRail(collapsed, paneWidth), paneRail);
        QCOMPARE(DesktopShellLayout::showsCollapsedSidebar(collapsed, sidebarWidth), sidebarRail);
    }

    void sidebarToggle()
    {
        DesktopShellState state;
        QCOMPARE(state.sidebarTargetWidth(), 288.0);
        state.toggleSidebar();
        QVERIFY(state.sidebarCollapsed());
        QCOMPARE(state.sidebarTargetWidth(), 55.0);
        state.toggleSidebar();
        QCOMPARE(state.sidebarTargetWidth(), 288.0);
    }

    // Every sequence of up to five toggles keeps one pane open, and the flags
    // follow the rules: collapsing one opens the other, opening resets the ratio.
    void neverBothCollapsed()
    {
        // Runs 2 + 4 + 8 + 16 + 32 = 62 sequences, each on a new state so that no sequence
        // inherits flags or a ratio from the one before.
        for (int length = 1; length <= 5; ++length) {
            for (int bits = 0; bits < (1 << length); ++bits) {
                DesktopShellState state;
                state.setPaneAreaWidth(992);
                for (int i = 0; i < length; ++i) {
                    // Bit i picks the pane for step i: set toggles the main pane, clear the AI
                    // rail. With length 2, bits 2 means the AI rail first and then the main pane.
                    const bool main = bits & (1 << i);
                    const bool wasCollapsed = main ? state.mainPaneCollapsed() : state.aiRailCollapsed();
                    const bool otherWas = main ? state.aiRailCollapsed() : state.mainPaneCollapsed();
                    // Move the ratio away from the default so a reset shows.
                    state.beginSplitDrag(1, 0, state.mainWidthAt(state.targetFraction()));
                    state.moveSplitDrag(1, 20);
                    state.endSplitDrag(1, true);
                    const qreal ratioBefore = state.splitRatio();
                    main ? state.toggleMainPane() : state.toggleAiRail();
                    const bool nowCollapsed = main ? state.mainPaneCollapsed() : state.aiRailCollapsed();
                    const bool otherNow = main ? state.aiRailCollapsed() : state.mainPaneCollapsed();
                    QCOMPARE(nowCollapsed, !wasCollapsed);
                    QVERIFY(!(state.mainPaneCollapsed() && state.aiRailCollapsed()));
                    if (nowCollapsed) {
                        QCOMPARE(otherNow, false);
                    } else {
                        QCOMPARE(otherNow, otherWas);
                        QCOMPARE(state.splitRatio(), 0.6);
                    }
                    // A collapse by itself must not touch the ratio; the reset belongs to opening.
                    // When the ratio before was 0.6, a reset would look the same as no change, so
                    // that case proves nothing and is passed over.
                    if (nowCollapsed && ratioBefore != 0.6)
                        QCOMPARE(state.splitRatio(), ratioBefore);
                }
            }
        }
    }

    void collapseScenario()
    {
        DesktopShellState state;
        state.setPaneAreaWidth(992);
        state.toggleMainPane();
        QCOMPARE(state.targetFraction(), 55.0 / 992);
        QCOMPARE(state.mainWidthAt(state.targetFraction()), 55.0);
        // Collapsing the AI pane while the main pane is collapsed expands the main pane.
        state.toggleAiRail();
        QVERIFY(!state.mainPaneCollapsed());
        QVERIFY(state.aiRailCollapsed());
        QCOMPARE(state.aiWidthAt(state.targetFraction()), 55.0);
        // Expanding the only collapsed pane brings both back at the reset ratio: 0.6 of the 986
        // usable is 591.6.
        state.toggleAiRail();
        QVERIFY(state.bothPanesOpen());
        QCOMPARE(state.mainWidthAt(state.targetFraction()), 591.6);
    }

    // Drags on a 992-px pane area (U = 986, main within [480, 626]).
    void splitDrag_data()
    {
        QTest::addColumn<QList<qreal>>("moves"); // pointer positions after a press at x = 1000
        QTest::addColumn<bool>("commit");
        QTest::addColumn<qreal>("lastOffset");
        QTest::addColumn<qreal>("ratio");
        // The press starts from a main width of 591.6, so moving to 1020 adds 20 and gives 611.6.
        // The offset itself stops at 626 - 591.6 = 34.4 and at 480 - 591.6 = -111.6, so a pointer
        // at 1300 yields 34.4 rather than 300.
        QTest::newRow("within bounds") << QList<qreal>{1010, 1020} << true << 20.0 << 611.6 / 986;
        QTest::newRow("beyond the maximum stops at it") << QList<qreal>{1100, 1300} << true << 34.4 << 626.0 / 986;
        QTest::newRow("beyond the minimum stops at it") << QList<qreal>{700} << true << -111.6 << 480.0 / 986;
        QTest::newRow("cancel keeps the old ratio") << QList<qreal>{1030} << false << 30.0 << 0.6;
        // A release without a move still commits, and 591.6 / 986 is the 0.6 it started from, so
        // the ratio stays put while the just-committed flag goes up.
        QTest::newRow("press and release") << QList<qreal>{} << true << 0.0 << 591.6 / 986;
    }
    void splitDrag()
    {
        QFETCH(QList<qreal>, moves);
        QFETCH(bool, commit);
        QFETCH(qreal, lastOffset);
        QFETCH(qreal, ratio);
        DesktopShellState state;
        state.setLayoutWidth(1280);
        state.setPaneAreaWidth(992);
        QSignalSpy ratioSpy(&state, &DesktopShellState::splitRatioChanged);
        // The spy counts ratio changes, while the lambda looks at the state in the very moment of
        // each one. A change seen with neither a drag running nor the just-committed flag up is
        // what this test calls animated, and the |= keeps that finding through later changes.
        bool animatedRatioChange = false;
        connect(&state, &DesktopShellState::splitRatioChanged, this,
                [&] { animatedRatioChange |= !state.splitDragging() && !state.splitJustCommitted(); });

        state.beginSplitDrag(7, 1000, state.mainWidthAt(state.targetFraction()));
        QVERIFY(state.splitDragging());
        // A second pointer neither starts another drag nor moves this one.
        state.beginSplitDrag(8, 0, 100);
        state.moveSplitDrag(8, 5000);
        QCOMPARE(state.splitDragOffset(), 0.0);
        for (qreal x : moves)
            state.moveSplitDrag(7, x);
        QCOMPARE(state.splitDragOffset(), lastOffset);
        QCOMPARE(state.splitRatio(), 0.6); // nothing else moves during the drag
        QCOMPARE(ratioSpy.count(), 0);

        state.endSplitDrag(8, true); // not the dragging pointer
        QVERIFY(state.splitDragging());
        state.endSplitDrag(7, commit);
        QVERIFY(!state.splitDragging());
        QCOMPARE(state.splitDragOffset(), 0.0);
        QCOMPARE(state.splitRatio(), ratio);
        QVERIFY(!animatedRatioChange); // a committed drag jumps
        // The flag tells how the drag ended, not whether the ratio moved: up after a commit, down
        // after a cancel. Lowering it takes a separate call.
        QCOMPARE(state.splitJustCommitted(), commit);
        state.clearSplitJustCommitted();
        QVERIFY(!state.splitJustCommitted());
        // The drag is over: a later move is ignored and a new press can start one.
        state.moveSplitDrag(7, 0);
        QCOMPARE(state.splitDragOffset(), 0.0);
        state.beginSplitDrag(8, 0, 500);
        QVERIFY(state.splitDragging());
    }

    void doubleClickResets()
    {
        DesktopShellState state;
        state.setPaneAreaWidth(992);
        // The first drag only moves the ratio off its default: 591.6 + 30 = 621.6 of 986, about
        // 0.63, so that the reset has something to change.
        state.beginSplitDrag(1, 0, 591.6);
        state.moveSplitDrag(1, 30);
        state.endSplitDrag(1, true);
        QCOMPARE(state.splitRatio(), 621.6 / 986);
        state.clearSplitJustCommitted();
        // The second press of a double click starts a drag; the reset ends it
        // and the release that follows commits nothing.
        state.beginSplitDrag(1, 30, 621.6);
        bool animated = false;
        connect(&state, &DesktopShellState::splitRatioChanged, this,
                [&] { animated = !state.splitDragging() && !state.splitJustCommitted(); });
        // The lambda has to see neither a drag nor a fresh commit, so the reset must end the drag
        // before it signals the new ratio.
        state.resetSplitRatio();
        QVERIFY(animated);
        // The late release of the same pointer finds no drag, so it neither brings 621.6 back nor
        // raises the flag.
        state.endSplitDrag(1, true);
        QCOMPARE(state.splitRatio(), 0.6);
        QCOMPARE(state.mainWidthAt(state.targetFraction()), 591.6);
        QVERIFY(!state.splitJustCommitted());
    }

    void navEntries_data()
    {
        QTest::addColumn<QList<int>>("tabIndexes");
        QTest::addColumn<QString>("selectedIcon"); // of every tab; empty: none given
        QTest::addColumn<QString>("firstSelectedIcon");
        // The order {4, 5, 3, 1} also shows that the entries follow the model and are not sorted
        // by tab index.
        QTest::newRow("no selected icon falls back to the icon") << QList<int>{4, 5, 3, 1} << "" << "x";
        QTest::newRow("selected icon") << QList<int>{0, 1, 2, 3} << "f" << "f";
        QTest::newRow("none") << QList<int>{} << "" << "";
    }
    void navEntries()
    {
        QFETCH(QList<int>, tabIndexes);
        QFETCH(QString, selectedIcon);
        QFETCH(QString, firstSelectedIcon);
        auto model = tabModel();
        for (int tab : tabIndexes)
            addTab(*model, tab, "x", selectedIcon);
        DesktopShellState state;
        state.setNavItems(model.get());
        QCOMPARE(state.visibleTabIndexes(), tabIndexes);
        QCOMPARE(tabIndexesOf(*state.navEntries()), tabIndexes);
        if (!tabIndexes.isEmpty()) {
            const auto *entries = state.navEntries();
            QCOMPARE(entries->data(entries->index(0), DesktopNavEntryListModel::SelectedIconRole).toString(),
                     firstSelectedIcon);
            QCOMPARE(entries->data(entries->index(0), DesktopNavEntryListModel::KeyRole).toString(),
                     QString("tab%1").arg(tabIndexes.first()));
        }
        // The sidebars drop the AI tab exactly while the layout is split.
        state.setLayoutWidth(1440);
        QCOMPARE(state.sidebarEntries()->rowCount(), tabIndexes.size() - int(tabIndexes.contains(1)));
        QVERIFY(!tabIndexesOf(*state.sidebarEntries()).contains(1));
        state.setLayoutWidth(1100);
        QCOMPARE(tabIndexesOf(*state.sidebarEntries()), tabIndexes);
    }

    void navEntriesFollowTheModel()
    {
        auto model = tabModel();
        addTab(*model, 0);
        addTab(*model, 1);
        DesktopShellState state;
        state.setNavItems(model.get());
        // The spies are made after setNavItems, so filling the list for the first time is not
        // counted.
        QSignalSpy inserted(state.navEntries(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(state.navEntries(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(state.navEntries(), &QAbstractItemModel::modelReset);
        const auto *entries = state.navEntries();
        QCOMPARE(entries->data(entries->index(1), DesktopNavEntryListModel::TitleRole).toString(), QString("T1"));
        addTab(*model, 2);
        QCOMPARE(state.visibleTabIndexes(), (QList<int>{0, 1, 2}));
        QCOMPARE(inserted.count(), 1);
        model->item(1)->setData("AI", TitleRole);
        QCOMPARE(entries->data(entries->index(1), DesktopNavEntryListModel::TitleRole).toString(), QString("AI"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(reset.count(), 0);
        // A model that goes away leaves no entries behind.
        model.reset();
        QCOMPARE(state.navEntries()->rowCount(), 0);
        QCOMPARE(state.sidebarEntries()->rowCount(), 0);
    }

    // The sidebars keep their buttons across a layout change: the AI entry's
    // row comes and goes, the model is never reset.
    void sidebarEntriesChangeWithoutReset()
    {
        const auto model = tabs({0, 1, 2, 3});
        DesktopShellState state;
        state.setNavItems(model.get());
        // 1100 is below the split width, so the sidebar starts with all four tabs, and setting it
        // before the spies exist leaves their counts at zero.
        state.setLayoutWidth(1100);
        auto *sidebar = state.sidebarEntries();
        QSignalSpy reset(sidebar, &QAbstractItemModel::modelReset);
        QSignalSpy removed(sidebar, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(sidebar, &QAbstractItemModel::rowsInserted);
        QSignalSpy count(sidebar, &ListModelBase::countChanged);

        state.setLayoutWidth(1440);
        QCOMPARE(tabIndexesOf(*sidebar), (QList<int>{0, 2, 3}));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(inserted.count(), 0);
        // Going to the AI tab on the wide window puts it back in the sidebar.
        state.setNavIndex(1);
        QCOMPARE(tabIndexesOf(*sidebar), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(inserted.count(), 1);
        // Leaving the AI tab splits the layout again and removes the row a second time; narrowing
        // to 1100 inserts it a second time. Two removals and two insertions make the four
        // countChanged signals below.
        state.setNavIndex(2);
        state.setLayoutWidth(1100);
        QCOMPARE(tabIndexesOf(*sidebar), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(removed.count(), 2);
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(count.count(), 4);
        QCOMPARE(reset.count(), 0);
        // The full list is untouched by the layout.
        QCOMPARE(tabIndexesOf(*state.navEntries()), (QList<int>{0, 1, 2, 3}));
    }

    // On the AI tab of a window wide enough for the split, the state asks for another tab to be
    // selected: the one shown before, or the first visible one when no earlier tab fits, as with
    // {4, 5, 3, 1}, where the starting tab is not listed. Below 1280 nothing is asked for.
    void mainPaneRestore_data()
    {
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QList<int>>("restored");
        QTest::newRow("AI tab on a wide window goes back to the last tab")
            << QList<int>{0, 1, 2, 3} << Steps{{1440, 2}, {1440, 1}} << QList<int>{2};
        QTest::newRow("created wide on the AI tab") << QList<int>{0, 1, 2, 3} << Steps{{1440, 1}} << QList<int>{0};
        QTest::newRow("research assistant, first visible tab")
            << QList<int>{4, 5, 3, 1} << Steps{{1440, 1}} << QList<int>{4};
        QTest::newRow("AI tab below 1280 stays") << QList<int>{0, 1, 2, 3} << Steps{{1100, 3}, {1100, 1}} << QList<int>{};
        QTest::newRow("widening on the AI tab restores")
            << QList<int>{0, 1, 2, 3} << Steps{{1100, 3}, {1100, 1}, {1280, 1}} << QList<int>{3};
        // Further widening on the AI tab must not repeat the request, even though nothing in this
        // test answers it.
        QTest::newRow("already wide on the AI tab: once")
            << QList<int>{0, 1, 2, 3} << Steps{{1440, 1}, {1500, 1}, {1600, 1}} << QList<int>{0};
        QTest::newRow("left the AI tab before the turn")
            << QList<int>{0, 1, 2, 3} << Steps{{1440, 2}, {1440, 1}, {1440, 3}} << QList<int>{};
    }
    void mainPaneRestore()
    {
        QFETCH(QList<int>, visible);
        // The Steps alias is what lets this type pass through the macro: the comma in QPair<qreal,
        // int> would otherwise split it into two arguments.
        QFETCH(Steps, steps);
        QFETCH(QList<int>, restored);
        const auto model = tabs(visible);
        DesktopShellState state;
        state.setNavItems(model.get());
        QSignalSpy spy(&state, &DesktopShellState::mainPaneRestoreRequested);
        for (const auto &[width, nav] : steps) {
            // Width goes in before the tab, so a step passes through the new width with the old
            // tab. With {1440, 1} as the first step, the state is wide on its starting tab for a
            // moment.
            state.setLayoutWidth(width);
            state.setNavIndex(nav);
        }
        QCOMPARE(spy.count(), 0); // only after the current turn
        // Delivers the queued request, if there is one; without it the rows that expect a restore
        // would find the spy empty.
        QCoreApplication::processEvents();
        QList<int> got;
        for (const auto &args : spy)
            got << args.at(0).toInt();
        QCOMPARE(got, restored);
    }
};

TVR_TEST_GUILESS_MAIN(TstDesktopShellLayout)
#include "tst_desktop_shell_layout.moc"
