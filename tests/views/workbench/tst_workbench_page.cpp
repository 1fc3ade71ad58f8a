/*
 * Runs the deliverables page in a real window over in-memory repositories, with polling timers
 * that fire only by hand. makePage() builds the data, the controller and the QML page in that
 * order, and the tests then act through the controller or by clicks. They read the effects from
 * the model, the scene, the toasts and the calls the repositories recorded. Data changed after
 * makePage() but before events are processed still reaches the first reply, and many tests count
 * on that. Window and engine are shared by all tests; the rest is made anew by makePage().
 */
#include "data/repositories/workbench_output_exception.h"
#include "data/repositories/workshop_preset_repository.h"
#include "data/services/workshop_preset_service.h"
#include "domain/services/workbench_output_repository.h"
#include "support/manual_timers.h"
#include "support/quick_items.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views_models/workbench/workbench_page_view_model.h"
#include "views_models/workbench/workbench_view_model.h"

#include <QCoroTask>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace tvr;

namespace {

// Builds an output whose fields follow from its id: "2" gives the title "产出2" and the report id
// "r-2". The default buttons hold an unknown key and a duplicate on purpose, which
// menuFromButtons() expects to be dropped.
WorkbenchOutputItem output(const QString &id, QStringList btns = {"delete", "download", "x", "download"})
{
    WorkbenchOutputItem item;
    item.id = id;
    item.title = QStringLiteral("产出") + id;
    item.createdAt = QStringLiteral("2026-03-05 09:00:00");
    // The same agent as the first named preset in makePage().
    item.agentId = 11;
    // The id by which a generating report is watched and polled; it differs from the output's id
    // so that mixing up the two shows.
    item.ytddHtmlId = QStringLiteral("r-") + id;
    item.btns = std::move(btns);
    item.stockCode = QStringLiteral("600519");
    item.tags = {{QStringLiteral("agent"), QStringLiteral("市值诊断")}};
    return item;
}

// Outputs served from memory in pages of `pageSize`; every call is recorded.
class MemoryOutputs : public WorkbenchOutputRepository
{
public:
    // The server's state. Replies copy out of it, so a test may edit an entry and the page sees
    // the change only when it asks again.
    QList<WorkbenchOutputItem> all;
    int pageSize = 2;
    // Page numbers in the order asked, refused ones included. Tests compare the whole list, so an
    // extra request fails them just as a missing one does.
    QList<int> pagesAsked;
    // Commands as verb and output id, such as "delete:1".
    QStringList sent;
    // A page that fails (0: none).
    int failingPage = 0;

    QCoro::Task<int> fetchGeneratingOutputCount(QString) override { co_return 0; }
    // Ignores the filters in the request and pages by number alone, counted from 1. With pageSize
    // 2, page 2 starts at index 2.
    QCoro::Task<WorkbenchOutputPage> fetchOutputList(OutputListRequest request) override
    {
        // Noted before the failure, so a page that fails still shows up as asked.
        pagesAsked.append(request.page);
        if (request.page == failingPage)
            throw WorkbenchOutputException(QStringLiteral("网络异常"));
        WorkbenchOutputPage page;
        page.items = all.mid((request.page - 1) * pageSize, pageSize);
        page.total = int(all.size());
        // False on the page that reaches the end: with 6 outputs and 2 a page, page 3 gives 6 < 6.
        // An exact fit therefore causes no request for an empty page 4.
        page.hasMore = request.page * pageSize < all.size();
        co_return page;
    }
    QCoro::Task<QString> setOutputPublic(QString id, QString) override
    {
        sent << QStringLiteral("setPublic:") + id;
        co_return QStringLiteral("设置成功");
    }
    QCoro::Task<QString> publishOutput(QString id) override
    {
        sent << QStringLiteral("publish:") + id;
        co_return QStringLiteral("发布成功");
    }
    QCoro::Task<QString> convertToSource(QString id, QString) override
    {
        sent << QStringLiteral("convert:") + id;
        co_return QStringLiteral("转换成功");
    }
    QCoro::Task<QString> deleteOutput(QString id) override
    {
        sent << QStringLiteral("delete:") + id;
        co_return QStringLiteral("删除成功");
    }
    // This page is not expected to create tasks, so such a call fails instead of passing
    // unnoticed.
    QCoro::Task<ReportTaskCreationResult> createReportTask(ReportTaskRequest) override
    {
        throw WorkbenchOutputException(QStringLiteral("unexpected"));
    }
    // Report ids whose status poll answers "completed"; the others are pending.
    QSet<QString> completedReports;
    // Answers by report id, the "r-" form, and not by output id. It does not touch the list, so a
    // test that completes a report also has to edit its entry in `all`.
    QCoro::Task<ReportTaskPollResult> fetchReportTaskStatus(QString id, QString) override
    {
        ReportTaskPollResult result;
        if (completedReports.contains(id))
            result.state = ReportTaskPollState::completed;
        co_return result;
    }
};

// Serves the presets a test has set. The base class needs a service to be constructed, but the
// fetch is overridden here and does not use it.
class MemoryPresets : public WorkshopPresetRepository
{
public:
    MemoryPresets()
        : WorkshopPresetRepository(std::make_shared<WorkshopPresetService>())
    {
    }
    QList<WorkshopPresetType> presets;
    QCoro::Task<QList<WorkshopPresetType>> fetchPresetTypes(QString, QString) override
    {
        // A copy: g++ 12 moves a member named in co_return.
        QList<WorkshopPresetType> served = presets;
        co_return served;
    }
};

WorkshopPresetType preset(int agentId, const QString &name)
{
    WorkshopPresetType p;
    p.id = QString::number(agentId);
    p.agentId = agentId;
    p.name = name;
    return p;
}

} // namespace

// The deliverables page over in-memory repositories: layouts, paging by
// scrolling, the card menu, confirmations and targets.
class TstWorkbenchPage : public QObject
{
    Q_OBJECT

private:
    // One window serves all tests, so a test that resizes it has to put the size back for the
    // next.
    QQuickWindow m_window;
    QQmlEngine m_engine;
    std::shared_ptr<MemoryOutputs> m_outputs;
    std::shared_ptr<MemoryPresets> m_presets;
    // Timers run out only on fireAll(), which returns how many fired, so a polling round happens
    // exactly when a test wants it. Declared before the controller, so they outlive it.
    testing::ManualTimers m_timers;
    std::unique_ptr<WorkbenchPageViewModel> m_controller;
    // Declared after the controller and therefore destroyed before it, since the page's bindings
    // read from the controller.
    std::unique_ptr<QQuickItem> m_page;
    // Ids of the outputs the controller asked to open, written by the openReport hook.
    QStringList m_opened;

    // False (with a failure logged) when the page cannot be made.
    bool makePage(int outputCount, bool active = true)
    {
        // The page is dropped before the controller it is bound to; the other order would leave
        // live bindings on a deleted object.
        m_page.reset();
        m_controller.reset();
        m_opened.clear();
        m_outputs = std::make_shared<MemoryOutputs>();
        // Ids count from 1 while rows count from 0, so output "2" is `all[1]`.
        for (int i = 1; i <= outputCount; ++i)
            m_outputs->all.append(output(QString::number(i)));
        m_presets = std::make_shared<MemoryPresets>();
        // The "all" entry comes first, as the page's default choice, followed by the two named
        // agents.
        m_presets->presets = {WorkshopPresetType::allTypes(), preset(11, QStringLiteral("市值诊断")),
                              preset(12, QStringLiteral("舆情周报"))};
        WorkbenchPageViewModel::Dependencies deps;
        deps.outputs = m_outputs;
        deps.presets = m_presets;
        deps.timers = m_timers.factory();
        // A fixed clock, three hours after the creation time that output() gives, so nothing that
        // reads it depends on the day of the run.
        deps.now = [] { return QDateTime(QDate(2026, 3, 5), QTime(12, 0)); };
        // Stands in for opening the report and only notes the id. The body does not suspend, so
        // the note is made within the call.
        deps.openReport = [this](WorkbenchOutputItem item, QString, QString) -> QCoro::Task<void> {
            m_opened << item.id;
            co_return;
        };
        deps.download = [](WorkbenchOutputItem) -> QCoro::Task<void> { co_return; };
        m_controller = std::make_unique<WorkbenchPageViewModel>(std::move(deps), QStringLiteral("600519"),
                                                                 QStringLiteral("1"));
        QQmlComponent component(&m_engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/workbench/WorkbenchPage.qml")));
        // A broken QML file ends here with its errors logged. The caller's QVERIFY then fails at
        // once instead of later on a missing item.
        if (!component.isReady()) {
            qWarning() << component.errorString();
            return false;
        }
        // The owner starts it; the page only draws.
        m_controller->setActive(active);
        // The controller is passed as an initial property, so it is set before the page's bindings
        // are first evaluated; set afterwards, they would first run without it.
        m_page.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("controller"), QVariant::fromValue(m_controller.get())}})));
        if (!m_page)
            return false;
        // This sets the visual parent only. It brings the page into the window, where it can be
        // drawn and clicked, while m_page keeps the ownership.
        m_page->setParentItem(m_window.contentItem());
        // Takes the window's size at this moment, so a test that needs another height resizes the
        // window before calling makePage().
        m_page->setSize(m_window.size());
        return true;
    }

    // Runs the event loop for 30 short rounds so that replies, bindings and delegates catch up.
    // Checks that nothing more happened need this, since a QTRY macro stops as soon as its
    // condition holds.
    void settle()
    {
        for (int i = 0; i < 30; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(1);
        }
    }

    // In the window's visual tree (list delegates, open pop-ups), else among
    // the page's QObject children (closed pop-ups).
    QQuickItem *find(const QString &name) const
    {
        if (QQuickItem *shown = test::findItem(m_window.contentItem(), name))
            return shown;
        return m_page ? m_page->findChild<QQuickItem *>(name) : nullptr;
    }
    // Needed for a dialog, which is a QObject but not a QQuickItem, so find() could not return it.
    QObject *findObject(const QString &name) const
    {
        return m_page ? m_page->findChild<QObject *>(name) : nullptr;
    }
    // Sends a real mouse click to the middle of the item, in window coordinates. The item must not
    // be null and has to lie inside the window and under nothing else, or the click lands
    // elsewhere.
    void click(QQuickItem *item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, centre.toPoint());
    }

private slots:
    void initTestCase()
    {
        // Lets the engine resolve the application's own QML modules from the resources.
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.resize(1000, 800);
        m_window.show();
        // Clicks and visibility checks need a window that is really on screen, so no test starts
        // before it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void init() { ToastController::instance().reset(); }
    // Same order as in makePage(): the page first, then the controller it draws.
    void cleanup()
    {
        m_page.reset();
        m_controller.reset();
    }

    // 900 is the first wide width. In the narrow layout the list's key ends in the selected
    // agent's id, 0 here for all agents; targetWaitsForTheTab() finds the same list under 12.
    void layout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("list");
        QTest::newRow("900 is wide") << 900 << "workbench-desktop-output-list";
        QTest::newRow("899 is narrow") << 899 << "workbench-output-list-0";
    }
    void layout()
    {
        QFETCH(int, width);
        QFETCH(QString, list);
        QVERIFY(makePage(2));
        // The layout is chosen by this property, so both widths can be tested without resizing the
        // shared window.
        m_page->setProperty("windowWidth", width);
        settle();
        QVERIFY(find(list));
        QVERIFY(find(QStringLiteral("workbench-search-area")));
        QVERIFY(find(QStringLiteral("workbench-output-item-1")));
    }

    // The limit of 240 is inclusive. A negative distance, as when the list is pulled beyond its
    // end, counts as 0 and so loads as well.
    void loadMoreDistance_data()
    {
        QTest::addColumn<qreal>("remaining");
        QTest::addColumn<bool>("loads");
        QTest::newRow("240 loads") << qreal(240) << true;
        QTest::newRow("241 does not") << qreal(241) << false;
        QTest::newRow("past the end counts as 0") << qreal(-30) << true;
    }
    void loadMoreDistance()
    {
        QFETCH(qreal, remaining);
        // Tall pages: the view is full after the first one.
        m_window.resize(1000, 300);
        // 12 outputs at 6 a page leave a second page to load. If one page held them all, even the
        // rows that should load would refuse.
        QVERIFY(makePage(12));
        m_outputs->pageSize = 6;
        settle();
        // Makes sure the page did not fill itself first; with page 2 already loaded there would be
        // nothing left to decide.
        QCOMPARE(m_outputs->pagesAsked, (QList<int>{1}));
        // The second argument tells that the user scrolled. The return value says whether a page
        // was asked for and is compared with the row's "loads" column.
        QTEST(m_controller->checkLoadMore(remaining, true), "loads");
        settle();
        m_window.resize(1000, 800);
    }

    // A first page too short to fill the view asks for the next ones itself.
    void shortPageFillsItself()
    {
        QVERIFY(makePage(6));
        settle();
        // 6 outputs at 2 a page make three pages. The third reports no more, so the filling ends
        // there and the footer says so.
        QTRY_COMPARE(m_outputs->pagesAsked, (QList<int>{1, 2, 3}));
        QCOMPARE(m_controller->outputs()->count(), 6);
        QQuickItem *footer = find(QStringLiteral("workbench-list-footer"));
        QVERIFY(footer && footer->isVisible());
        QCOMPARE(footer->property("text").toString(), QStringLiteral("没有更多了"));
    }

    // Without outputs the list block says so.
    void emptyState()
    {
        QVERIFY(makePage(0));
        settle();
        // The presets did arrive here, so the state is Empty, meaning no outputs, and not
        // NoPresets.
        QCOMPARE(m_controller->listState(), int(WorkbenchPageViewModel::Empty));
        QQuickItem *message = find(QStringLiteral("workbench-state-message"));
        QVERIFY(message && message->isVisible());
        QCOMPARE(message->property("text").toString(), QStringLiteral("暂无产出内容"));
    }

    // A failed next page is told once and not asked again until the user scrolls.
    void failedLoadMoreWaitsForAScroll()
    {
        QVERIFY(makePage(6));
        // Set before events run, so page 1 loads and the page's own attempt at page 2 is the one
        // that fails.
        m_outputs->failingPage = 2;
        QTRY_COMPARE(m_outputs->pagesAsked, (QList<int>{1, 2}));
        // The list is still too short to fill the view, so a page that kept trying would ask for
        // page 2 again during this time.
        settle();
        QCOMPARE(m_outputs->pagesAsked, (QList<int>{1, 2}));
        const QString toast = test::toastText(ToastController::Error, QStringLiteral("网络异常"));
        QCOMPARE(test::shownToasts().count(toast), 1);
        // The outputs of page 1 stay on show; a failed later page must not turn the list into an
        // error.
        QCOMPARE(m_controller->listState(), int(WorkbenchPageViewModel::Items));

        // The same distance gives two answers: false when the call does not come from the user,
        // true when it does. This is what stops an endless retry.
        QVERIFY(!m_controller->checkLoadMore(0, false));
        m_outputs->failingPage = 0;
        QVERIFY(m_controller->checkLoadMore(0, true));
        // The repeated 2 is the retry. Once it succeeds, the short list goes back to filling
        // itself and asks for page 3.
        QTRY_COMPARE(m_outputs->pagesAsked, (QList<int>{1, 2, 2, 3}));
    }

    // An inactive page must not fetch, however many events pass. Activating it loads the first
    // page once, which both outputs fit.
    void inactiveLoadsNothing()
    {
        QVERIFY(makePage(2, false));
        settle();
        QVERIFY(m_outputs->pagesAsked.isEmpty());
        m_controller->setActive(true);
        settle();
        QCOMPARE(m_outputs->pagesAsked, (QList<int>{1}));
    }

    // Until the first preset reply the page says it is loading, never "none";
    // only an empty reply is told as empty.
    void loadingUntilTheFirstPresetReply_data()
    {
        QTest::addColumn<bool>("emptyReply");
        QTest::addColumn<int>("listState");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("agentLabel");
        QTest::newRow("presets") << false << int(WorkbenchPageViewModel::Items) << QString() << "全部智能体";
        QTest::newRow("empty reply") << true << int(WorkbenchPageViewModel::NoPresets) << "暂无交付物分类"
                                     << "暂无智能体";
    }
    void loadingUntilTheFirstPresetReply()
    {
        QFETCH(bool, emptyReply);
        // Left inactive so that no presets are asked for and the state before the first reply can
        // be observed for as long as needed.
        QVERIFY(makePage(2, false));
        // Emptied before the page becomes active, so the very first reply is the empty one.
        if (emptyReply)
            m_presets->presets.clear();
        settle();
        QCOMPARE(m_controller->listState(), int(WorkbenchPageViewModel::PresetsLoading));
        QCOMPARE(m_controller->stateMessage(), QStringLiteral("正在加载交付物数据"));
        QCOMPARE(m_controller->agentFilterState(), int(WorkbenchPageViewModel::AgentsLoading));
        QCOMPARE(m_controller->agentLabel(), QStringLiteral("加载中"));

        m_controller->setActive(true);
        settle();
        QTEST(m_controller->listState(), "listState");
        QTEST(m_controller->stateMessage(), "message");
        QTEST(m_controller->agentLabel(), "agentLabel");
    }

    // The server's buttons delete, download, x, download become download, delete: the unknown key
    // is dropped, the duplicate merged, and the order is the page's own, with delete last.
    void menuFromButtons()
    {
        QVERIFY(makePage(1));
        settle();
        const WorkbenchOutputCardData card = m_controller->outputs()->at(0);
        QStringList keys, labels;
        for (const WorkbenchCardAction &action : card.actions) {
            keys.append(action.key);
            labels.append(action.label);
            // Delete alone is marked destructive; the same check requires every other action to be
            // unmarked.
            QCOMPARE(action.destructive, action.key == QStringLiteral("delete"));
        }
        QCOMPARE(keys, (QStringList{"download", "delete"}));
        QCOMPARE(labels, (QStringList{"下载", "删除"}));
        QQuickItem *menuButton = find(QStringLiteral("workbench-card-actions"));
        QVERIFY(menuButton && menuButton->isVisible());
        click(menuButton);
        QTRY_VERIFY(find(QStringLiteral("workbench-action-delete")));
        QQuickItem *entry = find(QStringLiteral("workbench-action-download"));
        QVERIFY(entry);
        QCOMPARE(entry->height(), qreal(48));

        // The button toggles its menu: the press that closes the menu must
        // not leave the release to open it again.
        const QPointer<QQuickItem> shownEntry = entry;
        // By now the menu is open, so this click has to close it.
        click(menuButton);
        // Closing may destroy the entry or only hide it. The guarded pointer turns null in the
        // first case, and either one counts as closed.
        QTRY_VERIFY(!shownEntry || !shownEntry->isVisible());
        // Gives a release that wrongly reopens the menu the chance to do so before the last check.
        QCoreApplication::processEvents();
        QVERIFY(!shownEntry || !shownEntry->isVisible());
    }

    // A polling round redraws the rows whose output changed, nothing else:
    // the other rows keep their delegates, and a round with no change wakes
    // neither the list nor the page's bindings.
    void pollingRedrawsChangedRowsOnly()
    {
        QVERIFY(makePage(3));
        // All three outputs fit on one page, so a reload after polling replaces nothing but that
        // page.
        m_outputs->pageSize = 10;
        // Indices 1 and 2 are outputs "2" and "3"; output "1" is finished and must not be watched.
        for (int i : {1, 2}) {
            m_outputs->all[i].isGenerating = true;
            m_outputs->all[i].statusText = QStringLiteral("生成中");
        }
        settle();
        WorkbenchOutputCardListModel *model = m_controller->outputs();
        QCOMPARE(model->count(), 3);
        QCOMPARE(m_controller->viewModel()->watchedReportIds(), (QStringList{"r-2", "r-3"}));
        // Guarded pointers to the delegates. Finding the same objects later proves that the rows
        // were kept and not built again with equal content.
        QPointer<QQuickItem> first = find(QStringLiteral("workbench-output-item-1"));
        QPointer<QQuickItem> third = find(QStringLiteral("workbench-output-item-3"));
        QVERIFY(first && third);

        // The spies are made after the first load, so the rows inserted by it are not counted.
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changedRows(model, &QAbstractItemModel::dataChanged);
        QSignalSpy pageChanges(m_controller.get(), &WorkbenchPageViewModel::changed);
        // Report 2 finishes; the server lists it as finished from now on.
        m_outputs->completedReports = {QStringLiteral("r-2")};
        // Poll and list have to agree: the poll only says that report 2 is done, and the row gets
        // its new state from the list.
        m_outputs->all[1].isGenerating = false;
        m_outputs->all[1].statusText = QStringLiteral("已完成");
        // One timer for each of the two watched reports.
        QCOMPARE(m_timers.fireAll(), 2);
        settle();
        QCOMPARE(m_controller->viewModel()->watchedReportIds(), QStringList{"r-3"});
        QVERIFY(!model->at(1).generating);
        QVERIFY(model->at(2).generating);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(removed.size(), 0);
        QVERIFY(!changedRows.isEmpty());
        // Looks at both ends of every signalled range. A signal covering rows 0 to 2 would include
        // row 1 but still redraw its neighbours.
        for (const QList<QVariant> &signal : std::as_const(changedRows)) {
            QCOMPARE(signal.at(0).toModelIndex().row(), 1);
            QCOMPARE(signal.at(1).toModelIndex().row(), 1);
        }
        QCOMPARE(find(QStringLiteral("workbench-output-item-1")), first.data());
        QCOMPARE(find(QStringLiteral("workbench-output-item-3")), third.data());

        // Report 3 is still being generated: nothing to redraw.
        changedRows.clear();
        pageChanges.clear();
        // Report 2 is no longer watched, so a single timer is left.
        QCOMPARE(m_timers.fireAll(), 1);
        settle();
        // The report is still pending, so its timer was set again; without it the polling would
        // stop after one round.
        QCOMPARE(m_timers.pending(), 1);
        QCOMPARE(changedRows.size(), 0);
        QCOMPARE(pageChanges.size(), 0);
        QCOMPARE(resets.size(), 0);
    }

    // A first page again (a refresh after two pages) keeps the rows it shares
    // with the list shown and drops the rest, without a reset.
    void firstPageAgainDropsTheRest()
    {
        QVERIFY(makePage(4));
        settle();
        // The short first page filled itself with the second.
        WorkbenchOutputCardListModel *model = m_controller->outputs();
        // 4 outputs at 2 a page: both pages are in the list before the refresh.
        QTRY_COMPARE(m_outputs->pagesAsked, (QList<int>{1, 2}));
        QCOMPARE(model->count(), 4);
        QPointer<QQuickItem> first = find(QStringLiteral("workbench-output-item-1"));
        QVERIFY(first);
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        // Changed on the server only, so the new title can reach row 0 through the refresh alone.
        m_outputs->all[0].title = QStringLiteral("改名");
        m_controller->refresh();
        settle();
        // (The short list then fills itself with the second page again.)
        QCOMPARE(model->at(0).title, QStringLiteral("改名"));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(removed.size(), 1);
        // The signal carries the parent, the first and the last removed row. Page 1 again holds
        // rows 0 and 1, so rows 2 and 3 go in a single step.
        QCOMPARE(removed.first().at(1).toInt(), 2);
        QCOMPARE(removed.first().at(2).toInt(), 3);
        QCOMPARE(find(QStringLiteral("workbench-output-item-1")), first.data());
    }

    // Cancelling the confirmation must leave no trace: no command, no toast and no reload of the
    // list.
    void declinedDeleteSendsNothing()
    {
        QVERIFY(makePage(1));
        settle();
        m_controller->runCommandAt(0, QStringLiteral("delete"));
        settle();
        // Looked up as an object because the dialog itself is not an item; its cancel button is,
        // so find() can click it.
        QObject *dialog = findObject(QStringLiteral("workbench-confirm-dialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("删除产出"));
        QCOMPARE(dialog->property("danger").toBool(), true);
        click(find(QStringLiteral("workbench-confirm-cancel")));
        settle();
        QVERIFY(m_outputs->sent.isEmpty());
        QVERIFY(test::shownToasts().isEmpty());
        QCOMPARE(m_outputs->pagesAsked, (QList<int>{1}));
    }

    // Setting public is asked first; a second click while it runs sends nothing more.
    void setPublicConfirmedAndSentOnce()
    {
        QVERIFY(makePage(1));
        // Changed before the first fetch is served, so the card is built with this one command.
        m_outputs->all[0].btns = {QStringLiteral("setPublic")};
        settle();
        QSignalSpy asked(m_controller.get(), &WorkbenchPageViewModel::confirmRequested);
        // The second command comes while the question of the first is still open and must not
        // raise another.
        m_controller->runCommandAt(0, QStringLiteral("setPublic"));
        m_controller->runCommandAt(0, QStringLiteral("setPublic"));
        settle();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().at(1).toString(), QStringLiteral("设为公开产出"));
        QCOMPARE(asked.first().at(2).toString(), QStringLiteral("确定要将“产出1”设为公开吗？"));
        // Asking sends nothing; the command goes out only when the question is accepted.
        QVERIFY(m_outputs->sent.isEmpty());
        click(find(QStringLiteral("workbench-confirm-accept")));
        settle();
        QCOMPARE(m_outputs->sent, QStringList{"setPublic:1"});
        QVERIFY(test::shownToasts().contains(test::toastText(ToastController::Success, QStringLiteral("设置成功"))));
        // The second 1 is the reload after the success, which brings the changed output from the
        // server.
        QTRY_COMPARE(m_outputs->pagesAsked, (QList<int>{1, 1}));
    }

    // A generating output cannot be opened and gets an info toast instead; a finished one goes to
    // the openReport hook. m_opened holding "1" alone shows both.
    void openingOutputs()
    {
        QVERIFY(makePage(2));
        m_outputs->all[1].isGenerating = true;
        settle();
        m_controller->openAt(1);
        m_controller->openAt(0);
        settle();
        QCOMPARE(m_opened, QStringList{"1"});
        QVERIFY(test::shownToasts().contains(
            test::toastText(ToastController::Info, WorkbenchPageViewModel::kGeneratingToast)));
        // A generating card offers neither a box nor a menu.
        QQuickItem *generating = find(QStringLiteral("workbench-output-item-2"));
        QVERIFY(generating);
        // Searched within the one card, because the finished card has a selection box under the
        // same key.
        QQuickItem *box = test::findItem(generating, QStringLiteral("workbench-card-selection"));
        QVERIFY(box && !box->isVisible());
    }

    // The spinner and the selection box follow the report: a card that
    // finishes while shown hides its spinner and shows its box, which shows
    // and sends the selection.
    void cardPartsFollowTheReport()
    {
        QVERIFY(makePage(2));
        m_outputs->all[1].isGenerating = true;
        m_outputs->all[1].statusText = QStringLiteral("生成中");
        QStringList toggled;
        QSet<QString> selected;
        // The first hook receives each toggle of a box, the second tells which keys are selected.
        // The test owns that selection, and the page just asks for it.
        m_controller->setSelectionHooks(
            [&](const WorkbenchOutputItem &item, bool on) {
                toggled << item.id + (on ? QStringLiteral(":on") : QStringLiteral(":off"));
                return true;
            },
            [&] { return selected; });
        settle();
        // Returns the part only if it exists and is visible, so a part that is missing and one
        // that is hidden both read as "not shown".
        const auto shown = [&](const QString &card, const QString &part) {
            QQuickItem *item = test::findItem(find(QStringLiteral("workbench-output-item-") + card), part);
            return item && item->isVisible() ? item : nullptr;
        };
        const QString finished = m_controller->outputs()->at(0).key;
        const QString generating = m_controller->outputs()->at(1).key;
        QVERIFY(shown(finished, QStringLiteral("workbench-card-selection")));
        QVERIFY(!shown(finished, QStringLiteral("workbench-card-status-loading")));
        QVERIFY(!shown(generating, QStringLiteral("workbench-card-selection")));
        QQuickItem *spinner = shown(generating, QStringLiteral("workbench-card-status-loading"));
        QVERIFY(spinner && spinner->property("running").toBool());
        // The spinner sits left of the status text.
        const QList<QQuickItem *> statusParts = spinner->parentItem()->childItems();
        const auto text = std::find_if(statusParts.begin(), statusParts.end(),
                                       [](QQuickItem *item) { return item->inherits("QQuickText"); });
        QVERIFY(text != statusParts.end());
        // Both items share a parent, so their x values can be compared directly: the spinner's
        // right edge must not pass the text's left edge.
        QVERIFY(spinner->x() + spinner->width() <= (*text)->x());

        selected = {finished};
        // Changing the set is invisible to the page. This signal makes it ask the hook again;
        // without it the box would stay unchecked.
        m_controller->selectionChanged();
        settle();
        QQuickItem *chosen = shown(finished, QStringLiteral("workbench-card-selection"));
        QVERIFY(chosen && chosen->property("checked").toBool());

        m_outputs->completedReports = {QStringLiteral("r-2")};
        m_outputs->all[1].isGenerating = false;
        m_outputs->all[1].statusText = QStringLiteral("已完成");
        // Only output "2" is generating, so a single timer fires.
        QCOMPARE(m_timers.fireAll(), 1);
        settle();
        QVERIFY(!shown(generating, QStringLiteral("workbench-card-status-loading")));
        QQuickItem *box = shown(generating, QStringLiteral("workbench-card-selection"));
        QVERIFY(box);
        // The selection still holds the other card's key alone, so the box that just appeared
        // starts unchecked.
        QVERIFY(!box->property("checked").toBool());
        click(box);
        // The click passes the output's id and the wanted state to the hook; an unchecked box asks
        // for "on".
        QCOMPARE(toggled, QStringList{"2:on"});
    }

    // A target given while the tab is hidden is applied once it shows.
    void targetWaitsForTheTab()
    {
        QVERIFY(makePage(2, false));
        // The narrow layout names its list after the agent, which lets the last check see that the
        // list really changed.
        m_page->setProperty("windowWidth", 899);
        WorkshopPresetType target;
        target.agentId = 12;
        // The second argument numbers the request. It is reported as handled once the target is
        // applied, so 0 below means it is still waiting.
        m_controller->setTarget(target, 1);
        settle();
        QCOMPARE(m_controller->lastHandledTargetRequest(), 0);
        m_controller->setActive(true);
        QTRY_COMPARE(m_controller->selectedAgentId(), 12);
        QTRY_COMPARE(m_controller->lastHandledTargetRequest(), 1);
        QCOMPARE(m_controller->agentLabel(), QStringLiteral("舆情周报"));
        QVERIFY(find(QStringLiteral("workbench-output-list-12")));
    }

    // Choosing agent 11 in the drawer must change both the selected id and the label on the
    // filter.
    void agentDrawerPicks()
    {
        QVERIFY(makePage(2));
        settle();
        QCOMPARE(m_controller->agentLabel(), QStringLiteral("全部智能体"));
        click(find(QStringLiteral("workbench-agent-filter")));
        QTRY_VERIFY(find(QStringLiteral("workbench-agent-filter-option-11")));
        // Gives the drawer time to finish opening, because the position check and the click below
        // need it at rest.
        settle();
        QQuickItem *drawer = find(QStringLiteral("workbench-agent-drawer"));
        QVERIFY(drawer);
        // The lower edge in scene coordinates equals the window's height, so the drawer sits flush
        // with the bottom.
        QCOMPARE(drawer->mapToScene(QPointF(0, drawer->height())).y(), qreal(m_window.height()));
        click(find(QStringLiteral("workbench-agent-filter-option-11")));
        QTRY_COMPARE(m_controller->selectedAgentId(), 11);
        QCOMPARE(m_controller->agentLabel(), QStringLiteral("市值诊断"));
    }

    // Narrow: the bar in the list opens the sheet; "确定" without a tap keeps today to today.
    void dateSheetFromTheNarrowBar()
    {
        QVERIFY(makePage(2));
        m_page->setProperty("windowWidth", 899);
        settle();
        QQuickItem *field = find(QStringLiteral("workbench-date-filter"));
        QVERIFY(field && field->isVisible());
        click(field);
        QTRY_VERIFY(find(QStringLiteral("workbench-date-bottom-sheet")) && find(QStringLiteral("workbench-date-bottom-sheet"))->isVisible());
        // The sheet marks the system's own date as today, so the expected day is read from there
        // and not from the fixed clock in makePage().
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QVERIFY(find(QStringLiteral("workbench-calendar-endpoint-") + today));
        click(find(QStringLiteral("workbench-date-confirm")));
        // Confirming without a tap sets both ends of the range to the same day.
        QTRY_COMPARE(m_controller->viewModel()->startDate(), today);
        QCOMPARE(m_controller->viewModel()->endDate(), today);
    }

    // The keys are given in reverse, 2026-01-02 before 2025-12-30, and the earlier one must still
    // become the start. They stay ISO dates in the view model, while the label shows slashes.
    void dateRangeReachesTheRequest()
    {
        QVERIFY(makePage(2));
        settle();
        m_controller->setDateRangeKeys(QStringLiteral("2026-01-02"), QStringLiteral("2025-12-30"));
        settle();
        QCOMPARE(m_controller->viewModel()->startDate(), QStringLiteral("2025-12-30"));
        QCOMPARE(m_controller->viewModel()->endDate(), QStringLiteral("2026-01-02"));
        QCOMPARE(find(QStringLiteral("workbench-date-start-label"))->property("text").toString(),
                 QStringLiteral("2025/12/30"));
        // Clearing empties the dates and brings the placeholder back in place of the labels.
        m_controller->clearDateRange();
        settle();
        QVERIFY(m_controller->viewModel()->startDate().isEmpty());
        QVERIFY(find(QStringLiteral("workbench-date-placeholder"))->isVisible());
    }
};

// The generated .moc is included below because the Q_OBJECT class is defined in this .cpp file.
TVR_TEST_MAIN(TstWorkbenchPage)
#include "tst_workbench_page.moc"
