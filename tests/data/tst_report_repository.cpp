/*
 * Tests how report details and download links are requested and read. A detail load runs against
 * scripted requests: the repository's task is started, stops at its request, is answered with the
 * reply under test and is then waited for, in that order. loadDetail and readLink turn a thrown
 * error into an outcome holding either a value or a message, so data rows can list successes and
 * refusals side by side. The display rules are checked on a detail filled in by hand.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "data/repositories/report_repository.h"
#include "data/scripted_requests.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QtTest>

using namespace tvr;

namespace {

// On an error detail keeps its defaults, so refused rows expect an empty id and zeros.
struct DetailOutcome
{
    ReportDetail detail;
    QString error;
};

struct LinkOutcome
{
    ReportDownloadLink link;
    QString error;
};

// Runs a detail load against scripted replies, answering its one request with `reply`.
DetailOutcome loadDetail(testing::ScriptedRequests &requests, const Json &reply, Json extra = Json::object())
{
    // The coroutine holds a pointer to this local, which stays valid because waitFor ends the task
    // before the function returns.
    ReportRepository repository(std::make_shared<ReportService>(requests.function()));
    // The closure is a temporary that is gone after this statement, while the coroutine is still
    // suspended. It therefore captures nothing: the repository and the extra parameters come in as
    // arguments, which are stored in the coroutine's frame.
    auto task = [](ReportRepository *r, Json e) -> QCoro::Task<DetailOutcome> {
        DetailOutcome outcome;
        try {
            QCoro::Task<ReportDetail> pending = r->fetchReportDetail(QStringLiteral("r-1"), QStringLiteral("7"),
                                                                     QStringLiteral("600519"), std::move(e));
            outcome.detail = co_await std::move(pending);
        } catch (const ReportException &error) {
            outcome.error = error.message();
        }
        co_return outcome;
    }(&repository, std::move(extra));
    // QCoro tasks start when called, so the request is already waiting here. The reply must come
    // before waitFor, which would otherwise wait for an answer that nobody gives.
    requests.replyLast(reply);
    return QCoro::waitFor(std::move(task));
}

LinkOutcome readLink(const Json &reply)
{
    LinkOutcome outcome;
    try {
        // The function under test takes an HttpResult, so a reply that is not an object is turned
        // into a failed result here. The "not an object" row thus checks that a failed result's
        // message comes through.
        outcome.link = reportDownloadLinkFromResponse(reply.is_object() ? HttpResult::fromEnvelope(reply)
                                                                        : HttpResult::failure("接口返回格式异常"));
    } catch (const ReportDownloadException &error) {
        outcome.error = error.message();
    }
    return outcome;
}

Json reportJson(const char *text)
{
    return Json::parse(text);
}

} // namespace

class TstReportRepository : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;

private slots:
    void init()
    {
        m_sandbox.reset();
        // Relative download addresses are resolved against this host, as the backquoted row of
        // downloadLinks shows.
        QVERIFY(HttpUtils::setApiHost(QStringLiteral("https://api.example.test")));
    }

    void detailReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("textType");
        QTest::addColumn<int>("agentId");
        QTest::newRow("html report") << QByteArray("{\"state\":1,\"data\":{\"id\":\" r-9 \",\"name\":\"年报解读\","
                                                   "\"agent_id\":7,\"text_type\":1,\"html\":\"<p>内容</p>\"}}")
                                     << "" << "r-9" << 1 << 7;
        // Without an id in the data the requested r-1 is used. Numbers given as text are read:
        // "12" becomes 12.
        QTest::newRow("code 1, text numbers") << QByteArray("{\"code\":1,\"data\":{\"text_type\":\"2\",\"agent_id\":\"12\"}}")
                                              << "" << "r-1" << 2 << 12;
        // 7.9 is cut to 7, not rounded to 8, and the missing text_type becomes 0.
        QTest::newRow("state as text, fractional agent") << QByteArray("{\"state\":\"1\",\"data\":{\"agent_id\":7.9}}")
                                                         << "" << "r-1" << 0 << 7;
        // An array as data is still a success: the id falls back to r-1, but agentId is 0, not the
        // 7 that was asked for.
        QTest::newRow("data not a map") << QByteArray("{\"state\":1,\"data\":[1]}") << "" << "r-1" << 0 << 0;
        QTest::newRow("refused with msg") << QByteArray("{\"state\":0,\"msg\":\"无权查看\"}") << "无权查看" << "" << 0 << 0;
        QTest::newRow("refused, blank msg") << QByteArray("{\"state\":0,\"msg\":\" \"}") << "报告详情加载失败" << "" << 0 << 0;
        QTest::newRow("refused, no msg") << QByteArray("{\"state\":2}") << "报告详情加载失败" << "" << 0 << 0;
        QTest::newRow("not an object") << QByteArray("[1,2]") << "接口返回格式异常" << "" << 0 << 0;
    }

    void detailReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, error);
        QFETCH(QString, id);
        QFETCH(int, textType);
        QFETCH(int, agentId);
        testing::ScriptedRequests requests;
        const DetailOutcome outcome = loadDetail(requests, Json::parse(reply.toStdString()));
        QCOMPARE(outcome.error, error);
        QCOMPARE(outcome.detail.id, id);
        QCOMPARE(outcome.detail.textType, textType);
        QCOMPARE(outcome.detail.agentId, agentId);
    }

    // The extra parameters go along; the three ids override them, and the
    // research assistant's version rides on top.
    void detailRequest_data()
    {
        QTest::addColumn<bool>("researchAssistant");
        QTest::newRow("ordinary user") << false;
        QTest::newRow("research assistant") << true;
    }

    void detailRequest()
    {
        QFETCH(bool, researchAssistant);
        const QList<CommonAgent> agents{CommonAgent{QStringLiteral("201"), QStringLiteral("市值管理助手")},
                                        CommonAgent{QStringLiteral("203"), QStringLiteral("投研助手")}};
        // The agent list is stored first, then one of its ids is made the current agent.
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("tk"), QStringLiteral("sec"), agents, Json::object()));
        QCoro::waitFor(AuthManager::updateAgentId(researchAssistant ? QStringLiteral("203") : QStringLiteral("201")));
        testing::ScriptedRequests requests;
        // The extra type has no counterpart among the three ids, so it survives; id clashes with
        // the requested r-1 and must lose.
        loadDetail(requests, reportJson("{\"state\":1,\"data\":{}}"), reportJson("{\"type\":3,\"id\":\"overridden\"}"));
        QCOMPARE(requests.last().path, ReportService::kDetailPath);
        const Json &sent = requests.last().params;
        QCOMPARE(sent.value("type", 0), 3);
        QCOMPARE(sent.value("id", ""), "r-1");
        QCOMPARE(sent.value("agent_id", ""), "7");
        QCOMPARE(sent.value("stock_code", ""), "600519");
        // For an ordinary user the key must be absent, not merely empty.
        QCOMPARE(sent.contains("version"), researchAssistant);
        if (researchAssistant) {
            QCOMPARE(sent.value("version", ""), "v4");
            QCOMPARE(sent.value("from", ""), "tyzs");
        }
    }

    void displayRules_data()
    {
        QTest::addColumn<int>("textType");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("effective");
        QTest::addColumn<bool>("loadUrl");
        QTest::addColumn<bool>("displayable");
        // The type decides which text is used: 1 takes html and ignores the content "md", while 2
        // in the next row takes content.
        QTest::newRow("html") << 1 << "<p>x</p>" << "md" << "" << "<p>x</p>" << false << true;
        QTest::newRow("markdown") << 2 << "" << "# 标题" << "" << "# 标题" << false << true;
        // With no text to show, the address alone makes the detail displayable; effectiveContent
        // stays empty.
        QTest::newRow("address only") << 3 << " " << "" << "https://b.test/a.pdf" << "" << true << true;
        QTest::newRow("html beats the address") << 1 << "<p>x</p>" << "" << "https://b.test/a.pdf" << "<p>x</p>" << false
                                                << true;
        // effectiveContent returns the two spaces untrimmed, while hasDisplayContent treats blank
        // text as nothing to show.
        QTest::newRow("blank markdown") << 2 << "" << "  " << "" << "  " << false << false;
        // Type 5 selects no text, so the html that is present goes unused.
        QTest::newRow("unknown type") << 5 << "<p>x</p>" << "" << "" << "" << false << false;
    }

    void displayRules()
    {
        QFETCH(int, textType);
        QFETCH(QString, html);
        QFETCH(QString, content);
        QFETCH(QString, url);
        QFETCH(QString, effective);
        QFETCH(bool, loadUrl);
        QFETCH(bool, displayable);
        ReportDetail detail;
        detail.textType = textType;
        detail.html = html;
        detail.content = content;
        detail.url = url;
        QCOMPARE(detail.effectiveContent(), effective);
        QCOMPARE(detail.shouldLoadUrl(), loadUrl);
        QCOMPARE(detail.hasDisplayContent(), displayable);
    }

    void downloadLinks_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("error");
        // download_url is taken before url, and the title serves as the file name once trimmed.
        QTest::newRow("data download_url and title")
            << QByteArray("{\"state\":1,\"data\":{\"download_url\":\"https://b.test/r.docx\",\"url\":\"https://b.test/x\","
                          "\"title\":\" 季度报告.docx \"}}")
            << "https://b.test/r.docx" << "季度报告.docx" << "";
        // data is empty, so the address and the name are looked up beside it in the reply.
        QTest::newRow("reply url, reply file_name")
            << QByteArray("{\"code\":1,\"data\":{},\"url\":\"https://b.test/y.pdf\",\"file_name\":\"y.pdf\"}")
            << "https://b.test/y.pdf" << "y.pdf" << "";
        // Data may be the address itself. Outer spaces and backquotes come off, the path is joined
        // to the host set in init, and the space inside it becomes %20.
        QTest::newRow("backquoted relative data") << QByteArray("{\"state\":1,\"data\":\" `/files/a b.pdf` \"}")
                                                  << "https://api.example.test/files/a%20b.pdf" << "" << "";
        QTest::newRow("quoted absolute") << QByteArray("{\"state\":1,\"data\":{\"file_url\":\"'https://b.test/q.md'\"}}")
                                         << "https://b.test/q.md" << "" << "";
        // A missing address and an unusable one have different messages: here there is no address
        // key, while in the next row two backquotes leave nothing once stripped.
        QTest::newRow("no address") << QByteArray("{\"state\":1,\"data\":{\"title\":\"t\"}}") << "" << ""
                                    << "报告下载地址为空";
        QTest::newRow("only quote marks") << QByteArray("{\"state\":1,\"data\":{\"url\":\"``\"}}") << "" << ""
                                          << "报告下载地址无效";
        QTest::newRow("unparsable") << QByteArray("{\"state\":1,\"data\":{\"url\":\"http://[::1\"}}") << "" << ""
                                    << "报告下载地址无效";
        QTest::newRow("refused with msg") << QByteArray("{\"state\":0,\"msg\":\"文件已删除\"}") << "" << "" << "文件已删除";
        QTest::newRow("refused without msg") << QByteArray("{\"state\":0}") << "" << "" << "报告下载失败";
        QTest::newRow("not an object") << QByteArray("[1]") << "" << "" << "接口返回格式异常";
    }

    void downloadLinks()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, uri);
        QFETCH(QString, fileName);
        QFETCH(QString, error);
        const LinkOutcome outcome = readLink(Json::parse(reply.toStdString()));
        QCOMPARE(outcome.error, error);
        // Encoded fully so that the space compares as %20. On an error the link's default address
        // gives an empty text.
        QCOMPARE(outcome.link.uri.toString(QUrl::FullyEncoded), uri);
        QCOMPARE(outcome.link.fileName, fileName);
    }

    // The repository's link call sends the report id and reads the reply.
    void downloadLinkRequest()
    {
        testing::ScriptedRequests requests;
        ReportRepository repository(std::make_shared<ReportService>(requests.function()));
        auto task = [](ReportRepository *r) -> QCoro::Task<QString> {
            QCoro::Task<ReportDownloadLink> pending = r->fetchReportDownloadLink(QStringLiteral("r-5"));
            const ReportDownloadLink link = co_await std::move(pending);
            co_return link.uri.toString();
        }(&repository);
        // The task is suspended at its request, so the parameters can be checked before a reply
        // exists.
        QCOMPARE(requests.last().path, ReportService::kDownloadPath);
        QCOMPARE(requests.last().params.value("report_id", ""), "r-5");
        requests.replyLast(reportJson("{\"state\":1,\"data\":{\"url\":\"https://b.test/r5.pdf\"}}"));
        QCOMPARE(QCoro::waitFor(std::move(task)), QStringLiteral("https://b.test/r5.pdf"));
    }
};

TVR_TEST_GUILESS_MAIN(TstReportRepository)
#include "tst_report_repository.moc"
