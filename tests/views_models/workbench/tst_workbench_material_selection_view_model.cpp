/*
 * Drives the view model that gathers materials for a report, both announcements picked from a
 * paged list and uploaded files, and then submits a report task or hands the selection back.
 * Requests are caught by a scripted object and answered by hand, so a test decides when, and in
 * which order, the view model's coroutines resume. Most list tests begin with loaded(), which uses
 * up requests 0 and 1, so their own requests start at index 2. Waits use the QTRY macros, which
 * keep the event loop running until the condition holds or time runs out.
 */
#include "data/repositories/knowledge_source_repository.h"
#include "data/repositories/workbench_output_exception.h"
#include "support/count_only_workbench_repository.h"
#include "support/scripted_chat_repository.h"
#include "support/test_main.h"
#include "views_models/database/knowledge_requests.h"
#include "views_models/workbench/workbench_material_selection_view_model.h"

#include <QSignalSpy>
#include <QtTest>

// Lets uploads_data() use a list of ChatUploadInput as a column type. The macro specialises a
// template of the global namespace, so it has to stay outside namespace tvr and the unnamed one.
Q_DECLARE_METATYPE(tvr::ChatUploadInput)

using namespace tvr;
using testing::categoriesReply;
using testing::sourcePage;

namespace {

const QString kMaterialTypes = KnowledgeSourceService::kSourceTypesPath;
const QString kMaterialList = KnowledgeSourceService::kSourcesPath;
const QString kMaterialSearch = KnowledgeSourceService::kSearchPath;

// Two of the four entries are filtered out: the one with value 0 and the one whose name is a
// single space. Entry 2 has children and is requested as a pair such as "2,21", while entry 6 has
// none and is requested as plain "6".
const Json kMaterialCategories = Json::parse(R"([
    {"name":"超级图表","value":0},
    {"name":"公告","value":2,"children":[{"name":"定期报告","value":21},{"name":"临时公告","value":22}]},
    {"name":" ","value":7},
    {"name":"互动易","value":6}])");

// Records report-task creations; answers with the scripted result or failure.
class TaskRepository final : public testing::CountOnlyWorkbenchRepository
{
public:
    QCoro::Task<int> fetchGeneratingOutputCount(QString) override { co_return 0; }
    QCoro::Task<ReportTaskCreationResult> createReportTask(ReportTaskRequest request) override
    {
        // Recorded before the failure check, so a refused attempt is counted as well.
        // submitSendsAgentSource() relies on this when it expects two requests after one failure
        // and one success.
        requests << request;
        // Thrown inside a coroutine, so the exception is kept in the task and comes out where the
        // task is awaited, not where createReportTask() is called.
        if (!failure.isEmpty())
            throw WorkbenchOutputException(failure);
        co_return ReportTaskCreationResult{QStringLiteral("task-1"), QStringLiteral("任务已创建")};
    }

    QList<ReportTaskRequest> requests;
    // Empty means success. It is read at each call, so a test can change it between two
    // submissions on the same view model.
    QString failure;
};

// The defaults pass the submit checks; submitChecks() sets one of the two numbers to 0 to be
// refused.
WorkshopPresetType materialPreset(int agentId = 12, int reportType = 3)
{
    WorkshopPresetType p;
    p.id = QStringLiteral("3");
    p.name = QStringLiteral("材料审阅");
    p.agentId = agentId;
    p.reportType = reportType;
    p.needFile = true;
    return p;
}

// The title is built from the id, so "9001" gives "公告9001". confirmCloses() uses that to see that
// the title survives the trip through the close result.
KnowledgeSource announcement(const QString &id)
{
    KnowledgeSource s;
    s.id = id;
    s.title = QStringLiteral("公告") + id;
    return s;
}

// Fills in the fields without creating anything on disk. The size is simply stated, which lets the
// size limit be tested without a large file.
ChatUploadInput file(const QString &name, qint64 size = 10)
{
    ChatUploadInput input;
    input.title = name;
    input.size = size;
    input.path = QStringLiteral("/tmp/") + name;
    return input;
}

// Starts a task without blocking and returns a slot that stays empty until the task completes. The
// slot is shared with the running coroutine, so either side may outlive the other. An exception is
// not caught here and leaves the slot empty, which makes a QTRY_VERIFY on it time out.
template<typename T>
std::shared_ptr<std::optional<T>> run(QCoro::Task<T> task)
{
    auto result = std::make_shared<std::optional<T>>();
    // The lambda takes the task and the slot as parameters and captures nothing. Parameters live
    // in the coroutine frame, whereas captures would vanish with the temporary lambda at the first
    // suspension.
    [](QCoro::Task<T> t, std::shared_ptr<std::optional<T>> out) -> QCoro::Task<void> {
        *out = co_await std::move(t);
    }(std::move(task), result);
    return result;
}

// Runs a submission; `failure` holds the message it failed with.
struct Submission
{
    // Held through shared pointers because a Submission is copied into the coroutine; the copy the
    // test keeps must see what the coroutine writes later.
    std::shared_ptr<std::optional<ReportTaskCreationResult>> result =
        std::make_shared<std::optional<ReportTaskCreationResult>>();
    std::shared_ptr<QString> failure = std::make_shared<QString>();
    // A failure is recognised by its text, so an exception with an empty message would leave the
    // submission looking unfinished.
    bool finished() const { return result->has_value() || !failure->isEmpty(); }
};

Submission submitting(WorkbenchMaterialSelectionViewModel &vm)
{
    Submission s;
    [](QCoro::Task<ReportTaskCreationResult> t, Submission out) -> QCoro::Task<void> {
        // Only AppException is turned into a failure text. Another exception type would fill
        // neither field, and the test's wait for finished() would time out.
        try {
            *out.result = co_await std::move(t);
        } catch (const AppException &error) {
            *out.failure = error.message();
        }
    }(vm.submit(), s);
    return s;
}

struct MaterialSelectionFixture
{
    // Members are initialised in declaration order, so this has to come before knowledge, which is
    // built from requests.function(). Likewise vm stands last because its construction uses
    // outputs, knowledge and chat; it is also destroyed first, while those still exist.
    testing::KnowledgeRequests requests;
    std::shared_ptr<KnowledgeSourceRepository> knowledge =
        std::make_shared<KnowledgeSourceRepository>(std::make_shared<KnowledgeSourceService>(requests.function()));
    std::shared_ptr<testing::ScriptedChatRepository> chat = std::make_shared<testing::ScriptedChatRepository>();
    std::shared_ptr<TaskRepository> outputs = std::make_shared<TaskRepository>();
    // Held by pointer so that disposeStopsNotifications() can destroy the view model while a
    // request is open and the rest of the fixture lives on.
    std::unique_ptr<WorkbenchMaterialSelectionViewModel> vm;

    explicit MaterialSelectionFixture(WorkshopPresetType type = materialPreset(),
                                      QString stockCode = QStringLiteral("600519"), bool returnSelection = false)
        : vm(std::make_unique<WorkbenchMaterialSelectionViewModel>(outputs, knowledge, chat, std::move(type),
                                                                   std::move(stockCode), returnSelection))
    {
    }

    // Categories and the first page of announcements answered.
    void loaded(const Json &firstPage = sourcePage(QStringLiteral("a"), 1, 20, 0))
    {
        // The default page holds a1 to a20 with a total of 0. A total of 0 does not end paging, so
        // hasMore() is true afterwards.
        vm->requestLoadInitial();
        QTRY_COMPARE(requests.count(), 1);
        QCOMPARE(requests.last().path, kMaterialTypes);
        // The list request leaves only after this reply, because its type parameter comes from the
        // category selected here. The two replies therefore have to be given in this order.
        requests.replyLast(categoriesReply(kMaterialCategories));
        QTRY_COMPARE(requests.count(), 2);
        requests.replyLast(firstPage);
        QTRY_VERIFY(!vm->loadingAnnouncements());
    }
};

// Reduces materials to their keys so that one comparison covers identity and order. A key is the
// type, two colons and the id, as in "2,22::b2".
QStringList keys(const QList<WorkbenchMaterialItem> &items)
{
    QStringList out;
    for (const WorkbenchMaterialItem &item : items)
        out << item.key();
    return out;
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which Qt Test runs once
// per row. Each run builds its own fixture, so no state passes from one row or test to the next.
class TstWorkbenchMaterialSelectionViewModel : public QObject
{
    Q_OBJECT

private slots:
    // The dashboard and unnamed categories are dropped; "公告" stays selected
    // with its first child, and the list asks for "2,21".
    void categoriesAndFirstPage()
    {
        MaterialSelectionFixture f;
        f.loaded();
        const FilterCategoryListModel *categories = f.vm->sourceTypeCategories();
        QCOMPARE(categories->keys(), (QStringList{"2", "6"}));
        QCOMPARE(categories->at(0).label, QStringLiteral("公告"));
        QCOMPARE(categories->at(1).label, QStringLiteral("互动易"));
        QCOMPARE(f.vm->selectedTypeKey(), QStringLiteral("2"));
        QCOMPARE(f.vm->selectedType().label, QStringLiteral("公告"));
        QCOMPARE(f.vm->selectedType().requestKey(), QStringLiteral("2,21"));
        QCOMPARE(f.requests.at(1).path, kMaterialList);
        QCOMPARE(f.requests.param(1, "type"), QStringLiteral("2,21"));
        QCOMPARE(f.requests.param(1, "stock_code"), QStringLiteral("600519"));
        QCOMPARE(f.vm->announcements().size(), 20);
        QCOMPARE(f.vm->announcementList()->count(), 20);
        QVERIFY(f.vm->hasMore());
        // page() already names the page to fetch next. It moves on only while more is expected: in
        // paging() it stays at 2 when the second page turns out to be the last.
        QCOMPARE(f.vm->page(), 2);

        // Categories load once per view model.
        f.vm->requestLoadInitial();
        QTRY_COMPARE(f.requests.count(), 3);
        QCOMPARE(f.requests.last().path, kMaterialList);
    }

    // A failed category request leaves the default "公告" and still lists it.
    void categoryFailureKeepsDefault()
    {
        MaterialSelectionFixture f;
        f.vm->requestLoadInitial();
        QTRY_COMPARE(f.requests.count(), 1);
        QVERIFY(f.vm->listLoading()); // not yet "暂无公告"
        // State 0 marks the reply as failed, and its msg is the text that sourceTypesError() must
        // still return at the end.
        f.requests.replyLast(Json{{"state", 0}, {"msg", "分类服务维护中"}});
        QTRY_COMPARE(f.requests.count(), 2);
        // Without loaded categories there is no first child to add, so the default is requested as
        // "2" and not as "2,21".
        QCOMPARE(f.requests.param(1, "type"), QStringLiteral("2"));
        QVERIFY(f.vm->sourceTypes().isEmpty());
        // The flag has to stay up while the category request gives way to the list request, or the
        // empty text would show in between.
        QVERIFY(f.vm->listLoading());
        f.requests.replyLast(sourcePage(QStringLiteral("a"), 1, 0, 0));
        QTRY_VERIFY(!f.vm->loadingAnnouncements());
        QVERIFY(!f.vm->listLoading());
        QCOMPARE(f.vm->emptyListText(), QStringLiteral("暂无公告"));
        // The list's own load does not hide why the categories are missing.
        QCOMPARE(f.vm->sourceTypesError(), QStringLiteral("分类服务维护中"));
    }

    // A chosen announcement keeps the category (and child) it was chosen under.
    void choiceKeepsItsCategory()
    {
        MaterialSelectionFixture f;
        f.loaded();
        // Takes a child of the currently selected category, so only the second half of the pair
        // changes, from "2,21" to "2,22".
        f.vm->requestSelectChild(QStringLiteral("22"));
        QTRY_COMPARE(f.requests.count(), 3);
        QCOMPARE(f.requests.param(2, "type"), QStringLiteral("2,22"));
        f.requests.replyLast(sourcePage(QStringLiteral("b"), 1, 2, 2));
        QTRY_VERIFY(!f.vm->loadingAnnouncements());
        // Rows count from 0, so row 1 of b1 and b2 is b2.
        f.vm->toggleAnnouncementAt(1, true);
        // Reads the choice through the model role that a list view would use, not just through the
        // view model's own list.
        QVERIFY(f.vm->announcementList()->data(f.vm->announcementList()->index(1),
                                               WorkbenchAnnouncementListModel::ChosenRole)
                    .toBool());

        f.vm->requestSelectType(QStringLiteral("6"));
        QTRY_COMPARE(f.requests.count(), 4);
        QCOMPARE(f.requests.param(3, "type"), QStringLiteral("6"));
        f.requests.replyLast(sourcePage(QStringLiteral("h"), 1, 1, 1));
        QTRY_VERIFY(!f.vm->loadingAnnouncements());
        f.vm->toggleAnnouncementAt(0, true);

        const QList<WorkbenchMaterialItem> chosen = f.vm->selectedMaterials();
        // The list now shows h1 only, yet b2 is still chosen: the selection is kept apart from the
        // visible page and survives a change of category.
        QCOMPARE(keys(chosen), (QStringList{"2,22::b2", "6::h1"}));
        QCOMPARE(chosen.first().typeLabel, QStringLiteral("公告"));
        // A category with a child gives a string type and a plain one gives a number. The JSON
        // comparison tells "6" from 6, and the difference matters because these values go into
        // "agent_source".
        QCOMPARE(chosen.first().type, Json("2,22"));
        QCOMPARE(chosen.last().type, Json(6));
        QCOMPARE(chosen.last().typeLabel, QStringLiteral("互动易"));
        QCOMPARE(f.vm->materialList()->count(), 2);

        // Un-choosing removes it, in the list and the materials.
        f.vm->toggleAnnouncement(announcement(QStringLiteral("b2")), false);
        // The source passed in was a new object with id b2, toggled while category 6 was selected.
        // The item chosen under "2,22" still went, so removal does not depend on the current
        // category.
        QCOMPARE(keys(f.vm->selectedMaterials()), QStringList{"6::h1"});
        // Choosing the same category again does not reload.
        f.vm->requestSelectType(QStringLiteral("6"));
        QCOMPARE(f.requests.count(), 4);
    }

    void paging_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("nextCount"); // items of page 2 ("a15".."a34": 6 repeat page 1)
        QTest::addColumn<bool>("moreAfterFirst");
        QTest::addColumn<int>("listedAfterSecond");
        QTest::addColumn<bool>("moreAfterSecond");

        // With a positive total, paging ends once that many items are listed; with a total of 0 it
        // goes on until a page comes back empty. Page 2 runs from a15 to a34, and a15 to a20 are
        // already listed, so 14 of its 20 items are new and the list grows from 20 to 34.
        QTest::newRow("total reached on the first page") << qint64(20) << 0 << false << 20 << false;
        QTest::newRow("total 0 pages on, repeats dropped") << qint64(0) << 20 << true << 34 << true;
        QTest::newRow("total 0 stops at an empty page") << qint64(0) << 0 << true << 20 << false;
        QTest::newRow("total 34 reached on the second page") << qint64(34) << 20 << true << 34 << false;
    }

    void paging()
    {
        QFETCH(qint64, total);
        QFETCH(int, nextCount);
        QFETCH(bool, moreAfterFirst);
        QFETCH(int, listedAfterSecond);
        QFETCH(bool, moreAfterSecond);

        MaterialSelectionFixture f;
        f.loaded(sourcePage(QStringLiteral("a"), 1, 20, total));
        QCOMPARE(f.vm->hasMore(), moreAfterFirst);
        f.vm->requestMore();
        // In this row requestMore() must send nothing, so the count stays at the two requests made
        // by loaded() and there is no second page to check.
        if (!moreAfterFirst) {
            QCOMPARE(f.requests.count(), 2);
            return;
        }
        QTRY_COMPARE(f.requests.count(), 3);
        QCOMPARE(f.requests.param(2, "page"), QStringLiteral("2"));
        QVERIFY(f.vm->loadingMore());
        f.vm->requestMore(); // one load-more at a time
        QCOMPARE(f.requests.count(), 3);
        f.requests.replyLast(sourcePage(QStringLiteral("a"), 15, nextCount, total));
        QTRY_VERIFY(!f.vm->loadingMore());
        QCOMPARE(f.vm->announcements().size(), listedAfterSecond);
        QCOMPARE(f.vm->hasMore(), moreAfterSecond);
        // A third page is named only when the second left more to fetch.
        QCOMPARE(f.vm->page(), moreAfterSecond ? 3 : 2);
    }

    // An older search's reply is ignored and does not clear the newer load's flag.
    void staleSearchIgnored()
    {
        MaterialSelectionFixture f;
        f.loaded();
        f.vm->updateSearchQuery(QStringLiteral(" 年报 "));
        // The text is trimmed before it is stored. The comparison with the previous query uses the
        // trimmed form too, which is why "年报 " below sends nothing.
        QCOMPARE(f.vm->searchQuery(), QStringLiteral("年报"));
        QTRY_COMPARE(f.requests.count(), 3);
        QCOMPARE(f.requests.at(2).path, kMaterialSearch);
        f.vm->updateSearchQuery(QStringLiteral("年报 "));
        QCOMPARE(f.requests.count(), 3); // the same trimmed text asks nothing
        f.vm->updateSearchQuery(QStringLiteral("季报"));
        QTRY_COMPARE(f.requests.count(), 4);

        // Answers the older search, request 2, while the newer one, request 3, is still open.
        // Replying by index is what makes this order possible.
        f.requests.reply(2, sourcePage(QStringLiteral("old"), 1, 3, 3));
        // Runs pending events once, so that a stale reply would have had its chance to change the
        // list before the checks below.
        QTest::qWait(0);
        QVERIFY(f.vm->loadingAnnouncements());
        // The list still shows the page from before both searches, so starting a search does not
        // empty it.
        QCOMPARE(f.vm->announcements().first().id, QStringLiteral("a1"));

        f.requests.reply(3, sourcePage(QStringLiteral("new"), 1, 2, 2));
        QTRY_VERIFY(!f.vm->loadingAnnouncements());
        QCOMPARE(f.vm->announcements().first().id, QStringLiteral("new1"));
        QCOMPARE(f.vm->announcements().size(), 2);
    }

    // A failed refresh keeps the previous list and stops paging.
    void announcementFailure()
    {
        MaterialSelectionFixture f;
        f.loaded();
        f.vm->requestRefresh();
        QTRY_COMPARE(f.requests.count(), 3);
        // There is no msg this time, so the error falls back to the repository's fixed text
        // instead of quoting the server.
        f.requests.replyLast(Json{{"state", 0}});
        QTRY_VERIFY(!f.vm->loadingAnnouncements());
        QCOMPARE(f.vm->errorMessage(), KnowledgeSourceRepository::kSourcesFailed);
        QCOMPARE(f.vm->emptyListText(), KnowledgeSourceRepository::kSourcesFailed);
        QCOMPARE(f.vm->announcements().size(), 20);
        // hasMore() was true after loaded(), so this shows that the failure itself turned paging
        // off.
        QVERIFY(!f.vm->hasMore());
    }

    void uploads_data()
    {
        QTest::addColumn<QList<ChatUploadInput>>("inputs");
        QTest::addColumn<QStringList>("serverRefuses");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("error");

        // a.exe is refused for its type in either row that uses this pair, while b.pdf fails only
        // when the server is told to refuse it. A single failure is reported with the file's name,
        // and two failures give the general text.
        const QList<ChatUploadInput> two{file(QStringLiteral("a.exe")), file(QStringLiteral("b.pdf"))};
        QTest::newRow("two failures") << two << QStringList{"b.pdf"} << 0 << QStringLiteral("部分文件上传失败，请检查后重试");
        QTest::newRow("one refused by the policy")
            << two << QStringList{} << 1
            << QStringLiteral("只支持 PDF、TXT、MD、DOC、DOCX、CSV、PPT、PPTX、XLS、XLSX、HTML、WPS 文件：a.exe");
        // 101 MB is 105906176 bytes, just over the limit of 100 MB, or 104857600 bytes.
        QTest::newRow("too large") << QList<ChatUploadInput>{file(QStringLiteral("big.pdf"), 101LL * 1024 * 1024)}
                                   << QStringList{} << 0 << QStringLiteral("big.pdf：附件大小不能超过 100MB");
        QTest::newRow("server refusal names the file")
            << QList<ChatUploadInput>{file(QStringLiteral("c.docx")), file(QStringLiteral("d.md"))}
            << QStringList{"c.docx"} << 1 << QStringLiteral("c.docx：上传服务繁忙");
        QTest::newRow("all uploaded") << QList<ChatUploadInput>{file(QStringLiteral("e.txt"))} << QStringList{} << 1
                                      << QString();
    }

    void uploads()
    {
        QFETCH(QList<ChatUploadInput>, inputs);
        QFETCH(QStringList, serverRefuses);
        QFETCH(int, count);
        QFETCH(QString, error);

        MaterialSelectionFixture f;
        for (const QString &title : serverRefuses)
            f.chat->uploadFailures.insert(title, QStringLiteral("上传服务繁忙"));
        const auto result = run(f.vm->uploadFiles(inputs));
        QTRY_VERIFY(result->has_value());
        // The first star opens the shared pointer and the second the optional, giving the number
        // of files that were uploaded.
        QCOMPARE(**result, count);
        QCOMPARE(f.vm->errorMessage(), error);
        QCOMPARE(f.vm->uploads().size(), count);
        QVERIFY(!f.vm->isUploading());
        // What reached the server carries the company, the agent and type 1.
        for (const ChatUploadInput &sent : std::as_const(f.chat->uploads)) {
            // Checks what uploadFiles() adds, since file() sets none of these three fields. In a
            // row where nothing reaches the server the loop has nothing to check.
            QCOMPARE(sent.stockCode, std::optional<QString>(QStringLiteral("600519")));
            QCOMPARE(sent.agentId, std::optional<QString>(QStringLiteral("12")));
            QCOMPARE(sent.uploadType, 1);
        }
    }

    // An upload with a file id already listed replaces the earlier one; uploads
    // come after announcements; removing by id takes it out.
    void uploadReplacesSameFileId()
    {
        MaterialSelectionFixture f;
        ChatAttachment same;
        same.fileId = QStringLiteral("kb-7");
        same.title = QStringLiteral("第一版.pdf");
        // The replies are used in order, so x.pdf gets the first title and y.pdf the second, both
        // under the file id kb-7.
        f.chat->upload.reply(same);
        same.title = QStringLiteral("第二版.pdf");
        f.chat->upload.reply(same);
        f.vm->toggleAnnouncement(announcement(QStringLiteral("9001")), true);
        const auto result = run(f.vm->uploadFiles({file(QStringLiteral("x.pdf")), file(QStringLiteral("y.pdf"))}));
        QTRY_VERIFY(result->has_value());
        // Both uploads succeeded and count as 2, although they leave a single material behind.
        QCOMPARE(**result, 2);
        const QList<WorkbenchMaterialItem> materials = f.vm->selectedMaterials();
        // loaded() was not called, so the announcement carries the default type "2" without a
        // child. Uploads carry type 5.
        QCOMPARE(keys(materials), (QStringList{"2::9001", "5::kb-7"}));
        QCOMPARE(materials.last().title, QStringLiteral("第二版.pdf"));
        QCOMPARE(materials.last().typeLabel, QStringLiteral("本地文档"));
        QCOMPARE(f.vm->selectedCount(), 2);

        f.vm->removeMaterial(materials.last());
        QCOMPARE(keys(f.vm->selectedMaterials()), QStringList{"2::9001"});
    }

    // An upload batch does not start while another runs, and blocks submitting.
    void oneUploadBatchAtATime()
    {
        MaterialSelectionFixture f;
        f.vm->toggleAnnouncement(announcement(QStringLiteral("1")), true);
        // Keeps the next upload from completing until release(hold), so the first batch stays open
        // for as long as the test needs.
        auto hold = f.chat->upload.holdNext();
        const auto first = run(f.vm->uploadFiles({file(QStringLiteral("x.pdf"))}));
        // Checked without waiting: the flag is already set when uploadFiles() reaches its first
        // suspension.
        QVERIFY(f.vm->isUploading());
        // An announcement is chosen, so the running upload is what blocks submitting here. The
        // same check turns true at the end, once the batch has finished.
        QVERIFY(!f.vm->canSubmit());
        const auto second = run(f.vm->uploadFiles({file(QStringLiteral("y.pdf"))}));
        QTRY_VERIFY(second->has_value());
        // The second batch is dropped, not queued: it finishes with 0 while the first is still
        // held, and y.pdf is not sent later.
        QCOMPARE(**second, 0);
        testing::release(hold);
        QTRY_VERIFY(first->has_value());
        QCOMPARE(f.chat->uploads.size(), 1);
        QVERIFY(f.vm->canSubmit());
    }

    void submitChecks_data()
    {
        QTest::addColumn<int>("agentId");
        QTest::addColumn<int>("reportType");
        QTest::addColumn<QString>("stockCode");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("error");

        // Each row breaks one condition and keeps the others valid, so the expected text can come
        // from that check alone.
        QTest::newRow("nothing chosen") << 12 << 3 << "600519" << false << "请至少选择或上传一份素材";
        QTest::newRow("report type 0") << 12 << 0 << "600519" << true << "该生成类型参数无效";
        QTest::newRow("agent 0") << 0 << 3 << "600519" << true << "该生成类型参数无效";
        // Two spaces count as no company.
        QTest::newRow("no company") << 12 << 3 << "  " << true << "缺少公司信息";
    }

    // Each check fails before anything is sent, and changes nothing.
    void submitChecks()
    {
        QFETCH(int, agentId);
        QFETCH(int, reportType);
        QFETCH(QString, stockCode);
        QFETCH(bool, choose);
        QFETCH(QString, error);

        MaterialSelectionFixture f(materialPreset(agentId, reportType), stockCode);
        if (choose)
            f.vm->toggleAnnouncement(announcement(QStringLiteral("1")), true);
        const Submission s = submitting(*f.vm);
        QTRY_VERIFY(s.finished());
        QCOMPARE(*s.failure, error);
        QVERIFY(f.outputs->requests.isEmpty());
        QVERIFY(!f.vm->isSubmitting());
        // A failed check reaches the caller through the exception and leaves errorMessage() empty.
        // A failure from the repository sets it as well, as submitSendsAgentSource() shows.
        QCOMPARE(f.vm->errorMessage(), QString());
        QCOMPARE(f.vm->selectedCount(), choose ? 1 : 0);
    }

    // The task goes out with "agent_source" in material order; a failure keeps
    // every material and shows the repository's message.
    void submitSendsAgentSource()
    {
        MaterialSelectionFixture f;
        f.loaded();
        // Row 2 is chosen before row 0, so a3 has to be sent ahead of a1: materials keep the order
        // of choosing, not that of the list.
        f.vm->toggleAnnouncementAt(2, true);
        f.vm->toggleAnnouncementAt(0, true);
        const auto uploaded = run(f.vm->uploadFiles({file(QStringLiteral("x.pdf"))}));
        QTRY_VERIFY(uploaded->has_value());

        f.outputs->failure = QStringLiteral("生成任务已达上限");
        Submission s = submitting(*f.vm);
        QTRY_VERIFY(s.finished());
        QCOMPARE(*s.failure, QStringLiteral("生成任务已达上限"));
        QCOMPARE(f.vm->errorMessage(), QStringLiteral("生成任务已达上限"));
        // Two announcements and one upload remain, so the second attempt needs no new choice.
        QCOMPARE(f.vm->selectedCount(), 3);
        QVERIFY(!f.vm->isSubmitting());

        f.outputs->failure.clear();
        s = submitting(*f.vm);
        QTRY_VERIFY(s.finished());
        QCOMPARE(s.result->value().taskId, QStringLiteral("task-1"));
        QCOMPARE(f.outputs->requests.size(), 2);
        const auto &sent = f.outputs->requests.last();
        QCOMPARE(sent.agentId, 12);
        QCOMPARE(sent.reportType, 3);
        QCOMPARE(sent.fileType, 0);
        QCOMPARE(sent.stockCode, QStringLiteral("600519"));
        QCOMPARE(sent.contentSubtype, QString());
        // Announcements send their category pair as a string, while the upload sends the number 5.
        QCOMPARE(sent.agentSource, Json::parse(R"([{"id":"a3","type":"2,21"},{"id":"a1","type":"2,21"},
                                                   {"id":"file-x.pdf","type":5}])"));
    }

    // Clearing needs a material and no submission running; removing works always.
    void clearMaterials()
    {
        MaterialSelectionFixture f;
        QVERIFY(!f.vm->canClear());
        QVERIFY(!f.vm->canSubmit());
        f.vm->toggleAnnouncement(announcement(QStringLiteral("1")), true);
        QVERIFY(f.vm->canClear());
        // Attached after the announcement is chosen, so it counts only what clearing emits.
        QSignalSpy changed(f.vm.get(), &WorkbenchMaterialSelectionViewModel::changed);
        f.vm->requestClearMaterials();
        QCOMPARE(f.vm->selectedCount(), 0);
        QCOMPARE(f.vm->materialList()->count(), 0);
        QCOMPARE(changed.size(), 1);
        // Clearing an empty selection must stay silent, so the count remains at 1.
        f.vm->requestClearMaterials();
        QCOMPARE(changed.size(), 1);
    }

    // The submit bar's text and the announcement label of each mode.
    void modes_data()
    {
        QTest::addColumn<bool>("returnSelection");
        QTest::addColumn<int>("agentId");
        QTest::addColumn<QString>("submitText");
        QTest::addColumn<bool>("validationAgent");

        // The validation flag needs both return mode and agent 10; each of the other rows lacks
        // one of them.
        QTest::newRow("return, agent 10") << true << 10 << "确认素材（1份）" << true;
        QTest::newRow("create task, agent 10") << false << 10 << "素材已确认，点击生成报告（1份素材）" << false;
        QTest::newRow("return, agent 12") << true << 12 << "确认素材（1份）" << false;
    }

    void modes()
    {
        QFETCH(bool, returnSelection);
        QFETCH(int, agentId);
        QFETCH(QString, submitText);
        QFETCH(bool, validationAgent);

        MaterialSelectionFixture f(materialPreset(agentId), QStringLiteral("600519"), returnSelection);
        f.vm->toggleAnnouncement(announcement(QStringLiteral("1")), true);
        QCOMPARE(f.vm->submitText(), submitText);
        QCOMPARE(f.vm->isAnnouncementValidationAgent(), validationAgent);
    }

    // Return-selection mode closes with the materials; create-task mode
    // submits and closes with the task.
    void confirmCloses_data()
    {
        QTest::addColumn<bool>("returnSelection");
        QTest::newRow("return selection") << true;
        QTest::newRow("create task") << false;
    }

    void confirmCloses()
    {
        QFETCH(bool, returnSelection);
        MaterialSelectionFixture f(materialPreset(), QStringLiteral("600519"), returnSelection);
        QSignalSpy closed(f.vm.get(), &WorkbenchMaterialSelectionViewModel::closeRequested);
        f.vm->confirm();
        // Runs pending events so that a close signal sent by a resumed coroutine would be seen
        // before the count is checked.
        QTest::qWait(0);
        QCOMPARE(closed.size(), 0); // nothing chosen: nothing happens

        f.vm->toggleAnnouncement(announcement(QStringLiteral("9001")), true);
        f.vm->confirm();
        QTRY_COMPARE(closed.size(), 1);
        // The first emission's first argument: encoded materials in return mode, a map with the
        // task id otherwise.
        const QVariant result = closed.first().first();
        if (returnSelection) {
            QVERIFY(f.outputs->requests.isEmpty());
            // Decodes the close result as a receiving page would. The optional has to be checked
            // before it is opened below.
            const auto items = workbenchMaterialsFromPageResult(result);
            QVERIFY(items.has_value());
            QCOMPARE(keys(*items), QStringList{"2::9001"});
            QCOMPARE(items->first().title, QStringLiteral("公告9001"));
        } else {
            QCOMPARE(f.outputs->requests.size(), 1);
            QCOMPARE(result.toMap().value(QStringLiteral("taskId")).toString(), QStringLiteral("task-1"));
        }
    }

    // After dispose nothing is announced, but late replies still land quietly.
    void disposeStopsNotifications()
    {
        MaterialSelectionFixture f;
        f.vm->requestLoadInitial();
        QTRY_COMPARE(f.requests.count(), 1);
        f.vm->dispose();
        QSignalSpy changed(f.vm.get(), &WorkbenchMaterialSelectionViewModel::changed);
        f.requests.replyLast(categoriesReply(kMaterialCategories));
        // The category reply is still processed after dispose() and leads to the list request, so
        // the load goes on and only the changed signal stays silent.
        QTRY_COMPARE(f.requests.count(), 2);
        QCOMPARE(changed.size(), 0);
        // A view model destroyed mid-request ignores the reply.
        f.vm.reset();
        // The coroutine that waits for this reply belongs to a view model that no longer exists.
        // Nothing is compared afterwards; the test passes if handling the reply does not crash.
        f.requests.replyLast(sourcePage(QStringLiteral("a"), 1, 3, 3));
        QTest::qWait(0);
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in this .cpp, so moc's
// output has to be compiled together with it.
TVR_TEST_GUILESS_MAIN(TstWorkbenchMaterialSelectionViewModel)
#include "tst_workbench_material_selection_view_model.moc"
