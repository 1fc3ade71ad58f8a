/*
 * Drives a chat file upload end to end: each case scripts a reply on a local fake server, sends a
 * file through the repository and compares the outcome and the recorded request with what is
 * expected. Failures arrive as exceptions, which a small coroutine turns into a plain value that
 * test slots can compare. The login session and the API host are static state shared across cases,
 * so they are set again before every test row, and the service and repository are rebuilt on top
 * of them. One table of cases checks the size and type policy alone, without any request.
 */
#include "common/app_user_agent.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "data/repositories/default_chat_repository.h"
#include "data/services/chat_upload_input.h"
#include "fake_platform/fake_platform.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tvr;
using fake::FakePlatform;
using fake::RecordedRequest;
using fake::Reply;

namespace {

// Used both to register replies and to look up recorded requests, so the two cannot drift apart.
const QString kUploadPath = QStringLiteral("/home/upload_knowledge");

// Holds either an attachment or a failure. On failure the attachment is empty, message carries the
// exception's text, and authentication tells a refused login from every other repository error.
struct UploadOutcome
{
    std::optional<ChatAttachment> attachment;
    bool authentication = false;
    QString message;
};

// The repository is taken by reference and must outlive the task, while the input is taken by
// value and so lives in the coroutine frame across suspension. Exceptions of other types are not
// caught here and reach the caller through the task.
QCoro::Task<UploadOutcome> uploadOutcomeOf(DefaultChatRepository &repository, ChatUploadInput input)
{
    try {
        // The call sits inside the try as well as the co_await, so an exception thrown on either
        // one ends up in the handlers below.
        QCoro::Task<ChatAttachment> pending = repository.uploadFile(std::move(input));
        ChatAttachment attachment = co_await std::move(pending);
        co_return UploadOutcome{attachment, false, {}};
    } catch (const ChatAuthenticationException &error) {
        // Keep this handler ahead of the general one: if the two exception types are related, a
        // handler for the base type placed first would also take refused logins and report them
        // with authentication false.
        co_return UploadOutcome{std::nullopt, true, error.message()};
    } catch (const ChatRepositoryException &error) {
        co_return UploadOutcome{std::nullopt, false, error.message()};
    }
}

// Raw JSON bodies escape their slashes: moc reads a "//" as a comment.
QByteArray replyWithId(const QByteArray &dataJson)
{
    // The argument is pasted in as it stands, so it must already be valid JSON. For example
    // {"fid":5} gives {"state":1,"msg":"ok","data":{"fid":5}}.
    return R"({"state":1,"msg":"ok","data":)" + dataJson + '}';
}

} // namespace

// The chat's file upload, from the repository down to the multipart request,
// against the in-process fake platform.
class TstChatUpload : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the fake server, declared first, outlives the
    // service and repository that talk to it.
    FakePlatform m_fake;
    test::SessionSandbox m_sandbox;
    QTemporaryDir m_dir;
    // Shared with the repository, so a test can change the head timeout here and have it apply to
    // the repository's next upload.
    std::shared_ptr<DefaultChatService> m_service;
    std::unique_ptr<DefaultChatRepository> m_repository;

    // Returns the full path, or an empty string when the file cannot be opened or is written
    // short. Opening with WriteOnly truncates, so data rows can reuse one file name. The file is
    // closed, and its buffer flushed, when the local QFile goes out of scope.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return file.fileName();
    }

    // The default size of 3 matches the "abc" content most tests write; pass the real size for
    // anything else. The title is non-ASCII with an upper-case extension, so name encoding and
    // lower-casing are exercised by every upload. Stock code and agent are left unset.
    ChatUploadInput input(const QString &path, qint64 size = 3)
    {
        return {QStringLiteral("季度报告.PDF"), size, path, std::nullopt, std::nullopt, 1};
    }

    // Blocks by running an event loop until the coroutine finishes, which lets the test slots stay
    // ordinary functions.
    UploadOutcome upload(ChatUploadInput given)
    {
        return QCoro::waitFor(uploadOutcomeOf(*m_repository, std::move(given)));
    }

private slots:
    // Runs once, before all cases. The two version strings differ on purpose in the assertions:
    // 3.1.4 is expected in the User-Agent header and 8 in the app_version form field.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_fake.start());
        m_sandbox.reset();
        AppUserAgent::setVersion(QStringLiteral("3.1.4"));
        HttpUtils::setAppVersion(QStringLiteral("8"));
    }

    // Runs before every test function and every data row. The host has to be set again because one
    // case points it at a closed port, and the login because the 403 rows end the session.
    void init()
    {
        QVERIFY(HttpUtils::setApiHost(m_fake.baseUrl().toString()));
        m_fake.clearReplies();
        m_fake.clearRequests();
        AuthManager::resetForTests();
        // The stock code here and the agent id below are padded with spaces; the fallback test
        // expects them trimmed, as 600519 and 201.
        AuthManager::setAuth(QStringLiteral("tok"), QStringLiteral("tok-secret"),
                             Json::parse(R"({"stockCode":" 600519 "})"));
        QCoro::waitFor(AuthManager::updateAgentId(QStringLiteral(" 201 ")));
        m_service = std::make_shared<DefaultChatService>();
        m_repository = std::make_unique<DefaultChatRepository>(m_service);
    }

    // Releases the repository before the service it was built on, so neither carries over into the
    // next row.
    void cleanup()
    {
        m_repository.reset();
        m_service.reset();
    }

    void policy_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("refusal"); // empty: accepted

        const QString onlyTypes = QStringLiteral("只支持 PDF、TXT、MD、DOC、DOCX、CSV、PPT、PPTX、XLS、XLSX、HTML、WPS 文件：");
        // Also expected for an empty file, so a size of 0 and a size over the limit give the same
        // text.
        const QString tooLarge = QStringLiteral("：附件大小不能超过 100MB");
        QTest::newRow("upper-case htm") << "报告.HTM" << qint64(10) << "/f" << "htm" << "";
        QTest::newRow("last dot counts") << "a.tar.DOCX" << qint64(10) << "/f" << "docx" << "";
        QTest::newRow("no dot") << "README" << qint64(10) << "/f" << "" << onlyTypes + "README";
        QTest::newRow("ends with dot") << "x." << qint64(10) << "/f" << "" << onlyTypes + "x.";
        QTest::newRow("other type") << "a.exe" << qint64(10) << "/f" << "exe" << onlyTypes + "a.exe";
        QTest::newRow("empty file") << "a.pdf" << qint64(0) << "/f" << "pdf" << "a.pdf" + tooLarge;
        QTest::newRow("one byte") << "a.pdf" << qint64(1) << "/f" << "pdf" << "";
        // The limit is inclusive: 100 × 1024 × 1024 = 104,857,600 bytes passes, and one byte more
        // is refused.
        QTest::newRow("exactly 100 MiB") << "a.pdf" << qint64(104'857'600) << "/f" << "pdf" << "";
        QTest::newRow("one byte more") << "a.pdf" << qint64(104'857'601) << "/f" << "pdf" << "a.pdf" + tooLarge;
        // The missing path is told before the type or the size is looked at.
        QTest::newRow("empty path first") << "a.exe" << qint64(0) << "" << "exe"
                                          << QStringLiteral("a.exe：未读取到附件内容");
    }

    // An accepted file yields no value, which value_or turns into the empty string used in the
    // refusal column. The path "/f" is never created by the test, so the accepted rows must pass
    // on title, size and a non-empty path alone.
    void policy()
    {
        QFETCH(QString, title);
        QFETCH(qint64, size);
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QFETCH(QString, refusal);
        const ChatUploadInput given{title, size, path, std::nullopt, std::nullopt, 1};
        QCOMPARE(given.extension(), extension);
        QCOMPARE(ChatUploadPolicy::validate(given).value_or(QString()), refusal);
    }

    void requestCarriesFieldsAndTheFileIntact()
    {
        // The id is padded with spaces and the URL uses escaped slashes; the attachment below must
        // hold "f-1" and plain slashes.
        m_fake.setReply("POST", kUploadPath, Reply::json(replyWithId(R"({"file_id":" f-1 ","url":"https:\/\/cdn.example\/f"})")));
        // Binary bytes, CR LF pairs and a fake delimiter, larger than one read.
        QByteArray bytes("\x00\x01\r\n--boundary\r\n", 16);
        // The explicit length of 16 above is needed because the data starts with a NUL byte, which
        // would otherwise end the string at once. The loop brings the total to 200,016 bytes; a
        // cycle of 251 values does not line up with power-of-two buffers, so a repeated or swapped
        // block would show in the final comparison.
        for (int i = 0; i < 200'000; ++i)
            bytes.append(char(i % 251));
        const QString path = writeFile(QStringLiteral("payload.bin"), bytes);
        QVERIFY(!path.isEmpty());
        ChatUploadInput given = input(path, bytes.size());
        // Explicit values must win over the session's 600519 and 201, and be trimmed before they
        // are sent.
        given.stockCode = QStringLiteral(" 000001 ");
        given.agentId = QStringLiteral(" 77 ");

        const UploadOutcome outcome = upload(given);
        QVERIFY2(outcome.attachment, qPrintable(outcome.message));
        // The type comes from the title's ".PDF", not from the file on disk, which is named
        // payload.bin.
        QCOMPARE(*outcome.attachment, (ChatAttachment{QStringLiteral("f-1"), given.title, QStringLiteral("pdf"),
                                                       qint64(bytes.size()), QStringLiteral("https://cdn.example/f")}));

        const QList<RecordedRequest> sent = m_fake.requestsTo(kUploadPath);
        QCOMPARE(sent.size(), 1);
        // Refers into the list above, which must stay alive while the request is inspected. The
        // size check before it keeps first() from being called on an empty list.
        const RecordedRequest &request = sent.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QVERIFY(request.isMultipart);
        QVERIFY(request.headers.value("content-type").startsWith("multipart/form-data"));
        // Counting, rather than searching, also catches the product token being added twice.
        QCOMPARE(request.headers.value("user-agent").count("tvrbot_app/3.1.4"), 1);
        QStringList names;
        for (const auto &field : request.formFields)
            names << field.first;
        // Compares the field names in order, so an extra, missing, repeated or moved field fails
        // here before any value is checked.
        QCOMPARE(names, (QStringList{"upload_type", "agent_id", "stock_code", "oauth_token", "oauth_token_secret",
                                     "app_type", "app_version", "device_id"}));
        QCOMPARE(request.formField("upload_type"), QStringLiteral("1"));
        QCOMPARE(request.formField("agent_id"), QStringLiteral("77"));
        QCOMPARE(request.formField("stock_code"), QStringLiteral("000001"));
        QCOMPARE(request.formField("oauth_token"), QStringLiteral("tok"));
        QCOMPARE(request.formField("oauth_token_secret"), QStringLiteral("tok-secret"));
        QCOMPARE(request.formField("app_type"), QStringLiteral("windows"));
        QCOMPARE(request.formField("app_version"), QStringLiteral("8"));
        QVERIFY(!request.formField("device_id").isEmpty());
        // The session tokens travel in the form body, and nothing may be put into the URL.
        QVERIFY(request.query.isEmpty());

        QCOMPARE(request.fileParts.size(), 1);
        const fake::RecordedFilePart &file = request.fileParts.first();
        QCOMPARE(file.fieldName, QStringLiteral("file"));
        QCOMPARE(file.fileName, given.title);
        QCOMPARE(file.contentType, QByteArray("application/octet-stream"));
        // Checked before the bytes, so a truncated body is reported with both sizes.
        QCOMPARE(file.size, qint64(bytes.size()));
        QVERIFY(file.bytes == bytes);
    }

    // Blank input values fall back to the session's agent and the profile's company.
    void blankInputUsesTheSession()
    {
        m_fake.setReply("POST", kUploadPath, Reply::json(replyWithId(R"({"file_id":"1"})")));
        // Covers two kinds of absence: the agent is left unset, while the stock code is set to
        // spaces only.
        ChatUploadInput given = input(writeFile(QStringLiteral("a.pdf"), "abc"));
        given.stockCode = QStringLiteral("  ");
        QVERIFY(upload(given).attachment);
        // Takes a copy, since the list is a temporary. If no request was recorded, value(0) gives
        // a default one and the field checks fail instead of reading out of range.
        const RecordedRequest request = m_fake.requestsTo(kUploadPath).value(0);
        QCOMPARE(request.formField("agent_id"), QStringLiteral("201"));
        QCOMPARE(request.formField("stock_code"), QStringLiteral("600519"));
    }

    void replies_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("fileId");  // empty: the upload fails
        QTest::addColumn<QString>("message"); // the failure's text
        QTest::addColumn<bool>("authentication");

        QTest::newRow("state 1 with data") << Reply::json(replyWithId(R"({"file_id":" 9 "})")) << "9" << "" << false;
        QTest::newRow("no data: the reply itself") << Reply::json(R"({"state":1,"file_id":"7"})") << "7" << "" << false;
        QTest::newRow("null data: the reply itself")
            << Reply::json(R"({"code":200,"data":null,"id":3})") << "3" << "" << false;
        // A blank file_id is skipped, and so is the blank first list entry; the first usable id, "
        // 88 ", is then trimmed to "88".
        QTest::newRow("success_kb_ids") << Reply::json(replyWithId(R"({"file_id":"","success_kb_ids":[""," 88 "]})"))
                                        << "88" << "" << false;
        QTest::newRow("numeric fid") << Reply::json(replyWithId(R"({"fid":5})")) << "5" << "" << false;
        QTest::newRow("code 1 and id") << Reply::json(R"({"code":1,"data":{"id":"k"}})") << "k" << "" << false;
        // The body is a JSON string whose text is itself JSON. Decoding it once gives
        // {"state":1,"data":{"file_id":"s1"}}, which must then be parsed again.
        QTest::newRow("JSON text holding an object")
            << Reply::json("\"{\\\"state\\\":1,\\\"data\\\":{\\\"file_id\\\":\\\"s1\\\"}}\"") << "s1" << "" << false;
        // Decoded on a worker thread.
        QTest::newRow("large reply")
            << Reply::json(replyWithId("{\"file_id\":\"big\",\"pad\":\"" + QByteArray(70'000, 'x') + "\"}")) << "big" << ""
            << false;
        // A file's own "status" is no verdict on the upload.
        QTest::newRow("file status 0") << Reply::json(replyWithId(R"({"file_id":"z","status":0})")) << "z" << ""
                                       << false;

        // One text covers both a body that is not JSON and valid JSON that does not hold an
        // object, such as a list or the string "ok".
        const QString badFormat = QStringLiteral("附件上传响应格式错误");
        QTest::newRow("a list") << Reply::json("[1,2]") << "" << badFormat << false;
        QTest::newRow("JSON text holding text") << Reply::json("\"ok\"") << "" << badFormat << false;
        QTest::newRow("not JSON") << Reply::malformed() << "" << badFormat << false;
        QTest::newRow("empty body") << Reply::json("") << "" << badFormat << false;
        QTest::newRow("state 0 with msg") << Reply::envelope(0, QStringLiteral("文件已存在")) << ""
                                          << QStringLiteral("文件已存在") << false;
        QTest::newRow("state 0 with message") << Reply::json(R"({"state":0,"message":"空间不足"})") << ""
                                              << QStringLiteral("空间不足") << false;
        QTest::newRow("state 0 blank msg") << Reply::envelope(0, QStringLiteral("  ")) << ""
                                           << QStringLiteral("附件上传失败") << false;
        QTest::newRow("no code at all") << Reply::json(R"({"data":{"file_id":"1"}})") << ""
                                        << QStringLiteral("附件上传失败") << false;
        // The outer state is 1, yet a state of 0 inside data still refuses the upload, and its own
        // msg is the one shown.
        QTest::newRow("data refuses") << Reply::json(replyWithId(R"({"state":0,"msg":"解析失败"})")) << ""
                                      << QStringLiteral("解析失败") << false;
        // For a failing HTTP status the message is built from the status number; the msg in the
        // body is not used.
        QTest::newRow("HTTP 500") << Reply::httpStatus(500, R"({"state":0,"msg":"内部错误"})") << ""
                                  << QStringLiteral("附件上传失败（500）") << false;
        QTest::newRow("HTTP 413") << Reply::httpStatus(413) << "" << QStringLiteral("附件上传失败（413）") << false;
        QTest::newRow("success without an id") << Reply::json(replyWithId(R"({"file_id":" ","success_kb_ids":[" "]})"))
                                               << "" << QStringLiteral("附件上传成功但缺少文件 ID") << false;

        // A refused login is recognised in three forms: the HTTP status, the state in the reply,
        // and the code in the reply.
        QTest::newRow("HTTP 403") << Reply::httpStatus(403) << "" << HttpUtils::kLoginExpiredMessage << true;
        QTest::newRow("state 403") << Reply::authError() << "" << QStringLiteral("登录已失效，请重新登录") << true;
        QTest::newRow("code 403") << Reply::json(R"({"code":403})") << "" << HttpUtils::kLoginExpiredMessage << true;
    }

    void replies()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, fileId);
        QFETCH(QString, message);
        QFETCH(bool, authentication);
        m_fake.setReply("POST", kUploadPath, reply);
        // Must exist before the upload starts, as the spy counts only signals emitted after it is
        // connected.
        QSignalSpy expired(HttpUtils::authExpiredNotifier(), &AuthExpiredNotifier::authExpired);

        const UploadOutcome outcome = upload(input(writeFile(QStringLiteral("r.pdf"), "abc")));
        // Exactly one request, for failing replies too: an upload is not repeated on its own.
        QCOMPARE(m_fake.requestsTo(kUploadPath).size(), 1);
        if (fileId.isEmpty()) {
            QVERIFY(!outcome.attachment);
            QCOMPARE(outcome.message, message);
        } else {
            QVERIFY2(outcome.attachment, qPrintable(outcome.message));
            QCOMPARE(outcome.attachment->fileId, fileId);
            QCOMPARE(outcome.attachment->title, QStringLiteral("季度报告.PDF"));
            QCOMPARE(outcome.attachment->type, QStringLiteral("pdf"));
            QCOMPARE(outcome.attachment->size, qint64(3));
        }
        QCOMPARE(outcome.authentication, authentication);
        // Only a refused login ends the session.
        QCOMPARE(AuthManager::isLoggedIn(), !authentication);
        // The notifier fires once for a refused login and stays silent for every other failure.
        QCOMPARE(expired.count(), authentication ? 1 : 0);
    }

    // The limit covers the wait for the head; then the body may take its time.
    void headTimeout()
    {
        m_service->setUploadHeadTimeout(std::chrono::milliseconds(200));
        m_fake.setReply("POST", kUploadPath, Reply::hang());
        // Taken as a baseline, so only the connection dropped by this upload is counted.
        const int abortedBefore = m_fake.abortedConnections();
        const UploadOutcome timedOut = upload(input(writeFile(QStringLiteral("h.pdf"), "abc")));
        QVERIFY(!timedOut.attachment);
        QCOMPARE(timedOut.message, HttpUtils::kTimeoutMessage);
        // Polls, because the server may notice the closed connection only after the upload has
        // already returned.
        QTRY_COMPARE(m_fake.abortedConnections(), abortedBefore + 1);

        // Four chunks 600 ms apart: the body takes longer than the limit.
        m_service->setUploadHeadTimeout(std::chrono::milliseconds(1500));
        // Three gaps of 600 ms make at least 1800 ms, more than the 1500 ms limit, so a timer
        // still running during the body would produce the timeout message instead.
        m_fake.setReply("POST", kUploadPath, Reply::generated(200'000, true, 600));
        const UploadOutcome slow = upload(input(writeFile(QStringLiteral("h.pdf"), "abc")));
        // The body is read whole past the limit: it is simply not JSON.
        QCOMPARE(slow.message, QStringLiteral("附件上传响应格式错误"));
        QVERIFY(AuthManager::isLoggedIn());
    }

    void unreadableInputSendsNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty path") << QString();
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/dir/a.pdf");
    }

    void unreadableInputSendsNothing()
    {
        QFETCH(QString, path);
        // A successful reply is ready, so a failure can only come from the client before sending.
        m_fake.setReply("POST", kUploadPath, Reply::json(replyWithId(R"({"file_id":"1"})")));
        const UploadOutcome outcome = upload(input(path));
        QVERIFY(!outcome.attachment);
        QVERIFY(!outcome.authentication);
        QCOMPARE(outcome.message, QStringLiteral("未读取到附件内容"));
        // Counts requests to every path, not just the upload path.
        QCOMPARE(m_fake.requests().size(), 0);
    }

    void transportFailure()
    {
        // Starting a server and destroying it at the end of the inner scope yields a port that was
        // just released, so connecting to it should be refused. The changed host lasts until the
        // next init().
        quint16 closedPort = 0;
        {
            FakePlatform gone;
            QVERIFY(gone.start());
            closedPort = gone.port();
        }
        QVERIFY(HttpUtils::setApiHost(QStringLiteral("http://127.0.0.1:%1").arg(closedPort)));
        const UploadOutcome outcome = upload(input(writeFile(QStringLiteral("t.pdf"), "abc")));
        QVERIFY(!outcome.attachment);
        QCOMPARE(outcome.message, HttpUtils::kNetworkErrorMessage);
        // A network failure says nothing about the login, so the session must survive it.
        QVERIFY(AuthManager::isLoggedIn());
    }

    // The form carries the session: a redirect to another host is not followed.
    void redirectOffTheApiHostIsNotFollowed()
    {
        FakePlatform other;
        QVERIFY(other.start());
        // Accepts any method with a success reply, so a followed redirect would show up as an
        // attachment with the id "stolen".
        other.setReply("*", kUploadPath, Reply::json(replyWithId(R"({"file_id":"stolen"})")));
        m_fake.setReply("POST", kUploadPath,
                        Reply::redirect(other.baseUrl().toString().toUtf8() + kUploadPath.toUtf8(), 307));
        // Status 307 asks the client to repeat the same method and body, so following it would
        // hand the oauth fields and the file to the other host.
        const UploadOutcome outcome = upload(input(writeFile(QStringLiteral("d.pdf"), "abc")));
        QVERIFY(!outcome.attachment);
        QCOMPARE(outcome.message, HttpUtils::kNetworkErrorMessage);
        QCOMPARE(other.requests().size(), 0);
    }
};

// The test class is declared in a .cpp file with Q_OBJECT, so the generated .moc must be included
// after it. Qt Test finds the private slots through that meta-object and pairs each with the slot
// of the same name ending in _data.
TVR_TEST_GUILESS_MAIN(TstChatUpload)
#include "tst_chat_upload.moc"
