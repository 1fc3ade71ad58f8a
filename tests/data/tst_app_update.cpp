/*
 * Runs the update check against prepared envelopes, through the repository and then the view
 * model, and checks how the stored agreement flag falls back. FixedReply answers as soon as it is
 * asked, while ScriptedRequests holds a request open until the test replies, which lets a second
 * check overlap the first. Expected repository failures are turned into values before the test
 * waits on them. Preferences and the session outlive a single test, so the sandbox is reset before
 * each one.
 */
#include "common/auth_manager.h"
#include "common/preferences.h"
#include "common/user_agreement_store.h"
#include "data/repositories/app_update_exception.h"
#include "data/repositories/app_update_repository.h"
#include "scripted_requests.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/update/app_update_view_model.h"

#include <QCoroTask>
#include <QtTest>

using namespace tvr;

namespace {

// The message of the AppUpdateException a task throws, or nothing.
template<typename T>
QCoro::Task<std::optional<QString>> updateFailureOf(QCoro::Task<T> task)
{
    try {
        // An exception of another type is not caught here and leaves this task as well, so it
        // cannot pass for an expected message.
        co_await std::move(task);
    } catch (const AppUpdateException &error) {
        co_return error.message();
    }
    co_return std::nullopt;
}

// Answers every request with one envelope and records what was sent.
struct FixedReply
{
    Json envelope;
    // Grows by one for each request, in order; an empty list shows that the code under test never
    // asked the server.
    QList<HttpRequest> sent;

    HttpRequestFunction function()
    {
        // The function keeps a pointer to this object, which must therefore outlive the repository
        // using it. The tests declare the server first, so it is destroyed last.
        return [this](HttpRequest request) -> QCoro::Task<HttpResult> {
            sent.append(request);
            // The copy is what gets moved away; the envelope stays whole for the next request.
            Json reply = envelope;
            co_return HttpResult::fromEnvelope(std::move(reply));
        };
    }
};

// The installed package that the checks compare with; its label reads "v1.4.2 (37)".
PackageInfo package142()
{
    return {QStringLiteral("1.4.2"), QStringLiteral("37")};
}

} // namespace

class TestAppUpdate : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;

private slots:
    void init() { m_sandbox.reset(); }

    void requestCarriesVersionName()
    {
        FixedReply server{Json{{"state", 1}, {"data", {{"version", "1.5.0"}, {"version_code", 40}}}}};
        AppUpdateRepository repository(AppUpdateService(server.function()), package142);
        const AppUpdateInfo info = QCoro::waitFor(repository.checkForUpdates());
        QCOMPARE(server.sent.size(), 1);
        QCOMPARE(server.sent.first().url, QStringLiteral("/set_api/version"));
        QVERIFY(server.sent.first().returnWhole);
        // The version name, not the build number.
        QCOMPARE(jsonText(server.sent.first().params.at("app_version")), QStringLiteral("1.4.2"));
        QVERIFY(info.hasUpdate());
        QCOMPARE(info.currentVersionLabel(), QStringLiteral("v1.4.2 (37)"));
        QCOMPARE(info.latestVersionLabel(), QStringLiteral("v1.5.0 (40)"));
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("envelope");
        QTest::addColumn<QString>("message");
        // Code 200, status 1 and state 1 are each taken as success, so these first three rows fail
        // on their data instead. In the refusals that follow, the server's own msg is shown unless
        // it is missing or blank.
        QTest::newRow("empty data") << QByteArray(R"({"code":200,"data":{}})") << "版本接口返回数据为空";
        QTest::newRow("data not an object") << QByteArray(R"({"status":1,"data":[1]})") << "版本接口返回数据为空";
        QTest::newRow("no data") << QByteArray(R"({"state":1})") << "版本接口返回数据为空";
        QTest::newRow("refusal without msg") << QByteArray(R"({"state":0})") << "获取版本信息失败";
        QTest::newRow("refusal with msg") << QByteArray(R"({"state":0,"msg":"维护中"})") << "维护中";
        QTest::newRow("refusal with blank msg") << QByteArray(R"({"state":0,"msg":"  "})") << "获取版本信息失败";
        QTest::newRow("reply not an object") << QByteArray(R"("x")") << "获取版本信息失败";
    }
    void failures()
    {
        QFETCH(QByteArray, envelope);
        QFETCH(QString, message);
        // The parse result is dereferenced unchecked, so each row must hold valid JSON. The text
        // "x" qualifies: it parses, but is not an object.
        FixedReply server{*parseJson(std::string_view(envelope.constData()))};
        AppUpdateRepository repository(AppUpdateService(server.function()), package142);
        QCOMPARE(QCoro::waitFor(updateFailureOf(repository.checkForUpdates())), std::optional<QString>(message));
    }

    void currentVersionLabelNeedsNoRequest()
    {
        FixedReply server{Json::object()};
        AppUpdateRepository repository(AppUpdateService(server.function()),
                                       [] { return PackageInfo{QStringLiteral("2.0.1"), QStringLiteral("dev")}; });
        // The build "dev" is left out of the label, where the number 37 would appear in brackets.
        QCOMPARE(QCoro::waitFor(repository.fetchCurrentVersionLabel()), QStringLiteral("v2.0.1"));
        QVERIFY(server.sent.isEmpty());
    }

    void viewModelSendsOneRequestWhileChecking()
    {
        testing::ScriptedRequests server;
        auto repository = std::make_shared<AppUpdateRepository>(AppUpdateService(server.function()), package142);
        AppUpdateViewModel model(repository);
        QCOMPARE(model.versionLabel(), QStringLiteral("读取中"));

        // The task runs up to its first real wait as soon as it is called, so the request is
        // already recorded and the checking flag set before anyone awaits it.
        QCoro::Task<std::optional<AppUpdateInfo>> first = model.checkForUpdates();
        QVERIFY(model.isChecking());
        // The second call returns at once with the previous result (none yet).
        const std::optional<AppUpdateInfo> second = QCoro::waitFor(model.checkForUpdates());
        QVERIFY(!second);
        QCOMPARE(server.count(), 1);

        // There is no version_code in this reply: the name alone, 1.4.3 against 1.4.2, makes it an
        // update. The reply must also come before the wait below, which would otherwise never end.
        server.replyLast(Json{{"state", 1}, {"data", {{"version", "1.4.3"}}}});
        const std::optional<AppUpdateInfo> result = QCoro::waitFor(std::move(first));
        QVERIFY(result && result->hasUpdate());
        QVERIFY(!model.isChecking());
        // The check fills in the installed version's label too, as this test never calls
        // loadCurrentVersionLabel().
        QCOMPARE(model.versionLabel(), QStringLiteral("v1.4.2 (37)"));
        QVERIFY(model.errorText().isEmpty());

        // A failing check keeps the result it had and says so.
        QCoro::Task<std::optional<AppUpdateInfo>> again = model.checkForUpdates();
        // Unlike the overlapping call above, this one has a stored result to hand back.
        const std::optional<AppUpdateInfo> during = QCoro::waitFor(model.checkForUpdates());
        QVERIFY(during && during->latestVersion == QStringLiteral("1.4.3"));
        server.replyLast(Json{{"state", 0}});
        // The call that failed returns nothing, even though an earlier result is stored.
        QVERIFY(!QCoro::waitFor(std::move(again)));
        QCOMPARE(model.errorText(), QStringLiteral("检查更新失败，请稍后重试"));
        // Four calls were made, but the two overlapping ones sent nothing.
        QCOMPARE(server.count(), 2);
    }

    // A call answered from the stored result while a check runs hands out a
    // copy: the stored result survives it, and a failing check keeps it.
    void viewModelKeepsStoredInfoAcrossOverlappingChecks()
    {
        testing::ScriptedRequests server;
        auto repository = std::make_shared<AppUpdateRepository>(AppUpdateService(server.function()), package142);
        AppUpdateViewModel model(repository);
        QCoro::Task<std::optional<AppUpdateInfo>> first = model.checkForUpdates();
        server.replyLast(Json{{"state", 1}, {"data", {{"version", "1.4.3"}, {"version_code", 41}}}});
        const std::optional<AppUpdateInfo> stored = QCoro::waitFor(std::move(first));
        QVERIFY(stored && stored->latestVersion == QStringLiteral("1.4.3"));

        QCoro::Task<std::optional<AppUpdateInfo>> running = model.checkForUpdates();
        // Had an overlapping call moved the stored value out, latestInfo() would be empty right
        // after it and the second round would get nothing.
        for (int overlapping = 0; overlapping < 2; ++overlapping) {
            const std::optional<AppUpdateInfo> answered = QCoro::waitFor(model.checkForUpdates());
            QCOMPARE(answered, stored);
            QCOMPARE(model.latestInfo(), stored);
        }
        server.replyLast(Json{{"state", 0}});
        // The failure shows only in this call's own result; the checks below find the stored one
        // unchanged.
        QVERIFY(!QCoro::waitFor(std::move(running)));
        QCOMPARE(server.count(), 2);
        QVERIFY(model.hasLatestInfo());
        QCOMPARE(model.latestInfo(), stored);
    }

    void viewModelVersionLabelFallsBack()
    {
        FixedReply server{Json::object()};
        // The return type is spelled out because a body that only throws would be deduced as void,
        // which does not fit a function that supplies a PackageInfo.
        auto repository = std::make_shared<AppUpdateRepository>(AppUpdateService(server.function()), []() -> PackageInfo {
            throw std::runtime_error("no package");
        });
        AppUpdateViewModel model(repository);
        QCoro::waitFor(model.loadCurrentVersionLabel());
        QCOMPARE(model.versionLabel(), QStringLiteral("版本未知"));
    }

    void agreementStore_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("accepted");

        const QList<std::pair<const char *, QVariant>> stores{
            {"true", QVariant(1)}, {"false", QVariant(0)}, {"absent", QVariant()}};
        for (const auto &[name, value] : stores) {
            for (const bool fallback : {false, true}) {
                for (const bool loggedIn : {false, true}) {
                    // A stored value decides alone. Only an absent one falls back, and then both
                    // the fallback and a session are needed: with both true, "absent" is accepted
                    // while "false" is still refused.
                    const bool expected = value.isValid() ? value.toInt() == 1 : fallback && loggedIn;
                    QTest::addRow("%s fallback=%d session=%d", name, fallback, loggedIn)
                        << value << fallback << loggedIn << expected;
                }
            }
        }
        // Earlier builds and hand edits.
        QTest::newRow("text true") << QVariant(QStringLiteral("true")) << false << false << true;
        QTest::newRow("text false beats session") << QVariant(QStringLiteral("false")) << true << true << false;
        // "maybe" reads as neither yes nor no, so the row follows the absent path and is accepted
        // through its fallback and session.
        QTest::newRow("unreadable counts absent") << QVariant(QStringLiteral("maybe")) << true << true << true;
    }
    void agreementStore()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, fallback);
        QFETCH(bool, loggedIn);
        QFETCH(bool, accepted);
        // Integers and text are stored through different setters to cover both forms. An invalid
        // QVariant writes nothing, which leaves the key as the reset in init() left it.
        if (stored.typeId() == QMetaType::Int)
            Preferences::instance().setInteger(UserAgreementStore::kKey, stored.toInt());
        else if (stored.isValid())
            Preferences::instance().setString(UserAgreementStore::kKey, stored.toString());
        if (loggedIn)
            AuthManager::setAuth(QStringLiteral("t"), QStringLiteral("s"), Json::object());
        QCOMPARE(UserAgreementStore::isAgreementAccepted(fallback), accepted);
    }

    void agreementStoreWritesWhatItReads()
    {
        UserAgreementStore::setAgreementAccepted(true);
        QVERIFY(UserAgreementStore::isAgreementAccepted());
        UserAgreementStore::setAgreementAccepted(false);
        // With a session and a true fallback, an absent key would count as accepted. The refusal
        // below therefore shows that false was really stored and not just removed.
        AuthManager::setAuth(QStringLiteral("t"), QStringLiteral("s"), Json::object());
        QVERIFY(!UserAgreementStore::isAgreementAccepted(true));
    }
};

TVR_TEST_GUILESS_MAIN(TestAppUpdate)
#include "tst_app_update.moc"
