#include "data/repositories/feed_repository.h"
#include "data/scripted_requests.h"
#include "data/services/feed_service.h"
#include "support/test_main.h"
#include "views_models/home/feed_category_selection.h"
#include "views_models/home/home_category_tabs_view_model.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace tvr;

namespace {

// The home screen's category tabs over a scripted feed service: each load
// answers the tabs named, labelled in upper case.
struct TabsSource
{
    testing::ScriptedRequests scripted;
    HomeCategoryTabsViewModel tabs{std::make_shared<FeedRepository>(std::make_shared<FeedService>(scripted.function())),
                                   QStringLiteral("600519")};

    // A reload of the same company: the generation stays.
    void load(const QStringList &keys) { answer(tabs.loadInitial(), keys); }
    // Another company: a new generation.
    void switchCompany(const QString &stockCode, const QStringList &keys)
    {
        answer(tabs.updateStockCode(stockCode), keys);
    }

private:
    void answer(QCoro::Task<void> loading, const QStringList &keys)
    {
        Json data = Json::array();
        for (const QString &key : keys)
            data.push_back({{"key", key.toStdString()}, {"label", key.toUpper().toStdString()}});
        scripted.replyLast(Json{{"state", 1}, {"data", data}});
        QCoro::waitFor(std::move(loading));
    }
};

QStringList keysOf(const FeedCategoryListModel &model)
{
    QStringList keys;
    for (const FeedCategory &category : model.items())
        keys << category.key;
    return keys;
}

} // namespace

class TstFeedCategorySelection : public QObject
{
    Q_OBJECT

private slots:
    void categorySync_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("generation");
        QTest::addColumn<QString>("defaultKey");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("new generation, same key still told")
            << "a" << QStringList{"a", "b"} << 2 << "a" << "a" << QStringList{"a"};
        QTest::newRow("new generation selects its first tab")
            << "b" << QStringList{"a", "b"} << 2 << "a" << "a" << QStringList{"a"};
        QTest::newRow("same generation drops the key") << "c" << QStringList{"a", "b"} << 1 << ""
                                                       << "a" << QStringList{"a"};
        QTest::newRow("same generation keeps the key") << "b" << QStringList{"a", "b"} << 1 << ""
                                                       << "b" << QStringList{};
        QTest::newRow("empty list changes nothing") << "b" << QStringList{} << 2 << "" << "b" << QStringList{};
    }
    void categorySync()
    {
        QFETCH(QString, selected);
        QFETCH(QStringList, keys);
        QFETCH(int, generation);
        QFETCH(QString, defaultKey);
        QFETCH(QString, expected);
        QFETCH(QStringList, told);
        for (const bool rebuild : {true, false}) {
            FeedCategorySelection selection;
            selection.syncCategoryTabs({"a", "b", "c"}, 1, QString(), true);
            selection.selectCategory(selected);
            QCoreApplication::processEvents();
            QCOMPARE(selection.lastTabsGeneration(), std::optional<int>(1));
            QSignalSpy spy(&selection, &FeedCategorySelection::categoryTabSelected);
            selection.syncCategoryTabs(keys, generation, defaultKey, rebuild);
            QCOMPARE(selection.selectedCategoryKey(), expected);
            QCOMPARE(selection.lastTabsGeneration(), std::optional<int>(keys.isEmpty() ? 1 : generation));
            // Without rebuild the home screen hears of it on the next turn.
            if (!rebuild) {
                QCOMPARE(spy.count(), 0);
                QCoreApplication::processEvents();
            }
            QStringList got;
            for (const auto &args : spy)
                got << args.at(0).toString();
            QCOMPARE(got, told);
        }
    }

    void deferredCategoryDroppedWhenOvertaken()
    {
        FeedCategorySelection selection;
        QSignalSpy spy(&selection, &FeedCategorySelection::categoryTabSelected);
        selection.selectCategory("a", false);
        selection.selectCategory("b", true);
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString("b"));
        selection.selectCategory("b", true); // unchanged and not forced
        QCOMPARE(spy.count(), 1);
    }

    // The shell follows the feed's tabs: the header's categories change row by
    // row, a fresh generation is announced, a source that goes leaves none.
    void followsTheSource()
    {
        auto source = std::make_unique<TabsSource>();
        source->load({"a", "b"});
        FeedCategorySelection selection;
        QSignalSpy told(&selection, &FeedCategorySelection::categoryTabSelected);
        selection.setSource(&source->tabs);
        QCOMPARE(keysOf(*selection.categories()), (QStringList{"a", "b"}));
        QCOMPARE(selection.categories()->at(1).label, QString("B"));
        QCOMPARE(selection.selectedCategoryKey(), QString("a"));
        QCOMPARE(told.count(), 0); // handed over: told on the next turn
        QCoreApplication::processEvents();
        QCOMPARE(told.count(), 1);

        QSignalSpy reset(selection.categories(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(selection.categories(), &QAbstractItemModel::rowsInserted);
        source->load({"a", "b", "c"});
        QCOMPARE(keysOf(*selection.categories()), (QStringList{"a", "b", "c"}));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(told.count(), 1); // same generation, key still there

        source->load({"x", "y"}); // the key went away
        QCOMPARE(selection.selectedCategoryKey(), QString("x"));
        QCOMPARE(told.count(), 2);
        const int before = source->tabs.generation();
        source->switchCompany(QStringLiteral("000001"), {"x", "y"}); // a fresh load of the same tabs is told again
        QVERIFY(source->tabs.generation() != before);
        QCOMPARE(selection.lastTabsGeneration(), std::optional<int>(source->tabs.generation()));
        QCOMPARE(told.count(), 3);
        QCOMPARE(told.last().at(0).toString(), QString("x"));
        QCOMPARE(reset.count(), 0);

        source.reset();
        QCOMPARE(selection.categories()->rowCount(), 0);
    }

    // A header built anew (a layout change) over tabs already loaded starts
    // from the category the home screen shows and announces nothing, whether
    // the source or the shown key reaches it first; without a shown key it
    // announces the first tab as before.
    void rebuiltHeaderResumesTheShownCategory_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("shownFirst");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("source, then the shown key") << "b" << false << "b" << QStringList{};
        QTest::newRow("shown key, then the source") << "b" << true << "b" << QStringList{};
        QTest::newRow("shown key not among the tabs") << "z" << true << "a" << QStringList{"a"};
        QTest::newRow("nothing shown yet") << "" << false << "a" << QStringList{"a"};
    }
    void rebuiltHeaderResumesTheShownCategory()
    {
        QFETCH(QString, shown);
        QFETCH(bool, shownFirst);
        TabsSource source;
        source.load({"a", "b"});
        FeedCategorySelection selection;
        QSignalSpy told(&selection, &FeedCategorySelection::categoryTabSelected);
        if (shownFirst)
            selection.setShownCategoryKey(shown);
        selection.setSource(&source.tabs);
        if (!shownFirst)
            selection.setShownCategoryKey(shown);
        QCoreApplication::processEvents();
        QTEST(selection.selectedCategoryKey(), "selected");
        QStringList got;
        for (const auto &args : told)
            got << args.at(0).toString();
        QTEST(got, "told");
        QCOMPARE(selection.lastTabsGeneration(), std::optional<int>(source.tabs.generation()));

        // A later choice elsewhere moves the header along, silently.
        selection.setShownCategoryKey(QStringLiteral("a"));
        QCOMPARE(selection.selectedCategoryKey(), QStringLiteral("a"));
        QCOMPARE(told.count(), got.size());
    }

    // The home screen's tabs model notifies tabs and generation with one
    // signal: each load is announced once.
    void followsTheHomeTabsModel()
    {
        testing::ScriptedRequests scripted;
        HomeCategoryTabsViewModel tabs(std::make_shared<FeedRepository>(std::make_shared<FeedService>(scripted.function())),
                                       QStringLiteral("600519"));
        FeedCategorySelection selection;
        selection.setSource(&tabs);
        QSignalSpy told(&selection, &FeedCategorySelection::categoryTabSelected);
        QCoro::Task<void> loading = tabs.loadInitial();
        scripted.replyLast(Json{{"state", 1}, {"data", {{{"key", "news"}, {"label", "资讯"}}, {{"key", "ir"}, {"label", "互动"}}}}});
        QCoro::waitFor(std::move(loading));
        QCOMPARE(told.count(), 1);
        QCOMPARE(told.first().first().toString(), QStringLiteral("news"));
        QCOMPARE(keysOf(*selection.categories()), (QStringList{"news", "ir"}));

        selection.selectCategory(QStringLiteral("ir"));
        QCoro::Task<void> switching = tabs.updateStockCode(QStringLiteral("000001"));
        scripted.replyLast(Json{{"state", 1}, {"data", {{{"key", "ir"}, {"label", "互动"}}}}});
        QCoro::waitFor(std::move(switching));
        // Another company: its first tab is announced again, even as the key stays.
        QCOMPARE(told.count(), 3);
        QCOMPARE(told.last().first().toString(), QStringLiteral("ir"));
    }
};

TVR_TEST_GUILESS_MAIN(TstFeedCategorySelection)
#include "tst_feed_category_selection.moc"
