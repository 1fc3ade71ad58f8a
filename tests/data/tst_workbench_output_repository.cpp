#include "common/app_exception.h"
#include "data/repositories/api_workbench_output_repository.h"
#include "data/scripted_requests.h"
#include "data/services/workbench_output_service.h"

#include <QCoroTask>
#include <QtTest>

using namespace tvr;

// The workbench repository's failures: the message the user sees and the shared
// exception base the view models catch.
class TstWorkbenchOutputRepository : public QObject
{
    Q_OBJECT

private slots:
    void failureMessages_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        const QString fallback = ApiWorkbenchOutputRepository::kDefaultFailure;
        QTest::newRow("missing msg") << QByteArray(R"({"state":0})") << fallback << 0;
        QTest::newRow("empty msg") << QByteArray(R"({"state":0,"msg":""})") << fallback << 0;
        QTest::newRow("whitespace msg") << QByteArray(R"({"status":"0","msg":" \n "})") << fallback << 0;
        QTest::newRow("null msg") << QByteArray(R"({"code":0,"msg":null})") << fallback << 0;
        QTest::newRow("real msg kept, trimmed") << QByteArray(R"({"state":0,"msg":" 无权限 "})") << "无权限" << 0;
        QTest::newRow("unknown state") << QByteArray(R"({"state":7,"msg":""})") << fallback << 7;
        QTest::newRow("not an object") << QByteArray("[1,2]") << WorkbenchOutputService::kBadReplyMessage << 0;
    }

    void failureMessages()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(int, code);
        testing::ScriptedRequests requests;
        ApiWorkbenchOutputRepository repository(std::make_shared<WorkbenchOutputService>(requests.function()));
        auto task = [&]() -> QCoro::Task<std::optional<AppException>> {
            try {
                const QString code = QStringLiteral("600519");
                co_await repository.fetchGeneratingOutputCount(code);
            } catch (const AppException &error) {
                co_return error;
            }
            co_return std::nullopt;
        }();
        QCOMPARE(requests.count(), 1);
        requests.replyLast(Json::parse(reply.toStdString()));
        const std::optional<AppException> error = QCoro::waitFor(std::move(task));
        QVERIFY(error);
        QCOMPARE(error->message(), message);
        QCOMPARE(error->resultCode(), std::optional<int>(code));
    }

    void successCountsGeneratingRows()
    {
        testing::ScriptedRequests requests;
        ApiWorkbenchOutputRepository repository(std::make_shared<WorkbenchOutputService>(requests.function()));
        auto task = repository.fetchGeneratingOutputCount(QStringLiteral("600519"));
        requests.replyLast(Json::parse(
            R"({"state":1,"data":{"list":[{"is_generating":1},{"is_generating":"true"},{"is_generating":0},3]}})"));
        QCOMPARE(QCoro::waitFor(std::move(task)), 2);
    }
};

QTEST_GUILESS_MAIN(TstWorkbenchOutputRepository)
#include "tst_workbench_output_repository.moc"
