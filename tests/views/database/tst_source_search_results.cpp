/*
 * Drives the search result list as real QML in a window, on top of a real view model whose network
 * requests are answered by hand. A search is sent, one page of three results is fed back, and the
 * drawn items are then looked up by object name. Ticks travel the other way: a box's signal
 * reaches the view model, which asks the guard for permission before the selection changes. The
 * window has to be exposed before the list is created in it.
 */
#include "data/repositories/knowledge_source_repository.h"
#include "support/quick_items.h"
#include "support/test_main.h"
#include "views_models/database/knowledge_requests.h"
#include "views_models/database/source_search_view_model.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace tvr;

namespace {

// The `vm` property is left out here, so it has to arrive as an initial property when the
// component is created.
const char *const kResults = R"(
import QtQuick
import TvrTerminal
SourceSearchResults {
    width: 390; height: 700
}
)";

} // namespace

// The result list as drawn: cards per result with their keys, the tick box
// through the guard, the count header and the end of the list.
class TstSourceSearchResults : public QObject
{
    Q_OBJECT

private:
    QQuickWindow m_window;
    QQmlEngine m_engine;

private slots:
    void initTestCase()
    {
        m_window.resize(390, 700);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void cardsTicksAndFooter()
    {
        testing::KnowledgeRequests requests;
        KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>(requests.function())};
        SourceSearchViewModel vm{&repository, QStringLiteral("201"), QStringLiteral("600519")};
        QList<int> asked;
        // Records each count it is asked about and allows up to 5, so the counts 1 and 3 asked
        // below both pass.
        vm.setReferenceGuard([&asked](int count) {
            asked << count;
            return count <= 5;
        });

        QQmlComponent component(&m_engine);
        component.setData(kResults, QUrl(QStringLiteral("qrc:/source_search_results_test.qml")));
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("vm"), QVariant::fromValue(&vm)}})));
        QVERIFY2(root, qPrintable(component.errorString()));
        // This sets only the visual parent. The unique_ptr still owns the item and, declared after
        // `vm`, destroys it before the view model it is bound to.
        root->setParentItem(m_window.contentItem());

        QQuickItem *state = test::findItem(root.get(), QStringLiteral("source-search-state-message"));
        QVERIFY(state);
        QCOMPARE(state->property("text").toString(), QStringLiteral("输入关键词，发现可引用的新来源"));

        vm.setQueryText(QStringLiteral("年报"));
        vm.requestSearch();
        Json page = testing::sourcePage(QStringLiteral("r"), 1, 3, 3);
        page["data"][0]["desc"] = "第一条摘要";
        page["data"][0]["source_name"] = "示例财经";
        requests.replyLast(page);
        QTRY_VERIFY(!vm.searching());

        // Cards may be created after searching() has dropped, so wait for one before reading the
        // others directly.
        QTRY_VERIFY(test::findItem(root.get(), QStringLiteral("source-search-result-r3")));
        QQuickItem *title = test::findItem(root.get(), QStringLiteral("source-search-title-r1"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("来源"));
        QQuickItem *description = test::findItem(root.get(), QStringLiteral("source-search-description-r1"));
        QVERIFY(description && description->isVisible());
        QCOMPARE(description->property("text").toString(), QStringLiteral("第一条摘要"));
        QCOMPARE(test::findItem(root.get(), QStringLiteral("source-search-total"))->property("text").toString(),
                 QStringLiteral("搜索结果 · 共 3 条"));
        QVERIFY(vm.noMore());
        QTRY_VERIFY([&] {
            QQuickItem *end = test::findItem(root.get(), QStringLiteral("source-search-no-more"));
            return end && end->isVisible();
        }());

        QQuickItem *box = test::findItem(root.get(), QStringLiteral("source-search-checkbox-r2"));
        QVERIFY(box);
        // Invokes the signal by name, without a mouse event.
        QMetaObject::invokeMethod(box, "toggled", Q_ARG(bool, true));
        QCOMPARE(asked, QList<int>{1});
        QCOMPARE(vm.selectedCount(), 1);
        QTRY_VERIFY(box->property("checked").toBool());

        QQuickItem *all = test::findItem(root.get(), QStringLiteral("source-search-select-page"));
        QMetaObject::invokeMethod(all, "toggled", Q_ARG(bool, true));
        // The guard is asked about the resulting total: r2 is already ticked, and r1 and r3 bring
        // it to 3.
        QCOMPARE(asked.last(), 3);
        QTRY_VERIFY(all->property("checked").toBool());
    }
};

TVR_TEST_MAIN(TstSourceSearchResults)
#include "tst_source_search_results.moc"
