/*
 * Checks how feedback is submitted, from the JSON built out of two texts to the way a server reply
 * becomes acceptance or a refusal message. Some tests call the submission model and the
 * repository's static rule functions directly. The others send a real submission through the
 * repository to a fake platform and inspect the reply's outcome and the recorded requests. Those
 * share one platform and one repository, so replies and recorded requests are cleared before each
 * run. Outcomes are compared as strings, where an empty one means accepted.
 */
#include "common/http_utils.h"
#include "data/repositories/feedback_report_exception.h"
#include "data/repositories/feedback_report_repository.h"
#include "data/services/feedback_report_service.h"
#include "domain/models/feedback_report_submission.h"
#include "fake_platform/fake_platform.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QtTest>

using namespace tvr;

namespace {

const QString kFeedbackPath = QStringLiteral("/api/v2/feedback/create");

// The feedback's own parameters: the first ones of the body, before the
// session and signature parameters the client adds.
Json feedbackParams(const fake::RecordedRequest &request, size_t count)
{
    const Json sent = Json::parse(request.body.toStdString());
    Json lead = Json::object();
    size_t i = 0;
    // Relies on Json iterating keys in the order they were sent. A body with fewer than count keys
    // gives a shorter object, which then fails the caller's comparison.
    for (auto it = sent.begin(); it != sent.end() && i < count; ++it, ++i)
        lead[it.key()] = it.value();
    return lead;
}

// Empty when the submission went through, else the refusal's message.
// (QCoro::waitFor does not return for a task that throws: catch inside.)
QCoro::Task<QString> refusalOf(FeedbackReportRepository &repository, QString content, QString contact)
{
    try {
        // The texts are taken by value, so the coroutine frame owns them across suspension; the
        // repository is only referenced and must outlive the task.
        QCoro::Task<void> pending = repository.submit(std::move(content), std::move(contact));
        co_await std::move(pending);
    } catch (const FeedbackReportException &error) {
        co_return error.message();
    }
    co_return QString();
}

// Blocks until the task has finished, which keeps the repository reference valid for the whole
// submission.
QString feedbackOutcomeOf(FeedbackReportRepository &repository, const QString &content, const QString &contact)
{
    return QCoro::waitFor(refusalOf(repository, content, contact));
}

} // namespace

// The feedback request and its own success rule, against the fake platform.
class TstFeedbackReportRepository : public QObject
{
    Q_OBJECT

private:
    // Members are built in declaration order and destroyed in reverse, so the sandbox exists
    // before the platform and the repository and outlasts both.
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    FeedbackReportRepository m_repository{std::make_shared<FeedbackReportService>()};

private slots:
    void initTestCase()
    {
        m_sandbox.reset();
        QVERIFY(m_platform.start());
        // The platform has to be started before its base URL is read; a failed check here makes Qt
        // Test skip the test functions.
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
    }

    void init()
    {
        // Qt Test calls this before every data row too, so the checks for exactly one request hold
        // on each row instead of counting earlier ones.
        m_platform.clearReplies();
        m_platform.clearRequests();
    }

    void submissionParams_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("params");
        // Only the ends are trimmed: the space inside each text must survive.
        QTest::newRow("both trimmed, content first") << " 页面 卡顿\n" << "\t138 0000 " << R"({"content":"页面 卡顿","contact":"138 0000"})";
        QTest::newRow("blank contact left out") << "内容" << "   " << R"({"content":"内容"})";
        QTest::newRow("blank content left out") << " \n " << "qq 1" << R"({"contact":"qq 1"})";
        QTest::newRow("nothing") << "" << "" << R"({})";
    }
    void submissionParams()
    {
        QFETCH(QString, content);
        QFETCH(QString, contact);
        QFETCH(QString, params);
        const Json sent = FeedbackReportSubmission{content, contact}.toJson();
        // Comparing the dumped text rather than parsed objects also pins the key order, and shows
        // that a blank field is absent rather than sent as an empty string.
        QCOMPARE(QString::fromStdString(sent.dump()), params);
    }

    // The status is read from "state", else "status", else "code": the first
    // one present and not null decides, and only 1 or 200 (number or exact
    // text) is a success. A refusal carries "msg", else "message", trimmed.
    void successRule_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("refusal"); // empty: accepted

        const QString fallback = QStringLiteral("提交失败，请稍后重试");
        QTest::newRow("state 1") << QByteArray(R"({"state":1})") << QString();
        QTest::newRow("state text 1") << QByteArray(R"({"state":"1"})") << QString();
        QTest::newRow("state text 200") << QByteArray(R"({"state":"200"})") << QString();
        QTest::newRow("state 1.0") << QByteArray(R"({"state":1.0})") << QString();
        QTest::newRow("code 200") << QByteArray(R"({"code":200})") << QString();
        QTest::newRow("null state falls to status") << QByteArray(R"({"state":null,"status":"1"})") << QString();
        QTest::newRow("null status falls to code")
            << QByteArray(R"({"state":null,"status":null,"code":"200"})") << QString();
        // A state of 0 is present and not null, so it decides, and the 200 in "code" is never
        // consulted.
        QTest::newRow("state 0 hides code 200") << QByteArray(R"({"state":0,"code":200,"msg":"拒绝"})")
                                                << QStringLiteral("拒绝");
        // Unlike the message, the status text is not trimmed before it is compared.
        QTest::newRow("text with blanks is not 1") << QByteArray(R"({"state":" 1"})") << fallback;
        QTest::newRow("true is not 1") << QByteArray(R"({"state":true})") << fallback;
        QTest::newRow("state 2") << QByteArray(R"({"state":2,"msg":"  内容重复 "})") << QStringLiteral("内容重复");
        QTest::newRow("message when msg null") << QByteArray(R"({"state":0,"msg":null,"message":"已关闭"})")
                                               << QStringLiteral("已关闭");
        // A blank "msg" is still not null, so it is the one chosen; it trims to nothing and gives
        // the fallback text, without moving on to "message".
        QTest::newRow("blank msg") << QByteArray(R"({"state":0,"msg":"  ","message":"不用"})") << fallback;
        // Without any status the reply is a refusal, however friendly its message reads.
        QTest::newRow("no status at all") << QByteArray(R"({"msg":"好"})") << QStringLiteral("好");
        QTest::newRow("not a map") << QByteArray(R"([1])") << fallback;
    }
    void successRule()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, refusal);
        const Json parsed = Json::parse(reply.toStdString());
        // The refusal column serves both checks: an empty value expects success, anything else
        // expects failure with exactly that message.
        QCOMPARE(FeedbackReportRepository::isSuccess(parsed), refusal.isEmpty());
        if (!refusal.isEmpty())
            QCOMPARE(FeedbackReportRepository::refusalMessage(parsed), refusal);
    }

    // The same rule on replies as the API client hands them over.
    void throughTheClient_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("state text 1") << QByteArray(R"({"state":"1","msg":"ok"})") << QString();
        QTest::newRow("code 200") << QByteArray(R"({"code":200})") << QString();
        QTest::newRow("code text 200") << QByteArray(R"({"status":null,"code":"200"})") << QString();
        QTest::newRow("state 0 hides code 200") << QByteArray(R"({"state":0,"code":200,"msg":" 拒绝 "})")
                                                << QStringLiteral("拒绝");
        QTest::newRow("refused without msg") << QByteArray(R"({"state":0})") << QStringLiteral("提交失败，请稍后重试");
    }
    void throughTheClient()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, refusal);
        // The reply must be set on each row, since init() has just cleared the previous one.
        m_platform.setReply("POST", kFeedbackPath, fake::Reply::json(reply));
        QCOMPARE(feedbackOutcomeOf(m_repository, QStringLiteral("内容"), QStringLiteral("联系")), refusal);
        // One submission makes one request, including on the refused rows, so a refusal must not
        // trigger a resend.
        QCOMPARE(m_platform.requestsTo(kFeedbackPath).size(), 1);
    }

    void sendsTrimmedTexts()
    {
        m_platform.setReply("POST", kFeedbackPath, fake::Reply::envelope(1, QStringLiteral("ok")));
        QCOMPARE(feedbackOutcomeOf(m_repository, QStringLiteral("  有不良信息 "), QStringLiteral(" a@b.cn\n")), QString());
        const auto sent = m_platform.requestsTo(kFeedbackPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("POST"));
        // If either text were missing from the front of the body, the next parameter would move
        // into the first two and the comparison would fail.
        QCOMPARE(feedbackParams(sent.first(), 2), Json::parse(R"({"content":"有不良信息","contact":"a@b.cn"})"));
    }

    // The local demo accepts feedback.
    void demoScenarioAccepts()
    {
        // The scenario directory comes from the environment, so TVR_SCENARIOS_DIR must be set for
        // the test run.
        QVERIFY(m_platform.loadScenario(qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/demo.json")));
        QCOMPARE(feedbackOutcomeOf(m_repository, QStringLiteral("内容"), QStringLiteral("联系")), QString());
        QCOMPARE(m_platform.requestsTo(kFeedbackPath).size(), 1);
    }

    // Transport failures come back as failure envelopes: refused, with the
    // client's own text.
    void transportFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << 500;
        QTest::newRow("not found") << 404;
    }
    void transportFailure()
    {
        QFETCH(int, status);
        m_platform.setReply("POST", kFeedbackPath, fake::Reply::httpStatus(status));
        // Only the presence of a message is checked, so the client's wording can change freely.
        // The failure must still surface as a FeedbackReportException, the one type refusalOf()
        // catches.
        QVERIFY(!feedbackOutcomeOf(m_repository, QStringLiteral("内容"), QStringLiteral("联系")).isEmpty());
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file rather than in a header.
TVR_TEST_MAIN(TstFeedbackReportRepository)
#include "tst_feedback_report_repository.moc"
