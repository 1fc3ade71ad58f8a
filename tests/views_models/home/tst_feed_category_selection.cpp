#include "views_models/home/feed_category_selection.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

class TstFeedCategorySelection : public QObject
{
    Q_OBJECT

private slots:
    void categorySync_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QVariant>("generation");
        QTest::addColumn<QString>("defaultKey");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("new generation, same key still told")
            << "a" << QStringList{"a", "b"} << QVariant(2) << "a" << "a" << QStringList{"a"};
        QTest::newRow("new generation selects its first tab")
            << "b" << QStringList{"a", "b"} << QVariant(2) << "a" << "a" << QStringList{"a"};
        QTest::newRow("same generation drops the key") << "c" << QStringList{"a", "b"} << QVariant(1) << ""
                                                       << "a" << QStringList{"a"};
        QTest::newRow("same generation keeps the key") << "b" << QStringList{"a", "b"} << QVariant(1) << ""
                                                       << "b" << QStringList{};
        QTest::newRow("empty list changes nothing") << "b" << QStringList{} << QVariant(2) << "" << "b" << QStringList{};
    }
    void categorySync()
    {
        QFETCH(QString, selected);
        QFETCH(QStringList, keys);
        QFETCH(QVariant, generation);
        QFETCH(QString, defaultKey);
        QFETCH(QString, expected);
        QFETCH(QStringList, told);
        for (const bool rebuild : {true, false}) {
            FeedCategorySelection selection;
            selection.syncCategoryTabs({"a", "b", "c"}, 1, QString(), true);
            selection.selectCategory(selected);
            QCoreApplication::processEvents();
            QCOMPARE(selection.lastTabsGeneration(), QVariant(1));
            QSignalSpy spy(&selection, &FeedCategorySelection::categoryTabSelected);
            selection.syncCategoryTabs(keys, generation, defaultKey, rebuild);
            QCOMPARE(selection.selectedCategoryKey(), expected);
            QCOMPARE(selection.lastTabsGeneration(), keys.isEmpty() ? QVariant(1) : generation);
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
};

QTEST_GUILESS_MAIN(TstFeedCategorySelection)
#include "tst_feed_category_selection.moc"
