/*
 * Exercises the small pieces that asynchronous UI code rests on: tickets that go stale, a launcher
 * for coroutines nobody awaits, an exception built from a failed HTTP result, and a list model
 * that reports minimal changes. The coroutine cases hold a task at a signal and release it by
 * hand, so the state before and after the resumption can be compared. Toasts live in a
 * process-wide singleton and are therefore emptied before each test function and data row.
 */
#include "common/app_exception.h"
#include "common/http_result.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "common/toast_controller.h"
#include "support/test_main.h"
#include "common/item_list_model.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>

using namespace tvr;

namespace {

// Smallest concrete ItemListModel: an int is its own data under one role, so a row read back
// through data() can be compared directly with the list that went in.
class IntListModel : public ItemListModel<int>
{
public:
    using ItemListModel::ItemListModel;
    QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole, "value"}}; }

protected:
    QVariant itemData(const int &item, int) const override { return item; }
};

// Suspends until `gate` fires, then fails or finishes.
QCoro::Task<int> failingAfter(QObject *gate, std::exception_ptr error, bool *resumed)
{
    // `resumed` points into the caller's frame, so the caller has to stay in scope until the gate
    // has fired.
    co_await qCoro(gate, &QObject::objectNameChanged);
    *resumed = true;
    // A null exception_ptr selects the success path.
    if (error)
        std::rethrow_exception(error);
    co_return 1;
}

QStringList toastMessages()
{
    QStringList messages;
    const auto &toasts = ToastController::instance();
    for (int row = 0; row < toasts.rowCount(); ++row)
        messages << toasts.data(toasts.index(row), ToastController::MessageRole).toString();
    return messages;
}

} // namespace

class TestAsyncPrimitives : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each data row too; without it a toast from one row would show up in
    // the next row's comparison.
    void init() { ToastController::instance().reset(); }

    void ticketGoesStaleOnNewerRequestInvalidationOrDeadOwner()
    {
        auto *owner = new QObject;
        LatestRequest requests(owner);
        const auto first = requests.start();
        QVERIFY(first.isCurrent());
        const auto second = requests.start();
        QVERIFY(!first.isCurrent());
        QVERIFY(second.isCurrent());
        QVERIFY(requests.current().isCurrent());

        // Invalidation makes the outstanding ticket stale without issuing a new one, and it is
        // distinct from the owner's death: ownerAlive() still holds.
        requests.invalidate();
        QVERIFY(!second.isCurrent());
        QVERIFY(second.ownerAlive());

        const auto third = requests.start();
        // The guard is made from the owner alone, without a LatestRequest, so it follows the
        // owner's life and not the request sequence.
        const auto alive = LatestRequest::ownerGuard(owner);
        QVERIFY(third.isCurrent());
        QVERIFY(alive.isCurrent());
        // `requests` is still in scope here, so the ticket has to notice the death of the owner
        // itself.
        delete owner;
        QVERIFY(!third.isCurrent());
        QVERIFY(!alive.isCurrent());
    }

    void launchedTaskReportsAnEscapedFailure_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("feature exception") << 0 << QStringList{"余额不足"};
        // The exception text carries an address and a token; the user must see just the generic
        // network message.
        QTest::newRow("transport detail stays out of the toast") << 1 << QStringList{"网络连接异常，请稍后重试"};
        QTest::newRow("cancellation is silent") << 2 << QStringList{};
        QTest::newRow("success") << 3 << QStringList{};
    }

    void launchedTaskReportsAnEscapedFailure()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, toasts);
        std::exception_ptr error;
        if (kind == 0)
            error = std::make_exception_ptr(AppException(QStringLiteral("余额不足")));
        else if (kind == 1)
            error = std::make_exception_ptr(std::runtime_error("connect to https://10.0.0.1/x?token=a failed"));
        else if (kind == 2)
            error = std::make_exception_ptr(RequestCancelledException());

        QObject gate;
        // Has to be registered before the task fails. Qt Test also fails the row if the announced
        // warning does not arrive, so this proves that the detail is logged under the launcher's
        // label.
        if (kind == 1)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[task\\] save failed")));
        bool resumed = false;
        launchTask(failingAfter(&gate, error, &resumed), QStringLiteral("save"));
        // Still suspended: the launcher returned at once.
        QVERIFY(toastMessages().isEmpty());
        // objectNameChanged fires because the name really changes, from empty to "go"; setting an
        // equal name would leave the task suspended.
        gate.setObjectName(QStringLiteral("go"));
        // The report runs in the same resumption as the failure.
        QTRY_VERIFY(resumed);
        QCOMPARE(toastMessages(), toasts);
    }

    void exceptionFromAFailedResultKeepsCodeAndRequestId_data()
    {
        QTest::addColumn<QByteArray>("envelope");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("requestId");
        // With no "code" in the envelope, the expected code is the value of "state", here 0.
        QTest::newRow("message and id") << QByteArray(R"({"state":0,"msg":"无权限","request_id":"r-9"})")
                                        << "无权限" << 0 << "r-9";
        // A message of two spaces counts as blank, so the fallback text is used; the code arrives
        // as a string and is still read as 500.
        QTest::newRow("blank msg falls back") << QByteArray(R"({"code":"500","msg":"  "})") << "加载失败" << 500 << "";
        QTest::newRow("no code") << QByteArray(R"({"msg":"坏了"})") << "坏了" << -1 << "";
    }

    void exceptionFromAFailedResultKeepsCodeAndRequestId()
    {
        QFETCH(QByteArray, envelope);
        QFETCH(QString, message);
        QFETCH(int, code);
        QFETCH(QString, requestId);
        const AppException error(HttpResult::fromEnvelope(Json::parse(envelope.toStdString())),
                                 QStringLiteral("加载失败"));
        QCOMPARE(error.message(), message);
        // -1 stands for an absent code, as in the "no code" row.
        QCOMPARE(error.resultCode().value_or(-1), code);
        QCOMPARE(error.requestId(), requestId);
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }

    void listModelChangesOnlyWhatChanged_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("changedRows");
        QTest::newRow("next page") << QList<int>{1, 2} << QList<int>{1, 2, 3, 4} << 2 << 0 << 0;
        QTest::newRow("one item changed") << QList<int>{1, 2, 3} << QList<int>{1, 9, 3} << 0 << 0 << 1;
        QTest::newRow("tail dropped") << QList<int>{1, 2, 3} << QList<int>{1, 2} << 0 << 1 << 0;
        QTest::newRow("same") << QList<int>{1, 2} << QList<int>{1, 2} << 0 << 0 << 0;
        // Row 0 goes from 1 to 5, row 1 stays 2, and 7 is appended: one change and one insertion
        // in the same call.
        QTest::newRow("grown and changed") << QList<int>{1, 2} << QList<int>{5, 2, 7} << 1 << 0 << 1;
    }

    void listModelChangesOnlyWhatChanged()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, changedRows);
        IntListModel model;
        // Filled before the spies are attached, so that this reset is not counted.
        model.resetItems(before);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy counts(&model, &ListModelBase::countChanged);

        model.assign(after);

        QCOMPARE(model.items(), after);
        QCOMPARE(resets.count(), 0);
        // The signal arguments are parent, first and last, with last inclusive: appending rows 2
        // to 3 gives 3 - 2 + 1 = 2. Counting rows instead of signals leaves the model free to
        // group them.
        int insertedRows = 0;
        for (const auto &args : inserts)
            insertedRows += args.at(2).toInt() - args.at(1).toInt() + 1;
        int removedRows = 0;
        for (const auto &args : removes)
            removedRows += args.at(2).toInt() - args.at(1).toInt() + 1;
        QCOMPARE(insertedRows, inserted);
        QCOMPARE(removedRows, removed);
        QCOMPARE(changes.count(), changedRows);
        // A pure content change leaves the count signal silent; a change of size emits it once.
        QCOMPARE(counts.count(), (inserted || removed) ? 1 : 0);
        for (int row = 0; row < after.size(); ++row)
            QCOMPARE(model.data(model.index(row), Qt::UserRole).toInt(), after.at(row));
    }

    void onlyANewFirstPageResets()
    {
        IntListModel model;
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.appendItems({1, 2});
        model.appendItems({3});
        // The list goes {1, 2, 3}, then {7, 2, 3} after the update, then {7, 3} after row 1 is
        // removed, without a reset on the way.
        model.updateItem(0, 7);
        model.removeItem(1);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(model.items(), (QList<int>{7, 3}));
        model.resetItems({4});
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.property("count").toInt(), 1);
    }
};

// The Q_OBJECT class is defined in this .cpp file, so its moc output has to be included after it.
TVR_TEST_GUILESS_MAIN(TestAsyncPrimitives)
#include "tst_async_primitives.moc"
