/*
 * Exercises the view models behind the account pages: phone masking, the placeholder for blank
 * texts, the links of the personal information list and the cancellation application. The first
 * three feed rows of input and expected output to static functions. The cancellation test replaces
 * the real application with a coroutine that waits for a signal, so it can look at the state while
 * the application is still running. Toasts collect in one shared controller, which has to be reset
 * before a test compares them.
 */
#include "common/toast_controller.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views_models/profile/account_cancellation_view_model.h"
#include "views_models/profile/account_security_view_model.h"
#include "views_models/profile/personal_info_collection_view_model.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

// Returns the first item of that name, or null when no group has it. The pointer leads into
// `groups`, so the caller's list must outlive it.
const PersonalInfoCollectionItem *findItem(const QList<PersonalInfoCollectionGroup> &groups, const QString &name)
{
    for (const PersonalInfoCollectionGroup &group : groups) {
        // Both loops go by reference; a copied item would leave the returned pointer dangling.
        for (const PersonalInfoCollectionItem &item : group.items) {
            if (item.name == name)
                return &item;
        }
    }
    return nullptr;
}

// An application the test finishes by hand.
class PendingApply : public QObject
{
    Q_OBJECT

public:
    int calls = 0;
    // Read after `finish` arrives, so a test may still set it while the application is pending.
    bool fail = false;

    AccountCancellationViewModel::Apply function()
    {
        // The captured `this` lives in the closure, not in the coroutine's frame, so the function
        // object must stay alive until the coroutine has ended.
        return [this]() -> QCoro::Task<void> {
            ++calls;
            // A signal is not kept for later: `finish` has to be emitted after the coroutine has
            // got here, or it waits on.
            co_await qCoro(this, &PendingApply::finish);
            if (fail)
                throw std::runtime_error("refused");
        };
    }

signals:
    void finish();
};

// Awaits `task` and tells how it ended.
QCoro::Task<void> watch(QCoro::Task<void> task, bool *done, bool *failed)
{
    // Awaiting the task rethrows what it threw. `done` is written last, so once it is true
    // `failed` is final too. Another kind of exception would leave `done` false and the waiting
    // test would time out.
    try {
        co_await std::move(task);
    } catch (const std::runtime_error &) {
        *failed = true;
    }
    *done = true;
}

} // namespace

class TstAccountProfilePages : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and again for each data row, so toasts of one
    // row never reach the next.
    void init() { ToastController::instance().reset(); }

    // The rows pin a strict rule: a value counts when it has eleven digits, starts with a
    // plausible mobile prefix and sits under a known key at the top level. Anything else reads as
    // not bound, and no part of a doubtful number is shown.
    void maskedPhone_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QString>("shown");

        QTest::newRow("phone") << QByteArray(R"({"phone":"13812345678"})") << "138****5678";
        // In the raw string `\t` is a JSON escape, so the parsed value holds a real tab.
        QTest::newRow("blanks between digit groups") << QByteArray(R"({"phone":" 138 1234\t5678 "})")
                                                     << "138****5678";
        // 19912345678 does not fit in 32 bits, so a numeric value has to be read as a 64-bit one.
        QTest::newRow("number value") << QByteArray(R"({"mobile":19912345678})") << "199****5678";
        // An unusable value does not end the search; the next key is tried.
        QTest::newRow("second digit 2 skipped for mobile") << QByteArray(R"({"phone":"12812345678","mobile":"15900001111"})")
                                                           << "159****1111";
        // `tel` wins although `phone_num` is written first: the order is fixed by the view model,
        // not by the profile.
        QTest::newRow("order of keys wins") << QByteArray(R"({"phone_num":"13700000000","tel":"13600000000"})")
                                            << "136****0000";
        QTest::newRow("last key") << QByteArray(R"({"phone_num":"17712340000"})") << "177****0000";
        QTest::newRow("ten digits") << QByteArray(R"({"phone":"1381234567"})") << "未绑定";
        QTest::newRow("twelve digits") << QByteArray(R"({"phone":"138123456789"})") << "未绑定";
        QTest::newRow("country code") << QByteArray(R"({"phone":"+8613812345678"})") << "未绑定";
        QTest::newRow("already masked") << QByteArray(R"({"phone":"138****5678"})") << "未绑定";
        // Unlike the profile page's own masking, this one does not look into `user`.
        QTest::newRow("only inside user") << QByteArray(R"({"user":{"phone":"13812345678"}})") << "未绑定";
        QTest::newRow("other key") << QByteArray(R"({"telephone":"13812345678"})") << "未绑定";
        QTest::newRow("null") << QByteArray(R"({"phone":null})") << "未绑定";
        QTest::newRow("empty profile") << QByteArray("{}") << "未绑定";
        QTest::newRow("not a map") << QByteArray("[]") << "未绑定";
    }

    void maskedPhone()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QString, shown);
        QCOMPARE(AccountSecurityViewModel::maskedPhoneNumber(Json::parse(profile.toStdString())), shown);
    }

    void displayValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << "/";
        QTest::newRow("blanks") << " \t " << "/";
        QTest::newRow("trimmed") << "  交付物 " << "交付物";
    }

    void displayValue()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(PersonalInfoCollectionViewModel::displayValue(text), shown);
    }

    // Items without a path read "/" and carry no link; the comparable
    // companies' link follows the bound company, blanks dropped.
    void personalInfoLinks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("comparables");
        QTest::newRow("no company") << "" << "" << "/stocks/search";
        // A name alone makes no link to a company; without a code the search page is the target.
        QTest::newRow("blank code") << "  " << "浦发" << "/stocks/search";
        QTest::newRow("code with blanks") << " 600000 " << "" << "/stocks/600000/comparables";
        // The name is percent-encoded as UTF-8, three bytes for each of these characters, and the
        // blank inside it becomes %20 rather than a plus sign.
        QTest::newRow("code and name") << "600000" << "浦发 银行"
                                       << "/stocks/600000/comparables?name=%E6%B5%A6%E5%8F%91%20%E9%93%B6%E8%A1%8C";
    }

    void personalInfoLinks()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, comparables);
        const QList<PersonalInfoCollectionGroup> groups = PersonalInfoCollectionViewModel::groupsFor(code, name);
        // A failed comparison leaves the function here, before the indexing below could run past
        // the list.
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].title, QStringLiteral("个人基本信息"));
        QCOMPARE(groups[1].title, QStringLiteral("个人上网信息"));
        QCOMPARE(groups[2].title, QStringLiteral("常用设备信息"));
        QCOMPARE(groups[0].items.size() + groups[1].items.size() + groups[2].items.size(), 15);

        QCOMPARE(findItem(groups, QStringLiteral("可比公司"))->location, comparables);
        QCOMPARE(findItem(groups, QStringLiteral("手机号码"))->location, QStringLiteral("/profile/account-security"));
        QCOMPARE(findItem(groups, QStringLiteral("姓名"))->location, QStringLiteral("/profile"));
        QCOMPARE(findItem(groups, QStringLiteral("对话记录"))->location, QStringLiteral("/conversations/history"));
        for (const char *plain : {"点赞记录", "反馈/举报内容", "设备标识符", "软件列表信息"}) {
            // The name serves both as the key to look up and as the message that tells which item
            // was missing.
            const PersonalInfoCollectionItem *item = findItem(groups, QString::fromUtf8(plain));
            QVERIFY2(item, plain);
            QCOMPARE(item->path, QStringLiteral("/"));
            QVERIFY(item->location.isEmpty());
        }
    }

    // Without a navigation a link tells that it cannot open.
    void linkWithoutNavigation()
    {
        PersonalInfoCollectionViewModel controller;
        controller.openLink(QStringLiteral("/profile"), QStringLiteral("姓名"));
        // The whole list is compared, so a second toast would fail as well.
        QCOMPARE(test::shownToasts(), QStringList{test::toastText(ToastController::Kind::Info,
                                                                  QStringLiteral("姓名 暂不可用"))});
    }

    // Two presses while the first application runs make one; the button is
    // back after a failure, which is passed on.
    void cancellationRunsOnce()
    {
        // Declared before the controller and so destroyed after it, because the function handed
        // over points back here.
        PendingApply pending;
        AccountCancellationViewModel controller;
        controller.setApply(pending.function());
        QSignalSpy submitting(&controller, &AccountCancellationViewModel::isSubmittingChanged);

        bool done = false;
        bool failed = false;
        // QCoro tasks start at once and run to their first suspension, so the submitting flag can
        // be checked without turning the event loop.
        QCoro::Task<void> first = watch(controller.submitApplication(), &done, &failed);
        QVERIFY(controller.isSubmitting());
        QCoro::Task<void> second = controller.submitApplication();
        // The ignored press gives a task that has already ended, so its caller is not left waiting
        // for the first one.
        QVERIFY(second.isReady());
        QCOMPARE(pending.calls, 1);

        pending.fail = true;
        emit pending.finish();
        QTRY_VERIFY(done);
        QVERIFY(failed);
        QVERIFY(!controller.isSubmitting());
        // One change to true and one back to false; the second press added none.
        QCOMPARE(submitting.size(), 2);

        // Enabled again: the next press applies again.
        pending.fail = false;
        // Both flags still hold the first run's result; with `done` left true the wait below would
        // pass before the third run ended.
        done = failed = false;
        QCoro::Task<void> third = watch(controller.submitApplication(), &done, &failed);
        QCOMPARE(pending.calls, 2);
        emit pending.finish();
        QTRY_VERIFY(done);
        QVERIFY(!failed);
        QVERIFY(!controller.isSubmitting());
    }
};

TVR_TEST_GUILESS_MAIN(TstAccountProfilePages)
#include "tst_account_profile_pages.moc"
