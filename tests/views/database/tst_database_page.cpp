#include "data/repositories/knowledge_source_repository.h"
#include "domain/models/source_search_detail_target.h"
#include "support/quick_items.h"
#include "support/web_view_test_main.h"
#include "navigation/app_navigation.h"
#include "navigation/app_page_factory.h"
#include "navigation/app_session_controller.h"
#include "navigation/routes/app_routes.h"
#include "support/session_sandbox.h"
#include "views_models/database/database_page_view_model.h"
#include "views_models/database/database_source_detail_view_model.h"
#include "views_models/database/database_view_model.h"
#include "views_models/database/knowledge_requests.h"
#include "views_models/database/source_search_view_model.h"

#include <QCoroFuture>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace tvr;
using testing::categoriesReply;
using testing::sourcePage;
using tvr::test::findItem;

namespace {

const Json kCategories = Json::parse(R"([{"name":"公告","value":2},{"name":"互动易","value":6}])");

std::unique_ptr<QQuickItem> create(QQmlEngine &engine, QQuickWindow &window, const char *file,
                                   const QVariantMap &properties)
{
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/database/") + QLatin1String(file)));
    if (!component.isReady()) {
        qWarning("%s", qPrintable(component.errorString()));
        return {};
    }
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties)));
    if (!item) {
        qWarning("%s", qPrintable(component.errorString()));
        return item;
    }
    item->setParentItem(window.contentItem());
    item->setSize(window.size());
    return item;
}

// Pushes that stay open until the test ends.
class HeldPushes final : public AppNavigation
{
public:
    QStringList locations;
    QList<QVariant> extras;
    void go(const QString &, const QVariant &) override {}
    QCoro::Task<QVariant> push(QString location, QVariant extra) override
    {
        locations << location;
        extras << extra;
        QFuture<QVariant> never = m_never.future();
        co_return co_await never;
    }
    QCoro::Task<QVariant> pushPage(AppPage, AppRouteSettings) override { co_return QVariant(); }
    void popToFirst() override {}
    HeldPushes() { m_never.start(); }
    ~HeldPushes() override
    {
        m_never.addResult(QVariant());
        m_never.finish();
    }

private:
    QPromise<QVariant> m_never;
};

// The database page, active for 600519, over knowledge requests the test answers.
struct ScriptedDatabasePage
{
    testing::KnowledgeRequests requests;
    KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>(requests.function())};
    DatabaseViewModel vm{&repository, QStringLiteral("600519"), QStringLiteral("201")};
    std::unique_ptr<QQuickItem> page;

    ScriptedDatabasePage(QQmlEngine &engine, QQuickWindow &window)
        : page(create(engine, window, "DatabasePage.qml",
                      {{QStringLiteral("viewModel"), QVariant::fromValue(&vm)},
                       {QStringLiteral("active"), true},
                       {QStringLiteral("stockCode"), QStringLiteral("600519")}}))
    {
    }
};

bool reallyShown(QQuickItem *item);

// A shown item whose text is `text`.
bool findText(QQuickItem *item, const QString &text)
{
    if (!item || !item->isVisible())
        return false;
    if (item->property("text").toString() == text)
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&text](QQuickItem *child) { return findText(child, text); });
}

bool reallyShown(QQuickItem *item)
{
    for (QQuickItem *it = item; it; it = it->parentItem()) {
        if (!it->isVisible())
            return false;
    }
    return item != nullptr;
}

} // namespace

class TstDatabasePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.resize(390, 844);
        m_window.show();
    }

    // The list, then a search by the field's Enter that finds nothing names the query.
    void searchWithoutResultNamesTheQuery()
    {
        ScriptedDatabasePage scripted(m_engine, m_window);
        testing::KnowledgeRequests &requests = scripted.requests;
        const std::unique_ptr<QQuickItem> &page = scripted.page;
        QVERIFY(page);
        QTRY_COMPARE(requests.count(), 1);
        QTest::qWait(10);
        QCOMPARE(requests.count(), 1);
        requests.replyLast(categoriesReply(kCategories));
        QTRY_COMPARE(requests.count(), 2);
        // Loads the user did not start with a pull show no pull ring over the search field.
        QQuickItem *viewport = findItem(page.get(), QStringLiteral("database-source-viewport-2"));
        QVERIFY(viewport);
        QQuickItem *ring = findItem(viewport, QStringLiteral("pull-to-refresh-indicator"));
        QVERIFY(ring);
        QTRY_VERIFY(scripted.vm.loadingSources());
        QVERIFY(!reallyShown(ring));
        requests.replyLast(sourcePage(QStringLiteral("a"), 1, 5, 5));
        QTRY_VERIFY(reallyShown(findItem(page.get(), QStringLiteral("database-source-item-2::a1"))));

        QQuickItem *field = findItem(page.get(), QStringLiteral("database-source-search-field"));
        QVERIFY(field);
        QCOMPARE(field->property("placeholderText").toString(), QStringLiteral("搜索公告"));
        field->setProperty("text", QStringLiteral("年报"));
        QVERIFY(QMetaObject::invokeMethod(field, "accepted"));
        QTRY_COMPARE(requests.countTo(KnowledgeSourceService::kSearchPath), 1);
        QVERIFY(scripted.vm.loadingSources());
        QVERIFY(!reallyShown(ring));
        requests.replyLast(Json{{"state", 1}, {"total", 0}, {"data", Json::array()}});
        QQuickItem *empty = nullptr;
        QTRY_VERIFY((empty = findItem(page.get(), QStringLiteral("database-source-empty-text"))) && reallyShown(empty));
        QCOMPARE(empty->property("text").toString(), QStringLiteral("未找到“年报”相关数据"));
        // The field keeps what was searched.
        field = findItem(page.get(), QStringLiteral("database-source-search-field"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("年报"));
    }

    // A child of the current category, chosen beside the search field, lists that child.
    void childSegmentSelectsTheChild()
    {
        ScriptedDatabasePage scripted(m_engine, m_window);
        testing::KnowledgeRequests &requests = scripted.requests;
        const std::unique_ptr<QQuickItem> &page = scripted.page;
        QVERIFY(page);
        QTRY_COMPARE(requests.count(), 1);
        requests.replyLast(categoriesReply(Json::parse(
            R"([{"name":"公告","value":2,"children":[{"name":"定期报告","value":21},{"name":"临时公告","value":22}]}])")));
        QTRY_COMPARE(requests.count(), 2);
        QCOMPARE(requests.param(1, "type"), QStringLiteral("2,21"));
        requests.replyLast(sourcePage(QStringLiteral("a"), 1, 3, 3));
        QQuickItem *segment = nullptr;
        QTRY_VERIFY((segment = findItem(page.get(), QStringLiteral("knowledge-source-child-segment-22"))) && reallyShown(segment));
        QTest::qWait(300);
        const QPointF centre = segment->mapToScene(QPointF(segment->width() / 2, segment->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QTRY_COMPARE(requests.count(), 3);
        QCOMPARE(requests.param(2, "type"), QStringLiteral("2,22"));
    }

    // The dashboard lists chart tiles, 424 (s) per item with 320 px kept built;
    // their tick follows the view model's selection and a refresh reloads them.
    void dashboardListsChartTiles()
    {
        ScriptedDatabasePage scripted(m_engine, m_window);
        testing::KnowledgeRequests &requests = scripted.requests;
        DatabaseViewModel &vm = scripted.vm;
        const std::unique_ptr<QQuickItem> &page = scripted.page;
        QVERIFY(page);
        QTRY_COMPARE(requests.count(), 1);
        requests.replyLast(categoriesReply(Json::parse(R"([{"name":"超级图表","value":0},{"name":"公告","value":2}])")));
        QTRY_COMPARE(requests.count(), 2);
        requests.replyLast(sourcePage(QStringLiteral("c"), 1, 3, 3));
        QQuickItem *tile = nullptr;
        QTRY_VERIFY((tile = findItem(page.get(), QStringLiteral("dashboard-c1"))) && reallyShown(tile));
        QVERIFY(reallyShown(findItem(tile, QStringLiteral("super-chart-select-c1"))));
        QVERIFY(!findItem(page.get(), QStringLiteral("knowledge-source-tile-surface-c1")));

        QQuickItem *viewport = findItem(page.get(), QStringLiteral("database-source-viewport-0"));
        QVERIFY(viewport);
        const qreal unit = viewport->property("unit").toReal();
        QQuickItem *list = findItem(page.get(), QStringLiteral("database-source-list-0"));
        QCOMPARE(list->property("cacheBuffer").toInt(), 320);
        QQuickItem *first = findItem(page.get(), QStringLiteral("database-source-item-0::c1"));
        QQuickItem *second = findItem(page.get(), QStringLiteral("database-source-item-0::c2"));
        QVERIFY(first && second);
        QCOMPARE(second->y() - first->y(), 424 * unit);

        KnowledgeSource c1;
        c1.id = QStringLiteral("c1");
        QVERIFY(!tile->property("checked").toBool());
        vm.toggleSourceForType(c1, KnowledgeSourceType::dashboard(), true);
        QTRY_VERIFY(tile->property("checked").toBool());

        const int revision = tile->property("refreshRevision").toInt();
        vm.requestRefresh();
        QTRY_COMPARE(tile->property("refreshRevision").toInt(), vm.dashboardRevision());
        QVERIFY(vm.dashboardRevision() != revision);
    }

    // Refused categories: the built-in tabs, the charts that arrived and a row
    // that says why with "重试", which brings the server's categories.
    void refusedCategoriesKeepTheChartsAndOfferARetry()
    {
        ScriptedDatabasePage scripted(m_engine, m_window);
        testing::KnowledgeRequests &requests = scripted.requests;
        const std::unique_ptr<QQuickItem> &page = scripted.page;
        QVERIFY(page);
        QTRY_COMPARE(requests.count(), 1);
        requests.replyLast(Json{{"state", 0}, {"msg", "知识库暂不可用"}});
        QTRY_COMPARE(requests.count(), 2);
        requests.replyLast(sourcePage(QStringLiteral("c"), 1, 3, 3));
        QQuickItem *tile = nullptr;
        QTRY_VERIFY((tile = findItem(page.get(), QStringLiteral("dashboard-c1"))) && reallyShown(tile));
        QVERIFY(!reallyShown(findItem(page.get(), QStringLiteral("database-source-empty"))));
        QQuickItem *error = findItem(page.get(), QStringLiteral("database-source-types-error"));
        QVERIFY(reallyShown(error));
        QVERIFY(findText(error, QStringLiteral("知识库暂不可用")));
        QVERIFY(reallyShown(findItem(page.get(), QStringLiteral("database-category-tab-2"))));

        QQuickItem *retry = findItem(page.get(), QStringLiteral("database-source-types-retry"));
        QVERIFY(reallyShown(retry));
        QVERIFY(QMetaObject::invokeMethod(retry, "clicked"));
        QTRY_COMPARE(requests.countTo(KnowledgeSourceService::kSourceTypesPath), 2);
        qsizetype typesRequest = requests.count() - 1;
        while (requests.at(typesRequest).path != KnowledgeSourceService::kSourceTypesPath)
            --typesRequest;
        requests.reply(typesRequest,
                       categoriesReply(Json::parse(R"([{"name":"超级图表","value":0},{"name":"研报","value":3}])")));
        QTRY_VERIFY(!reallyShown(findItem(page.get(), QStringLiteral("database-source-types-error"))));
        QTRY_VERIFY(reallyShown(findItem(page.get(), QStringLiteral("database-category-tab-3"))));
        QVERIFY(!findItem(page.get(), QStringLiteral("database-category-tab-2")));
        QVERIFY(reallyShown(findItem(page.get(), QStringLiteral("dashboard-c1"))));
        // The charts' list had loaded: only the categories were asked again.
        QCOMPARE(requests.countTo(KnowledgeSourceService::kSourcesPath), 1);
    }

    // A search result without an address shows its own text through the
    // knowledge text view; "引用到AI对话" only when a search takes the reference.
    void searchResultTextDetail_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("withSearch");
        QTest::newRow("question and answer, referable") << "公司海外营收占比？" << "约一成。" << true;
        QTest::newRow("empty, not referable") << "" << "  " << false;
    }
    void searchResultTextDetail()
    {
        QFETCH(QString, content);
        QFETCH(QString, answer);
        QFETCH(bool, withSearch);
        SourceSearchViewModel search;
        QVariantMap properties{{QStringLiteral("title"), QStringLiteral("海外业务")},
                               {QStringLiteral("kind"), int(SourceSearchDetailKind::Content)},
                               {QStringLiteral("kindName"), QStringLiteral("content")},
                               {QStringLiteral("url"), QString()},
                               {QStringLiteral("resultId"), QStringLiteral("r1")},
                               {QStringLiteral("contentText"), content},
                               {QStringLiteral("answer"), answer}};
        if (withSearch)
            properties.insert(QStringLiteral("referenceTarget"), QVariant::fromValue(&search));
        auto page = create(m_engine, m_window, "SourceSearchDetailPage.qml", properties);
        QVERIFY(page);
        QQuickItem *title = nullptr;
        QTRY_VERIFY((title = findItem(page.get(), QStringLiteral("source-search-detail-title"))) && reallyShown(title));
        QCOMPARE(title->property("text").toString(), QStringLiteral("海外业务"));
        QQuickItem *text = findItem(page.get(), QStringLiteral("source-search-detail-content-text"));
        QCOMPARE(text && reallyShown(text), !content.isEmpty());
        QQuickItem *answerText = findItem(page.get(), QStringLiteral("source-search-detail-answer"));
        QCOMPARE(answerText && reallyShown(answerText), !answer.trimmed().isEmpty());
        if (answerText && reallyShown(answerText))
            QCOMPARE(answerText->property("text").toString(), answer);
        QQuickItem *button = findItem(page.get(), QStringLiteral("source-search-detail-reference-ai"));
        QCOMPARE(button != nullptr && reallyShown(button), withSearch);
        QCOMPARE(findText(page.get(), QStringLiteral("暂无来源内容")), content.isEmpty() && answer.trimmed().isEmpty());
    }

    // A tap on a source opens its detail page once; a second tap while it opens does nothing.
    void tapOpensTheDetailOnce_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("phone") << 390;
        QTest::newRow("desktop") << 1440;
    }
    void tapOpensTheDetailOnce()
    {
        QFETCH(int, width);
        testing::KnowledgeRequests requests;
        KnowledgeSourceRepository repository(std::make_shared<KnowledgeSourceService>(requests.function()));
        DatabaseViewModel vm(&repository, QStringLiteral("600519"), QStringLiteral("201"));
        m_window.resize(width, 844);
        auto page = create(m_engine, m_window, "DatabasePage.qml",
                           {{QStringLiteral("viewModel"), QVariant::fromValue(&vm)},
                            {QStringLiteral("active"), true},
                            {QStringLiteral("stockCode"), QStringLiteral("600519")}});
        QVERIFY(page);
        HeldPushes navigation;
        page->property("controller").value<DatabasePageViewModel *>()->setNavigation(&navigation);
        QTRY_COMPARE(requests.count(), 1);
        requests.replyLast(categoriesReply(kCategories));
        QTRY_COMPARE(requests.count(), 2);
        requests.replyLast(sourcePage(QStringLiteral("a"), 1, 5, 5));
        QQuickItem *surface = nullptr;
        QTRY_VERIFY((surface = findItem(page.get(), QStringLiteral("knowledge-source-tile-surface-a2"))) && reallyShown(surface));
        QTest::qWait(300);
        const QPoint centre = surface->mapToScene(QPointF(surface->width() / 2, surface->height() / 2)).toPoint();
        QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_COMPARE(navigation.locations, QStringList{QStringLiteral("/knowledge/sources/a2")});
        const auto payload = navigation.extras.first().value<DatabaseSourceDetailRoutePayload>();
        QCOMPARE(payload.source.id, QStringLiteral("a2"));
        QCOMPARE(payload.type.requestKey(), QStringLiteral("2"));
        QVERIFY(payload.detailLoader && payload.onReferenceInAi);
        m_window.resize(390, 844);
    }

    void inactivePageShowsAndSendsNothing()
    {
        testing::KnowledgeRequests requests;
        KnowledgeSourceRepository repository(std::make_shared<KnowledgeSourceService>(requests.function()));
        DatabaseViewModel vm(&repository, QStringLiteral("600519"), QStringLiteral("201"));
        auto page = create(m_engine, m_window, "DatabasePage.qml",
                           {{QStringLiteral("viewModel"), QVariant::fromValue(&vm)},
                            {QStringLiteral("active"), false},
                            {QStringLiteral("stockCode"), QStringLiteral("000001")}});
        QVERIFY(page);
        QTest::qWait(50);
        QCOMPARE(requests.count(), 0);
        QCOMPARE(vm.stockCode(), QStringLiteral("600519"));
        QVERIFY(!reallyShown(findItem(page.get(), QStringLiteral("database-single-column-layout"))));
    }

    // The page as its route builds it: pushing it must not fail on a property.
    void routedDetailPageLoads()
    {
        test::SessionSandbox sandbox;
        AppSessionController session(true);
        AppPageFactory factory(AppRouteTable(appRouteRegistrations()), &session);
        KnowledgeSource source;
        source.id = QStringLiteral("ann-1");
        source.title = QStringLiteral("年度报告");
        KnowledgeSourceType type;
        type.label = QStringLiteral("公告");
        type.value = Json(2);
        DatabaseSourceDetailRoutePayload payload{source, initialDatabaseSourceDetail(source, type), type, {}, {}, {}};
        const AppPage built = factory.build(QStringLiteral("/knowledge/sources/ann-1"), QVariant::fromValue(payload));
        QVERIFY(built.component.toString().endsWith(QStringLiteral("database/DatabaseSourceDetailPage.qml")));
        QQmlComponent component(&m_engine, built.component);
        std::unique_ptr<QObject> page(component.createWithInitialProperties(built.properties));
        QVERIFY2(page, qPrintable(component.errorString()));
        QCOMPARE(page->property("location").toString(), QStringLiteral("/knowledge/sources/ann-1"));
    }

    void questionAndAnswerDetail()
    {
        KnowledgeSource source;
        source.id = QStringLiteral("hdy-1");
        source.question = QStringLiteral("请问公司海外营收占比是多少？");
        source.questionUser = QStringLiteral("投资者 王**");
        source.answer = QStringLiteral("您好，占比较小。");
        source.replySuggestion = HdyReplySuggestion{QStringLiteral("hdy_reply"), source.question,
                                                    QStringLiteral("帮我起草回复"), QStringLiteral("600519")};
        KnowledgeSourceType type;
        type.label = QStringLiteral("互动易");
        type.value = Json(6);
        DatabaseSourceDetailRoutePayload payload{source, initialDatabaseSourceDetail(source, type), type, {}, {}, {}};
        auto page = create(m_engine, m_window, "DatabaseSourceDetailPage.qml",
                           {{QStringLiteral("payload"), QVariant::fromValue(payload)}});
        QVERIFY(page);
        QTRY_VERIFY(reallyShown(findItem(page.get(), QStringLiteral("knowledge-source-detail-answer-panel"))));
        QCOMPARE(findItem(page.get(), QStringLiteral("knowledge-source-detail-content-text"))->property("text").toString(),
                 source.question);
        QCOMPARE(page->property("askAiLabel").toString(), QStringLiteral("AI回复建议"));
        QCOMPARE(page->property("title").toString(), QStringLiteral("返回"));
    }

    void textDetailWhileLoadingShowsOnlyProgress()
    {
        KnowledgeSource source;
        source.id = QStringLiteral("ann-1");
        source.title = QStringLiteral("利润分配方案公告");
        source.description = QStringLiteral("每 10 股派发现金红利。");
        KnowledgeSourceType type;
        type.label = QStringLiteral("公告");
        type.value = Json(2);
        auto never = std::make_shared<QPromise<KnowledgeSourceDetail>>();
        never->start();
        DatabaseSourceDetailRoutePayload payload{source, initialDatabaseSourceDetail(source, type), type,
                                                 [never]() -> QCoro::Task<KnowledgeSourceDetail> {
                                                     QFuture<KnowledgeSourceDetail> future = never->future();
                                                     co_return co_await future;
                                                 },
                                                 {}, [] {}};
        auto page = create(m_engine, m_window, "DatabaseSourceDetailPage.qml",
                           {{QStringLiteral("payload"), QVariant::fromValue(payload)}});
        QVERIFY(page);
        QTRY_VERIFY(reallyShown(findItem(page.get(), QStringLiteral("database-source-detail-loading"))));
        QVERIFY(!page->property("actionsEnabled").toBool());
        QCOMPARE(page->property("askAiLabel").toString(), QStringLiteral("问AI"));
        QVERIFY(!reallyShown(findItem(page.get(), QStringLiteral("knowledge-source-detail-content-text"))));

        never->addResult(KnowledgeSourceDetail{QStringLiteral("利润分配方案公告"), {}, QStringLiteral("全文"), {}, {}, {}});
        never->finish();
        QTRY_VERIFY(reallyShown(findItem(page.get(), QStringLiteral("knowledge-source-detail-content-text"))));
        QVERIFY(page->property("actionsEnabled").toBool());
    }

private:
    QQmlEngine m_engine;
    QQuickWindow m_window;
};

TVR_WEB_VIEW_TEST_MAIN(TstDatabasePage)
#include "tst_database_page.moc"
