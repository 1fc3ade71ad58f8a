/*
 * Checks how the chat repository builds its requests and reads its replies, without a network in
 * all tests but the last. init() gives each test row a fresh repository whose service sends
 * through ScriptedReplies: a test queues bodies, runs an operation, then looks at the result and
 * at the recorded requests. Operations that may fail go through run(), which turns exceptions into
 * a ChatOutcome; valueOf() is for those expected to succeed. The table tests pick an operation by
 * name through operation(), whose fixed arguments reappear in the expected parameters.
 * overTheWire() builds its own repository on the real client and a local platform.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "data/repositories/default_chat_repository.h"
#include "fake_platform/fake_platform.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QtTest>

#include <functional>

using namespace tvr;

// Addresses inside raw JSON strings escape their slashes ("https:\/\/"): moc reads a
// "//" there as the start of a comment and loses the test class.

namespace {

// Answers every request at once with the next scripted body, read the way the
// API client reads a body (data or envelope, as the request asked), and keeps
// what was sent.
class ScriptedReplies
{
public:
    // Takes the request by value, so the coroutine owns its copy. A body that cannot be
    // interpreted becomes a failed HttpResult rather than an exception.
    QCoro::Task<HttpResult> answer(HttpRequest request)
    {
        m_sent.append(request);
        // With nothing queued, the answer is a state 0 reply. Tests that look only at what was
        // sent rely on this and ignore the failed outcome; tests that need success must call add()
        // first. Bodies are used in the order they were added.
        const QByteArray body = m_bodies.isEmpty() ? QByteArray("{\"state\":0}") : m_bodies.takeFirst();
        const auto outcome = HttpUtils::interpretBody(request.url, body, request.returnWhole);
        co_return outcome ? outcome->result : HttpResult::failure(HttpUtils::kBadFormatMessage);
    }

    void add(const QByteArray &body) { m_bodies.append(body); }
    // Refers to the live list, which grows with each request; it is valid as long as this object
    // is.
    const QList<HttpRequest> &sent() const { return m_sent; }

private:
    QList<QByteArray> m_bodies;
    QList<HttpRequest> m_sent;
};

// The default value means success, with an empty message. The authentication flag is only set
// together with the failed flag.
struct ChatOutcome
{
    bool failed = false;
    bool authentication = false;
    QString message;
};

// What a task ended with (waitFor never returns for a task that throws).
template<typename T>
QCoro::Task<ChatOutcome> outcomeOf(QCoro::Task<T> task)
{
    // The two handlers differ in the authentication flag, which is how a test tells an expired
    // login from another failure. An exception of a third type is not turned into an outcome.
    try {
        co_await std::move(task);
    } catch (const ChatAuthenticationException &error) {
        co_return ChatOutcome{true, true, error.message()};
    } catch (const ChatRepositoryException &error) {
        co_return ChatOutcome{true, false, error.message()};
    }
    co_return ChatOutcome{};
}

// Drops the task's value, so it also serves operations that return nothing. Use valueOf() where
// the value matters.
template<typename T>
ChatOutcome run(QCoro::Task<T> task)
{
    return QCoro::waitFor(outcomeOf(std::move(task)));
}

// Has no handler for exceptions, so use it only where the scripted reply makes the operation
// succeed; an expected failure belongs in run().
template<typename T>
T valueOf(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Malformed text makes parse() throw, so a typing error in a test's JSON shows at once.
Json chatJson(const char *text)
{
    return Json::parse(text);
}

using Operation = std::function<ChatOutcome(DefaultChatRepository &)>;

// Maps a row's operation name to a call with fixed arguments. An unknown name gives an empty
// function, and calling that throws std::bad_function_call, so a new name in a table needs a
// branch here. Changing an argument means changing the parameters expected in requests_data().
Operation operation(const QString &name)
{
    if (name == QLatin1String("configuration"))
        return [](DefaultChatRepository &r) { return run(r.fetchConfiguration()); };
    if (name == QLatin1String("agentOptions"))
        return [](DefaultChatRepository &r) { return run(r.fetchChatAgentOptions()); };
    if (name == QLatin1String("history"))
        return [](DefaultChatRepository &r) { return run(r.fetchHistory(42)); };
    if (name == QLatin1String("conversations"))
        return [](DefaultChatRepository &r) { return run(r.fetchConversations(QStringLiteral("年报"), 3)); };
    if (name == QLatin1String("delete"))
        return [](DefaultChatRepository &r) { return run(r.deleteConversation(42)); };
    // The blanks around the id are deliberate input: the request is expected to carry "q-9".
    if (name == QLatin1String("attachments"))
        return [](DefaultChatRepository &r) { return run(r.fetchGeneratedAttachments(QStringLiteral(" q-9 "))); };
    if (name == QLatin1String("like"))
        return [](DefaultChatRepository &r) { return run(r.likeAnswer(QStringLiteral("q-9"))); };
    // Two targets, so that the expected parameters also fix the order of the items.
    if (name == QLatin1String("share"))
        return [](DefaultChatRepository &r) {
            return run(r.createShareLink({ChatShareTarget{7, QStringLiteral("q-1")}, ChatShareTarget{8, QStringLiteral("q-2")}}));
        };
    return {};
}

} // namespace

class TstChatRepository : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    // Does not own the script. The sender function inside the service holds the shared pointer, so
    // this one is valid only while the repository, and with it the service, exists.
    ScriptedReplies *m_replies = nullptr;
    std::unique_ptr<DefaultChatRepository> m_repository;

    // Valid only between init() and cleanup(), when the pointer is set.
    DefaultChatRepository &repository() { return *m_repository; }

private slots:
    // Qt Test calls this before every test function and again for every data row, so queued
    // bodies, recorded requests and the sign-in never carry over.
    void init()
    {
        m_sandbox.reset();
        // The blanks around the stock code are there to be trimmed: the requests are expected to
        // carry "600519".
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), chatJson(R"({"stock_code":" 600519 "})"));
        // This id is expected as "global_agent_id" in the agent options request.
        QCoro::waitFor(AuthManager::updateAgentId(QStringLiteral("201")));
        auto replies = std::make_shared<ScriptedReplies>();
        m_replies = replies.get();
        // The lambda copies the shared pointer, which keeps the script alive after init() returns.
        // Passing a sender replaces the real API client, so nothing reaches the network.
        m_repository = std::make_unique<DefaultChatRepository>(std::make_shared<DefaultChatService>(
            [replies](HttpRequest request) { return replies->answer(std::move(request)); }));
    }

    // Destroys the repository first, then clears the pointer, which would otherwise refer to a
    // script that may be gone.
    void cleanup()
    {
        m_repository.reset();
        m_replies = nullptr;
    }

    // Every endpoint: its path, its exact parameters, whether the whole
    // envelope is asked for and whether the service's own client carries it.
    void requests_data()
    {
        // The operation, path and parameter columns are QString; Qt Test converts the plain
        // literals from UTF-8, which the Chinese keyword depends on.
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("params");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("ownClient");
        QTest::newRow("configuration") << "configuration" << "/chat_new/model_list" << "{}" << false << false;
        // Combines a fixed flag with two values from the sign-in that init() sets: the trimmed
        // stock code and the agent id.
        QTest::newRow("agent options") << "agentOptions" << "/home/agent_category_list"
                                       << R"({"is_skill":1,"stock_code":"600519","global_agent_id":"201"})" << true
                                       << true;
        // One request for page 1 with 100 entries; the operation passes nothing but the tid.
        QTest::newRow("history") << "history" << "/index_new/chat_list" << R"({"tid":42,"page":1,"page_size":100})"
                                 << false << false;
        // The page size of 20 is added by the repository or its service, as the operation passes
        // only the keywords and the page.
        QTest::newRow("conversations") << "conversations" << "/chat_new/module_list"
                                       << R"({"keywords":"年报","page":3,"page_size":20})" << false << false;
        QTest::newRow("delete") << "delete" << "/index_new/del_chat_record" << R"({"tid":42})" << true << false;
        QTest::newRow("attachments (trimmed id)") << "attachments" << "/api/v2/chat-record/attachments"
                                                  << R"({"id":"q-9"})" << true << false;
        QTest::newRow("like") << "like" << "/chat_api/like_motion" << R"({"id":"q-9","motion":1})" << true << false;
        // The items keep the order of the targets, each tid is paired with its own answer id, and
        // the stock code follows once for the whole request.
        QTest::newRow("share") << "share" << "/api/v2/ai/qa/share"
                               << R"({"items":[{"tid":7,"id":"q-1"},{"tid":8,"id":"q-2"}],"stock_code":"600519"})"
                               << true << true;
    }

    void requests()
    {
        QFETCH(QString, op);
        QFETCH(QString, path);
        QFETCH(QString, params);
        QFETCH(bool, whole);
        QFETCH(bool, ownClient);
        // The outcome is ignored: no body is queued, so the reply is a failure, but the request
        // has been recorded by then.
        operation(op)(repository());
        // Exactly one request per operation; a retry after the failed reply would show up here.
        QCOMPARE(m_replies->sent().size(), 1);
        const HttpRequest &sent = m_replies->sent().first();
        QCOMPARE(sent.url, path);
        QCOMPARE(sent.method, QStringLiteral("post"));
        // The expected text is parsed and dumped again, so its spacing does not matter while
        // everything else does. An extra or missing parameter fails, and so does a changed type
        // such as "42" in place of 42.
        QCOMPARE(QString::fromStdString(sent.params.dump()), QString::fromStdString(chatJson(params.toUtf8()).dump()));
        QCOMPARE(sent.returnWhole, whole);
        // A request without a client of its own leaves the choice to the API client; this checks
        // only whether one is set, not which.
        QCOMPARE(!sent.client.isNull(), ownClient);
    }

    // The stock code of agent options and share links comes from the profile:
    // the first key whose text is not blank.
    void profileStockCode_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("expected");
        // Both keys hold text here, and "stock_code" wins over "code".
        QTest::newRow("stock_code") << R"({"stock_code":"000001","code":"x"})" << "000001";
        // Two blanks count as no text, so the next key is used, and its value is trimmed to
        // "600036".
        QTest::newRow("blank falls through") << R"({"stock_code":"  ","stockCode":" 600036 "})" << "600036";
        // A null value is passed over just like a blank one.
        QTest::newRow("company keys") << R"({"stock_code":null,"company_stock_code":"300750"})" << "300750";
        QTest::newRow("camel company key") << R"({"companyStockCode":"002594"})" << "002594";
        // The number 601318 is accepted and sent as the text "601318".
        QTest::newRow("number under code") << R"({"code":601318})" << "601318";
        // Without a usable key, the request still carries the parameter, with an empty text.
        QTest::newRow("none") << R"({"name":"x"})" << "";
    }

    void profileStockCode()
    {
        QFETCH(QString, profile);
        QFETCH(QString, expected);
        // Replaces the profile that init() stored, so the row's own keys are the ones read.
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), chatJson(profile.toUtf8()));
        run(repository().fetchChatAgentOptions());
        run(repository().createShareLink({ChatShareTarget{1, QStringLiteral("a")}}));
        QCOMPARE(m_replies->sent().size(), 2);
        // The fallback "?" appears only when the parameter is absent, so the last row can tell an
        // empty stock code from a missing one.
        for (const HttpRequest &sent : m_replies->sent())
            QCOMPARE(QString::fromStdString(sent.params.value("stock_code", "?")), expected);
    }

    // The shared success rule: codes as numbers or numeric text, 1 or code 200
    // succeed, 403 is an expired login, everything else fails with the reply's
    // message or the operation's own text.
    void replyCodes_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("authentication");
        QTest::addColumn<QString>("message");
        QTest::newRow("like state 1") << "like" << QByteArray(R"({"state":1})") << false << false << "";
        // State is the text "1" and the data an empty list; neither stops the like from
        // succeeding.
        QTest::newRow("like state text 1") << "like" << QByteArray(R"({"state":"1","data":[]})") << false << false
                                           << "";
        QTest::newRow("like code 200") << "like" << QByteArray(R"({"code":200,"data":{"ok":1}})") << false << false
                                       << "";
        // The code is trimmed before it is read, so " 200 " counts as 200.
        QTest::newRow("like code text 200") << "like" << QByteArray(R"({"code":" 200 "})") << false << false << "";
        // With no message in the reply, the text is the operation's own; the delete, configuration
        // and share rows below expect different ones for the same body.
        QTest::newRow("like state 0 without message") << "like" << QByteArray(R"({"state":0})") << true << false
                                                      << "点赞失败";
        QTest::newRow("like state text 0") << "like" << QByteArray(R"({"state":"0","msg":"已点过"})") << true << false
                                           << "已点过";
        // State 2 fails like state 0: only 1 counts as success for a state.
        QTest::newRow("like state 2") << "like" << QByteArray(R"({"state":2,"msg":"稍后"})") << true << false
                                      << "稍后";
        // The API client itself turns a reply without a code into a failure.
        QTest::newRow("like no code") << "like" << QByteArray(R"({"data":{"x":1}})") << true << false
                                      << HttpUtils::kSystemErrorMessage;
        // A "msg" of blanks counts as missing, so the text under "message" is used instead.
        QTest::newRow("like blank msg, message") << "like" << QByteArray(R"({"state":0,"msg":" ","message":"备用"})")
                                                 << true << false << "备用";
        QTest::newRow("like 403") << "like" << QByteArray(R"({"state":403,"msg":"登录过期"})") << true << true
                                  << "登录过期";
        // The expired login is recognised even without a message; the text is then still the
        // operation's own.
        QTest::newRow("like code text 403") << "like" << QByteArray(R"({"code":"403"})") << true << true << "点赞失败";
        QTest::newRow("delete state 0") << "delete" << QByteArray(R"({"state":0})") << true << false
                                        << "删除历史对话失败";
        // Null data is no failure for an operation that returns nothing.
        QTest::newRow("delete state 1") << "delete" << QByteArray(R"({"state":1,"data":null})") << false << false
                                        << "";
        QTest::newRow("configuration state 0") << "configuration" << QByteArray(R"({"state":0})") << true << false
                                               << "模型配置加载失败";
        // The state says success, but a list cannot be read as a configuration, so the result is
        // the same failure as for state 0.
        QTest::newRow("configuration data not an object") << "configuration" << QByteArray(R"({"state":1,"data":[1]})")
                                                          << true << false << "模型配置加载失败";
        QTest::newRow("history state text 1") << "history" << QByteArray(R"({"state":"1","data":[]})") << false
                                              << false << "";
        // A refused history has the general text, while a history whose data is not a list has a
        // text about the format, as the rows below show.
        QTest::newRow("history state 0 without message") << "history" << QByteArray(R"({"state":0})") << true << false
                                                         << "请求失败";
        QTest::newRow("history state 2") << "history" << QByteArray(R"({"state":2})") << true << false << "请求失败";
        QTest::newRow("history 403") << "history" << QByteArray(R"({"code":403,"message":"过期"})") << true << true
                                     << "过期";
        QTest::newRow("history not a list") << "history" << QByteArray(R"({"state":1,"data":{"list":[]}})") << true
                                            << false << "对话历史响应格式错误";
        // Missing data is treated like data of the wrong kind, not like an empty history.
        QTest::newRow("history without data") << "history" << QByteArray(R"({"state":1})") << true << false
                                              << "对话历史响应格式错误";
        QTest::newRow("conversations not a list") << "conversations" << QByteArray(R"({"state":1,"data":"x"})") << true
                                                  << false << "历史对话响应格式错误";
        QTest::newRow("agent options not a list") << "agentOptions" << QByteArray(R"({"state":1,"data":{}})") << true
                                                  << false << "智能体列表响应格式错误";
        // The whole envelope is requested here, so the repository sees the text "0" together with
        // its message and must treat it as a failure.
        QTest::newRow("agent options state text 0") << "agentOptions" << QByteArray(R"({"state":"0","msg":"无权限"})")
                                                    << true << false << "无权限";
        QTest::newRow("attachments 403") << "attachments" << QByteArray(R"({"state":403})") << true << true
                                         << "请求失败";
        QTest::newRow("share state 0") << "share" << QByteArray(R"({"state":0})") << true << false
                                       << "分享链接生成失败";
        // State 1 alone is not enough for sharing: an address of blanks counts as none and gives
        // the operation's failure text.
        QTest::newRow("share without url") << "share" << QByteArray(R"({"state":1,"data":{"url":"  "}})") << true
                                           << false << "分享链接生成失败";
        QTest::newRow("share 403") << "share" << QByteArray(R"({"state":403,"msg":"请重新登录"})") << true << true
                                   << "请重新登录";
    }

    void replyCodes()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        QFETCH(bool, failed);
        QFETCH(bool, authentication);
        QFETCH(QString, message);
        // Queues exactly one body, which is the one the operation receives.
        m_replies->add(body);
        const ChatOutcome outcome = operation(op)(repository());
        QCOMPARE(outcome.failed, failed);
        QCOMPARE(outcome.authentication, authentication);
        // For success rows this compares with an empty text, so a message left over after success
        // would fail too.
        QCOMPARE(outcome.message, message);
    }

    void configuration()
    {
        // Mixes spellings on purpose: one key in camel case and one with an underscore. The text
        // "1" is expected to read as true.
        m_replies->add(R"({"state":1,"data":{"defaultModel":"m-1","default_plugin":"p-1","deepResearch":"1"}})");
        const ChatConfiguration configuration = valueOf(repository().fetchConfiguration());
        QCOMPARE(configuration.defaultModel, QStringLiteral("m-1"));
        QCOMPARE(configuration.defaultPlugin, QStringLiteral("p-1"));
        QVERIFY(configuration.deepResearch);
    }

    // Disabled options, options without an agent and options without any label
    // are not offered; non-objects are skipped; the order stays.
    void agentOptionsFiltered()
    {
        // Seven entries, of which three remain. Agent 0, the disabled 6, the label-less 7 and the
        // plain text "x" go. Agents 5 and 8 show that a missing "is_enabled" means enabled, 8 that
        // a textual id under "agentId" is read, and 9 that the text "1" enables.
        m_replies->add(R"({"state":1,"data":[
            {"agent_id":5,"name":"估值"},
            {"agent_id":0,"name":"无智能体"},
            {"agent_id":6,"name":"停用","is_enabled":0},
            {"agent_id":7,"name":" ","agent_title":"","sub_title":"  "},
            "x",
            {"agentId":"8","sub_title":" 副标题 "},
            {"agent_id":9,"agent_title":"研报","is_enabled":"1"}]})");
        const QList<ChatAgentOption> options = valueOf(repository().fetchChatAgentOptions());
        QList<qint64> agents;
        for (const ChatAgentOption &option : options)
            agents.append(option.agentId);
        QCOMPARE(agents, (QList<qint64>{5, 8, 9}));
        // With neither name nor title, the label falls back to the subtitle, without its blanks.
        QCOMPARE(options.at(1).label(), QStringLiteral("副标题"));
    }

    void history()
    {
        // The number 3 between the two objects is skipped without failing the whole history or
        // changing the order.
        m_replies->add(R"({"state":1,"data":[{"id":"q-1","question":"你好"},3,{"id":"q-2"}]})");
        const QList<ChatMessage> messages = valueOf(repository().fetchHistory(42));
        QCOMPARE(messages.size(), 2);
        // Compares with the model's own parser, so this test covers only how the list is read;
        // what a single message contains is left to ChatMessage::fromJson().
        QCOMPARE(messages.at(0), ChatMessage::fromJson(chatJson(R"({"id":"q-1","question":"你好"})")));
        QCOMPARE(messages.at(1), ChatMessage::fromJson(chatJson(R"({"id":"q-2"})")));
    }

    // Entries whose conversation id is absent or unreadable are dropped.
    void conversationsDropUnreadableIds()
    {
        // Two of five entries remain: 11, and the text "12" found under "id" instead of "tid". A
        // missing id, the unreadable "abc" and the negative -3 are dropped.
        m_replies->add(R"({"state":1,"data":[
            {"tid":11,"title":"一"},
            {"title":"无编号"},
            {"tid":"abc","title":"坏编号"},
            {"id":"12","title":"二"},
            {"tid":-3,"title":"负数"}]})");
        const QList<ChatConversationSummary> conversations = valueOf(repository().fetchConversations({}, 1));
        QCOMPARE(conversations.size(), 2);
        QCOMPARE(conversations.at(0).tid, qint64(11));
        QCOMPARE(conversations.at(1).tid, qint64(12));
        QCOMPARE(conversations.at(1).title, QStringLiteral("二"));
    }

    void generatedAttachments_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("one object") << QByteArray(R"({"state":1,"data":{"title":"a.pdf","url":"https:\/\/x/a.pdf"}})")
                                    << QStringList{"https://x/a.pdf"};
        // Only the second entry survives, with its address read from "file_url". A blank address,
        // a bare number and an entry with just a title give no attachment.
        QTest::newRow("list, blank urls dropped")
            << QByteArray(R"({"state":1,"data":[{"url":" "},{"file_url":"https:\/\/x/b.md"},7,{"title":"t"}]})")
            << QStringList{"https://x/b.md"};
        QTest::newRow("envelope without data is read as one entry without url")
            << QByteArray(R"({"state":1,"msg":"ok"})") << QStringList{};
        // Text in place of data gives an empty result rather than a failure, unlike the history
        // and conversation lists.
        QTest::newRow("data of another kind") << QByteArray(R"({"state":1,"data":"x"})") << QStringList{};
        QTest::newRow("null data") << QByteArray(R"({"state":1,"data":null})") << QStringList{};
    }

    void generatedAttachments()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, urls);
        // The column holds the expected addresses in order, so the final comparison covers number,
        // order and content together.
        m_replies->add(body);
        const QList<ChatGeneratedAttachment> attachments = valueOf(repository().fetchGeneratedAttachments(QStringLiteral("q-1")));
        QStringList got;
        for (const ChatGeneratedAttachment &attachment : attachments)
            got.append(attachment.url);
        QCOMPARE(got, urls);
    }

    void generatedAttachmentsOfBlankIdAskNothing()
    {
        // The id is blank once trimmed, so the result is empty and no request is recorded.
        QVERIFY(valueOf(repository().fetchGeneratedAttachments(QStringLiteral("  "))).isEmpty());
        QVERIFY(m_replies->sent().isEmpty());
    }

    void shareWithoutTargetsAsksNothing()
    {
        // The failure arises before anything is sent. Its text asks the user to choose
        // conversations and differs from the one for a refused share.
        const ChatOutcome outcome = run(repository().createShareLink(QList<ChatShareTarget>{}));
        QVERIFY(outcome.failed);
        QCOMPARE(outcome.message, QStringLiteral("请选择要分享的对话"));
        QVERIFY(m_replies->sent().isEmpty());
    }

    // The reply's message is kept for every share reply, failed ones included.
    void shareKeepsLastMessage()
    {
        const QList<ChatShareTarget> targets{ChatShareTarget{7, QStringLiteral("q-1")}};
        // Before the first share there is no message at all, which is not the same as an empty
        // one.
        QVERIFY(!repository().lastShareMessage().has_value());

        // Both the message and the address have blanks around them and are expected back trimmed.
        m_replies->add(R"({"state":1,"msg":" 已生成 ","data":{"url":" https:\/\/s/1 "}})");
        QCOMPARE(valueOf(repository().createShareLink(targets)), QStringLiteral("https://s/1"));
        QCOMPARE(repository().lastShareMessage(), std::optional<QString>(QStringLiteral("已生成")));

        // The share fails, yet its message is stored as well, this time taken from "message"
        // because there is no "msg".
        m_replies->add(R"({"state":0,"message":" 无权分享 "})");
        QCOMPARE(run(repository().createShareLink(targets)).message, QStringLiteral("无权分享"));
        QCOMPARE(repository().lastShareMessage(), std::optional<QString>(QStringLiteral("无权分享")));

        // The address stands beside the state, without a "data" object, and is still found. The
        // empty message clears the one kept from the previous share instead of leaving it in
        // place.
        m_replies->add(R"({"state":1,"msg":"","url":"https:\/\/s/2"})");
        QCOMPARE(valueOf(repository().createShareLink(targets)), QStringLiteral("https://s/2"));
        QVERIFY(!repository().lastShareMessage().has_value());
    }

    // Over the real API client against the fake platform: the service's own
    // client and the shared one both sign and send the request, and a history
    // reply comes back as its data.
    void overTheWire()
    {
        // Declared before the repository that talks to it, so it is destroyed after it. The
        // scripted repository from init() is not used here, but the sign-in from init() is.
        fake::FakePlatform platform;
        QVERIFY(platform.start());
        QVERIFY(HttpUtils::setApiHost(platform.baseUrl().toString()));
        // Replies are set per method and path, so they have to be in place before the calls below.
        platform.setReply("POST", DefaultChatService::kSharePath,
                          fake::Reply::json(R"({"state":1,"msg":"ok","data":{"url":"https:\/\/s\/9"}})"));
        // The state is textual on purpose, so the real client is seen to accept "1" and to hand on
        // only the list, which the repository asks for in place of the envelope.
        platform.setReply("POST", DefaultChatService::kChatListPath,
                          fake::Reply::json(R"({"state":"1","data":[{"id":"q-1"},{"id":"q-2"}]})"));
        // A service built without a sender uses the real API client and the host set above.
        DefaultChatRepository wired{std::make_shared<DefaultChatService>()};

        const QString link = valueOf(wired.createShareLink({ChatShareTarget{7, QStringLiteral("q-1")}}));
        QCOMPARE(link, QStringLiteral("https://s/9"));
        const QList<ChatMessage> messages = valueOf(wired.fetchHistory(5));
        QCOMPARE(messages.size(), 2);

        // Recorded in order of arrival: the share is entry 0 and the history entry 1, as each call
        // is waited for before the next.
        const QList<fake::RecordedRequest> sent = platform.requests();
        QCOMPARE(sent.size(), 2);
        const Json share = Json::parse(sent.at(0).body.toStdString());
        // A comparison of text, so the order of the keys counts: "tid" has to come before "id".
        QCOMPARE(QString::fromStdString(share.at("items").dump()), QStringLiteral(R"([{"tid":7,"id":"q-1"}])"));
        // The stock code and the token come from the sign-in in init(), which shows that the
        // client adds the session to what the repository sends.
        QCOMPARE(share.value("stock_code", ""), "600519");
        QCOMPARE(share.value("oauth_token", ""), "tk");
        // Only the presence of the signature is checked, not its value, here and for the history
        // request.
        QVERIFY(share.contains("sign"));
        const Json history = Json::parse(sent.at(1).body.toStdString());
        QCOMPARE(history.value("tid", 0), 5);
        QVERIFY(history.contains("sign"));
    }
};

TVR_TEST_GUILESS_MAIN(TstChatRepository)
#include "tst_chat_repository.moc"
