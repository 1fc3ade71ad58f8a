/*
 * Checks a list model of filter categories through its public face: the roles read by name, the
 * lookups between key and row, and the signals that follow a new list. The last part is
 * table-driven: each row starts from the same two categories, hands setCategories another list and
 * compares its return value and the signal counts with the row's columns. Warnings fail a test
 * here, so lookups with an unknown key or a row out of range must also stay silent.
 */
#include "support/test_main.h"
#include "views_models/filter_category_list_model.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

// The table below keeps whole lists in its "next" column, and QTest stores cells by their
// metatype.
Q_DECLARE_METATYPE(QList<tvr::FilterCategory>)

namespace {

// Leaves the request key empty, so rows built here depend on the model's fallback to the key.
// Literals are read as UTF-8 because the labels are Chinese.
QList<FilterCategory> categories(std::initializer_list<std::pair<const char *, const char *>> keysAndLabels)
{
    QList<FilterCategory> list;
    for (const auto &[key, label] : keysAndLabels)
        list.append({QString::fromUtf8(key), QString::fromUtf8(label), {}});
    return list;
}

} // namespace

class TstFilterCategoryListModel : public QObject
{
    Q_OBJECT

private slots:
    // A model that prints for a fair question hides the prints of real faults.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); }

    // The delegates read key, label and request key by role name; a category
    // without a request key of its own is requested by its key.
    void rolesByName()
    {
        FilterCategoryListModel model;
        model.setCategories({{QStringLiteral("2"), QStringLiteral("公告"), QStringLiteral("2,21")},
                             {QStringLiteral("5"), QStringLiteral("我的来源"), {}}});
        const QHash<int, QByteArray> roles = model.roleNames();
        // The explicit -1 matters: without it a missing role name would come back as 0, which is a
        // valid role number, and the check below could not notice it.
        const int key = roles.key("key", -1);
        const int label = roles.key("label", -1);
        const int requestKey = roles.key("requestKey", -1);
        QVERIFY(key >= 0 && label >= 0 && requestKey >= 0);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(0), key).toString(), QStringLiteral("2"));
        QCOMPARE(model.data(model.index(0), label).toString(), QStringLiteral("公告"));
        QCOMPARE(model.data(model.index(0), requestKey).toString(), QStringLiteral("2,21"));
        QCOMPARE(model.data(model.index(1), requestKey).toString(), QStringLiteral("5"));
        // Row 2 is one past the last of the two rows, so the answer must be an invalid QVariant.
        QVERIFY(!model.data(model.index(2), key).isValid());
    }

    void lookUpByKey()
    {
        FilterCategoryListModel model;
        model.setCategories(categories({{"0", "超级图表"}, {"2", "公告"}, {"6", "互动易"}}));
        QCOMPARE(model.keys(), (QStringList{"0", "2", "6"}));
        QCOMPARE(model.indexOf(QStringLiteral("6")), 2);
        QCOMPARE(model.indexOf(QStringLiteral("9")), -1);
        // An empty key is a plain miss, answered with -1 like the unknown "9".
        QCOMPARE(model.indexOf(QString()), -1);
        QCOMPARE(model.keyAt(1), QStringLiteral("2"));
        QCOMPARE(model.keyAt(3), QString());
        QCOMPARE(model.keyAt(-1), QString());
    }

    // Pages are made per key: only other keys rebuild them; a new label or
    // request key changes its row in place, and the same list changes nothing.
    void onlyNewKeysReset_data()
    {
        QTest::addColumn<QList<FilterCategory>>("next");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("resets");
        QTest::addColumn<int>("rowChanges");

        const QList<FilterCategory> same = categories({{"0", "超级图表"}, {"2", "公告"}});
        QTest::newRow("same") << same << false << 0 << 0;
        QTest::newRow("label") << categories({{"0", "超级图表"}, {"2", "公告（3）"}}) << true << 0 << 1;
        // Keys and labels stay equal and the request key alone differs, which must still count as
        // a change.
        QList<FilterCategory> child = same;
        child[1].requestKey = QStringLiteral("2,22");
        QTest::newRow("request key") << child << true << 0 << 1;
        QTest::newRow("key added") << categories({{"0", "超级图表"}, {"2", "公告"}, {"5", "我的来源"}}) << true << 1 << 0;
        QTest::newRow("key gone") << categories({{"2", "公告"}}) << true << 1 << 0;
        QTest::newRow("reordered") << categories({{"2", "公告"}, {"0", "超级图表"}}) << true << 1 << 0;
        QTest::newRow("emptied") << QList<FilterCategory>() << true << 1 << 0;
    }
    void onlyNewKeysReset()
    {
        QFETCH(QList<FilterCategory>, next);
        FilterCategoryListModel model;
        model.setCategories(categories({{"0", "超级图表"}, {"2", "公告"}}));
        // The spies are attached after the first setCategories, so the reset that fills the model
        // is not counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy rowChanges(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy counts(&model, &ListModelBase::countChanged);

        QTEST(model.setCategories(next), "changed");
        QTEST(int(resets.count()), "resets");
        QTEST(int(rowChanges.count()), "rowChanges");
        QCOMPARE(model.items(), next);
        // The starting list has two rows. "reordered" resets the model but keeps two, so
        // countChanged stays quiet; "key added" (three), "key gone" (one) and "emptied" (none)
        // each emit it once.
        QCOMPARE(counts.count(), next.size() == 2 ? 0 : 1);
    }
};

TVR_TEST_MAIN(TstFilterCategoryListModel)
#include "tst_filter_category_list_model.moc"
