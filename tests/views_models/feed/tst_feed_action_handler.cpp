/*
 * Tests how one feed item action is carried out: which endpoint call, callback or toast a JSON
 * action descriptor leads to. The descriptor is parsed into a context around a fixed card and
 * given to a handler built by a recorder, whose callbacks and request sender write into the
 * recorder's own lists; the test then compares those lists and the toasts shown. Refusal and
 * download tests go through the real services to a fake platform that is started once and shared,
 * with its recorded requests cleared before each test row. The last tests drive the confirmation
 * object directly, answering its requests by the id in its signal.
 */
#include "support/shown_toasts.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/toast_controller.h"
#include "data/repositories/feed_repository.h"
#include "data/scripted_requests.h"
#include "data/services/report_service.h"
#include "fake_platform/fake_platform.h"
#include "support/answering_save_dialog.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/feed/feed_action_confirmation.h"
#include "views_models/feed/feed_action_handler.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvr;
using tvr::test::shownToasts;
using tvr::test::toastText;

namespace {

// The data rows repeat this path inside their JSON text, so a change here has to be made there
// too.
const QString kActionPath = QStringLiteral("/api/v2/feed/actions/run");

// The expected values below depend on these fields: the fallback text ends in the title, and the
// inline report takes its id, title and stock code from the card when the action names none.
FeedItem actionCard()
{
    FeedItem item;
    item.feedItemId = QStringLiteral("card-1");
    item.title = QStringLiteral("年报点评");
    item.company.stockCode = QStringLiteral("600519");
    return item;
}

// A descriptor that yields no action does not stop the test here; a default action takes its
// place, and the mistake shows up later as a failed comparison.
FeedItemActionContext contextOf(const QString &descriptor)
{
    const std::optional<FeedItemAction> action = FeedItemAction::fromJson(Json::parse(descriptor.toStdString()));
    return {actionCard(), action.value_or(FeedItemAction{})};
}

// What one handler run did: the home screen's callbacks it reached and the
// endpoint calls it sent.
class Run
{
public:
    // Held by pointer so that a test can destroy the view in the middle of a run with reset().
    std::unique_ptr<QObject> view = std::make_unique<QObject>();
    // Callbacks in the order they were reached, so a comparison with the list checks both order
    // and number.
    QStringList calls;
    // Filled by the built-in sender alone; it stays empty when `request` replaces that sender.
    QList<HttpRequest> sent;
    // The whole response envelope, given to each request of the run.
    Json reply = Json{{"state", 1}};
    test::AnsweringSaveDialog saveDialog; // cancels unless given a path
    // Left empty, it stands for a handler that has nobody to ask. handler() copies it, so set it
    // before that call.
    FeedActionHandler::Confirm confirm;
    // Replaces the immediate replies (a test that hands replies out itself).
    HttpRequestFunction request;

    // The callbacks and the repository factory capture this object, and the handler keeps a
    // pointer to saveDialog, so the Run has to outlive the handler and stay where it is.
    FeedActionHandler handler()
    {
        FeedActionHandler::Dependencies dependencies;
        dependencies.reportRepository = std::make_shared<ReportRepository>(std::make_shared<ReportService>());
        dependencies.confirm = confirm;
        dependencies.saveDialog = &saveDialog;
        // The factory looks at `request` when the handler calls it, not when the handler is built.
        // The fallback coroutine never suspends, so it uses its captured pointer during the call
        // itself and the reply is ready on return.
        dependencies.feedRepository = [this] {
            HttpRequestFunction send = request ? request : [this](HttpRequest outgoing) -> QCoro::Task<HttpResult> {
                sent.append(outgoing);
                // A copy, because the envelope is moved into the result and a later request must
                // still find the reply whole.
                Json body = reply;
                co_return HttpResult::fromEnvelope(std::move(body));
            };
            return std::make_shared<FeedRepository>(std::make_shared<FeedService>(std::move(send)));
        };
        FeedActionHandler::Callbacks callbacks;
        // Records the display text too, which lets the rows check how the label and the card's
        // title are joined.
        callbacks.onFallback = [this](const FeedItemActionContext &context) {
            calls << QStringLiteral("fallback:") + context.displayText();
        };
        callbacks.onAskAi = [this](FeedItemActionContext) -> QCoro::Task<void> {
            calls << QStringLiteral("askAi");
            co_return;
        };
        callbacks.onOpenReport = [this](QObject *from, FeedItemActionContext) -> QCoro::Task<void> {
            // Comparing the pointer checks that the handler passes on the view it was given; with
            // another one the recorded word differs and the row fails.
            calls << (from == view.get() ? QStringLiteral("report") : QStringLiteral("report from another view"));
            co_return;
        };
        callbacks.onOpenKnowledge = [this](QObject *from, FeedItemActionContext) -> QCoro::Task<void> {
            calls << (from == view.get() ? QStringLiteral("knowledge") : QStringLiteral("knowledge from another view"));
            co_return;
        };
        return FeedActionHandler(std::move(dependencies), std::move(callbacks));
    }

    void handle(const FeedItemActionContext &context)
    {
        // The handler is a local that the coroutine may still use, so waitFor runs the event loop
        // until the work has ended, before the handler goes out of scope.
        FeedActionHandler running = handler();
        QCoro::waitFor(running.handle(view.get(), context));
    }
};

} // namespace

// A repository over the platform's own service, as the app services make one.
std::shared_ptr<FeedRepository> actionHandlerPlatformFeeds()
{
    // Each call makes a new service. It sends to the API host, which initTestCase() points at the
    // fake platform, so these requests show up in m_platform.requests().
    return std::make_shared<FeedRepository>(std::make_shared<FeedService>());
}

class TstFeedActionHandler : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    // One server for the whole class; replies are set by the tests that need them.
    fake::FakePlatform m_platform;
    // Takes the downloaded files and is removed together with the test object.
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The platform has to be running before its base URL is used as the API host. When a check
        // fails here, Qt Test does not run the test functions.
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
    }

    // Qt Test calls this before each data row, not just each function, so toasts and requests left
    // by one row are not counted in the next.
    void init()
    {
        m_sandbox.reset();
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), Json::object());
        ToastController::instance().reset();
        m_platform.clearRequests();
    }

    // Which path an action takes, with immediate endpoint replies.
    void paths_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("sentTo"); // empty: nothing sent
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("shown");

        // The reply for rows whose outcome does not depend on what the server says.
        const QString ok = R"({"state":1})";
        const QStringList none;
        // The endpoint has blanks around it, while paths() expects exactly kActionPath as the URL,
        // so the blanks must be gone by the time it is sent.
        QTest::newRow("endpoint: label + 已提交")
            << R"({"key":"follow","label":"关注","endpoint":" /api/v2/feed/actions/run ","method":"POST","ext":{"a":1}})"
            << ok << kActionPath << none << QStringList{toastText(ToastController::Success, "关注已提交")};
        // The ext would be enough to open the knowledge source, yet no callback is expected: the
        // endpoint is looked at before the target.
        QTest::newRow("endpoint wins over the knowledge target")
            << R"({"label":"收藏资料","target":"knowledge_detail","endpoint":"/api/v2/feed/actions/run","method":"POST","ext":{"kb_id":"k","type":3}})"
            << ok << kActionPath << none << QStringList{toastText(ToastController::Success, "收藏资料已提交")};
        // Written with other letter case and with blanks, so recognising this endpoint must depend
        // on neither. Nothing is sent and the AI callback runs straight away.
        QTest::newRow("knowledge-by-source AI endpoint is not called")
            << R"({"key":"ask_ai","label":"问AI","endpoint":" /Agent_Output/Get_Knowledge_By_Source ","method":"POST"})"
            << ok << "" << QStringList{"askAi"} << none;
        QTest::newRow("other AI endpoint is called first")
            << R"({"key":"ask_ai","label":"问AI","endpoint":"/api/v2/feed/actions/run","method":"POST"})" << ok
            << kActionPath << QStringList{"askAi"} << none;
        // The same action as the row above with state 0: the callback is reached after a
        // successful call and not after a failed one.
        QTest::newRow("failed AI endpoint: server msg, no AI")
            << R"({"key":"ask_ai","label":"问AI","endpoint":"/api/v2/feed/actions/run","method":"POST"})"
            << R"({"state":0,"msg":"额度不足"})" << kActionPath << none
            << QStringList{toastText(ToastController::Error, "额度不足")};
        // Two blanks count as no message; otherwise the user would get an empty toast.
        QTest::newRow("failure with blank msg: default text")
            << R"({"label":"关注","endpoint":"/api/v2/feed/actions/run","method":"POST"})"
            << R"({"state":0,"msg":"  "})" << kActionPath << none
            << QStringList{toastText(ToastController::Error, "操作执行失败")};
        // The method is a single blank, which is treated like a missing one: an error is shown
        // before anything is sent.
        QTest::newRow("endpoint without method: incomplete")
            << R"({"label":"关注","endpoint":"/api/v2/feed/actions/run","method":" "})" << ok << "" << none
            << QStringList{toastText(ToastController::Error, "操作请求参数不完整")};
        // The endpoint's reply supplies the link, then the save dialog, which has no path set,
        // cancels. That is why the toast is about cancelling although the call succeeded.
        QTest::newRow("download with endpoint: link from it, no 已提交")
            << R"({"key":"download","label":"下载","endpoint":"/api/v2/feed/actions/run","method":"POST","ext":{"report_id":"r-1"}})"
            << R"({"state":1,"data":{"download_url":"https://files.example/r.pdf"}})" << kActionPath << none
            << QStringList{toastText(ToastController::Info, "已取消下载")};
        // An html_id does not stand in for report_id, and the gap is noticed before the endpoint
        // is called.
        QTest::newRow("download without id")
            << R"({"key":"download","label":"下载","endpoint":"/api/v2/feed/actions/run","method":"POST","ext":{"html_id":"h"}})"
            << ok << "" << none << QStringList{toastText(ToastController::Warning, "当前报告缺少下载标识")};
        // The label and the kind both point to AI, but the report target decides, and it does not
        // accept this kind.
        QTest::newRow("report of kind ai: refused, no AI")
            << R"({"label":"问AI","kind":"ai","target":"report_preview","ext":{"report_id":"r-1"}})" << ok << ""
            << none << QStringList{toastText(ToastController::Warning, "暂不支持该操作方式")};
        QTest::newRow("report of kind navigate with blanks")
            << R"({"label":"查看","kind":" navigate ","target":"report","ext":{"report_id":"r-1"}})" << ok << ""
            << QStringList{"report"} << none;
        // HTML carried in the action is enough to open a report, with no report id needed.
        QTest::newRow("report with only verify_html")
            << R"({"label":"查看","target":"view_report","ext":{"verify_html":"<p>v</p>"}})" << ok << ""
            << QStringList{"report"} << none;
        QTest::newRow("report without id or html")
            << R"({"label":"查看","target":"report","ext":{"title":"x"}})" << ok << "" << none
            << QStringList{toastText(ToastController::Warning, "当前报告缺少详情标识")};
        QTest::newRow("knowledge source")
            << R"({"label":"资料","target":" knowledge_detail ","ext":{"kb_id":"k","type":3}})" << ok << ""
            << QStringList{"knowledge"} << none;
        // An id alone is not enough here; the row above differs by also having a type, and it
        // opens.
        QTest::newRow("knowledge without file type")
            << R"({"label":"资料","target":"knowledge_detail","ext":{"id":"k"}})" << ok << "" << none
            << QStringList{toastText(ToastController::Warning, "当前资料缺少详情标识")};
        // With no key, no kind and an empty target, the label is all that leads to the AI
        // callback.
        QTest::newRow("AI without endpoint") << R"({"label":"问AI","target":""})" << ok << "" << QStringList{"askAi"}
                                             << none;
        // The label 分享 and the card's title 年报点评 are joined by " · ".
        QTest::newRow("fallback with the display text")
            << R"({"key":"share","label":"分享","target":"share"})" << ok << ""
            << QStringList{QStringLiteral("fallback:分享 · 年报点评")} << none;
        // A disabled action ends in silence: no request, no callback and no toast, even with a
        // complete endpoint.
        QTest::newRow("disabled") << R"({"label":"关注","enabled":false,"endpoint":"/api/v2/feed/actions/run","method":"POST"})"
                                  << ok << "" << none << none;
    }

    void paths()
    {
        QFETCH(QString, action);
        QFETCH(QString, reply);
        QFETCH(QString, sentTo);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, shown);
        Run run;
        run.reply = Json::parse(reply.toStdString());
        // Kept in a variable because the sent parameters are compared with its ext further down.
        const FeedItemActionContext context = contextOf(action);
        run.handle(context);
        QCOMPARE(run.calls, calls);
        QCOMPARE(shownToasts(), shown);
        // Exactly one request where a path is expected, so a repeated call fails as well.
        QCOMPARE(run.sent.size(), sentTo.isEmpty() ? 0 : 1);
        if (!sentTo.isEmpty()) {
            QCOMPARE(run.sent.first().url, sentTo);
            QCOMPARE(run.sent.first().method.toUpper(), QStringLiteral("POST"));
            // The action's ext has to arrive as the request parameters unchanged.
            QCOMPARE(run.sent.first().params, context.action.ext);
        }
        // The report repository is built on the real service, not on the recorder, so a request it
        // made would turn up here instead of in `sent`.
        QVERIFY(m_platform.requests().isEmpty());
    }

    void confirmation_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("withConfirm");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("viewClosesDuringDialog");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("executed");
        // The answer would be yes, but a disabled action must be dropped before anyone is asked.
        QTest::newRow("disabled: no dialog") << false << true << true << false << 0 << false;
        QTest::newRow("declined") << true << true << false << false << 1 << false;
        QTest::newRow("accepted") << true << true << true << false << 1 << true;
        // The answer is yes here too; the lost view alone has to stop the action.
        QTest::newRow("view closed while asking") << true << true << true << true << 1 << false;
        // An action that needs confirming is not executed when there is no way to confirm it.
        QTest::newRow("nobody to ask") << true << false << true << false << 0 << false;
    }

    void confirmation()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, withConfirm);
        QFETCH(bool, answer);
        QFETCH(bool, viewClosesDuringDialog);
        QFETCH(int, asked);
        QFETCH(bool, executed);
        Run run;
        QStringList labels;
        if (withConfirm) {
            // Captures the test's locals by reference, which holds because the test waits for the
            // handler before they go. The number of labels is the number of times the user was
            // asked.
            run.confirm = [&](QString label) -> QCoro::Task<bool> {
                labels << label;
                // Destroys the view while the handler is waiting for the answer, so the pointer it
                // was given is no longer valid when it resumes.
                if (viewClosesDuringDialog)
                    run.view.reset();
                co_return answer;
            };
        }
        FeedItemActionContext context =
            contextOf(R"({"label":"删除","confirm":true,"endpoint":"/api/v2/feed/actions/run","method":"POST"})");
        context.action.enabled = enabled;
        // Built after run.confirm is set, since handler() copies the function at this point.
        FeedActionHandler handler = run.handler();
        QCoro::waitFor(handler.handle(run.view.get(), context));
        QCOMPARE(labels.size(), asked);
        if (asked)
            QCOMPARE(labels.first(), QStringLiteral("删除"));
        QCOMPARE(run.sent.size(), executed ? 1 : 0);
        // An action that was not executed leaves no toast either, not even for a declined
        // question.
        QCOMPARE(shownToasts(), executed ? QStringList{toastText(ToastController::Success, "删除已提交")} : QStringList{});
    }

    // A view that goes while the endpoint call waits takes no toast and no AI pane.
    void viewGoneWhileEndpointWaits_data()
    {
        // The two command rows cover the success and the error toast; the AI row covers the
        // callback that follows a successful call.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reply");
        QTest::newRow("command succeeds") << R"({"label":"关注","endpoint":"/api/v2/feed/actions/run","method":"POST"})"
                                          << R"({"state":1})";
        QTest::newRow("command fails") << R"({"label":"关注","endpoint":"/api/v2/feed/actions/run","method":"POST"})"
                                       << R"({"state":0,"msg":"失败"})";
        QTest::newRow("AI action succeeds")
            << R"({"key":"ask_ai","label":"问AI","endpoint":"/api/v2/feed/actions/run","method":"POST"})"
            << R"({"state":1})";
    }

    void viewGoneWhileEndpointWaits()
    {
        QFETCH(QString, action);
        QFETCH(QString, reply);
        testing::ScriptedRequests scripted;
        Run run;
        // Replaces the immediate sender, so the request stays open until the test replies and the
        // view can be destroyed in between.
        run.request = scripted.function();
        FeedActionHandler handler = run.handler();
        QCoro::Task<void> handling = handler.handle(run.view.get(), contextOf(action));
        // The handler runs up to its endpoint call inside handle(), so the request is already
        // there without any turn of the event loop.
        QCOMPARE(scripted.count(), 1);
        QCOMPARE(scripted.last().path, kActionPath);
        // Has to come before the reply: the handler then resumes with its view gone.
        run.view.reset();
        scripted.replyLast(Json::parse(reply.toStdString()));
        QCoro::waitFor(std::move(handling));
        // Shows that the reply did arrive. Without this check, the two empty lists below would
        // also pass if the handler had never resumed.
        QCOMPARE(scripted.delivered(), 1);
        QVERIFY(run.calls.isEmpty());
        QVERIFY(shownToasts().isEmpty());
    }

    // An endpoint the client refuses reaches the user as an error and is never sent.
    void refusedEndpoint_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("message");
        QTest::newRow("other host") << "https://elsewhere.example/act" << "POST" << HttpUtils::kInvalidEndpointMessage;
        // Starts with a slash like a path, but a URL of this form names another host.
        QTest::newRow("protocol-relative") << "//elsewhere.example/act" << "POST" << HttpUtils::kInvalidEndpointMessage;
        QTest::newRow("dot-dot") << "/api/../act" << "POST" << HttpUtils::kInvalidEndpointMessage;
        // The path is a valid one, so the method alone is the reason for the refusal.
        QTest::newRow("DELETE") << "/api/v2/feed/actions/run" << "DELETE" << HttpUtils::kUnsupportedMethodMessage;
    }

    void refusedEndpoint()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, method);
        QFETCH(QString, message);
        // If the DELETE row were sent as a POST after all, it would get a success from here and
        // the toast would differ.
        m_platform.setReply("POST", kActionPath, fake::Reply::json(R"({"state":1})"));
        FeedItemActionContext context = contextOf(R"({"label":"关注"})");
        // Set on the parsed action directly, so the same short descriptor serves each row.
        context.action.endpoint = endpoint;
        context.action.method = method;
        QObject view;
        // The platform's own service.
        FeedActionHandler handler({std::make_shared<ReportRepository>(std::make_shared<ReportService>()), {}, nullptr, actionHandlerPlatformFeeds}, {});
        QCoro::waitFor(handler.handle(&view, context));
        QCOMPARE(shownToasts(), QStringList{toastText(ToastController::Error, message)});
        // The error must come from the client itself, before anything reaches the network.
        QVERIFY(m_platform.requests().isEmpty());
    }

    // A download action saves the file from the link its endpoint names, or
    // from the report's own download link when it has no endpoint.
    void realDownload_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("linkPath");
        QTest::newRow("link from the action's endpoint") << kActionPath << kActionPath;
        // An empty endpoint makes the handler ask the report service's own download path for the
        // link.
        QTest::newRow("link from the report") << "" << ReportService::kDownloadPath;
    }

    void realDownload()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, linkPath);
        // Built while running because the link must lead back to the platform's current address.
        // The title in it is expected later as the suggested file name.
        const QByteArray link = "{\"state\":1,\"data\":{\"download_url\":\"" + m_platform.baseUrl().toString().toUtf8()
            + "/files/r.pdf\",\"title\":\"点评.pdf\"}}";
        m_platform.setReply("POST", linkPath, fake::Reply::json(link));
        // The body only has to come through byte for byte, non-ASCII text included; it need not be
        // a real PDF.
        m_platform.setReply("GET", "/files/r.pdf", fake::Reply::json("%PDF-1.7 点评"));
        // "Download" with a report target downloads: downloading is tested first.
        FeedItemActionContext context = contextOf(R"({"key":"Download","label":"下载","target":"report","method":"POST","ext":{"report_id":"r-7"}})");
        context.action.endpoint = endpoint;
        // The row's name becomes the file name, so the second row cannot pass by reading the file
        // the first one saved.
        const QString target = m_dir.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
        test::AnsweringSaveDialog dialog;
        // With a path set, the dialog accepts instead of cancelling.
        dialog.answer = target;
        QObject view;
        FeedActionHandler handler({std::make_shared<ReportRepository>(std::make_shared<ReportService>()), {}, &dialog, actionHandlerPlatformFeeds}, {});
        QCoro::waitFor(handler.handle(&view, context));
        QCOMPARE(shownToasts(), QStringList{toastText(ToastController::Success, QStringLiteral("已保存到 ") + target)});
        QCOMPARE(dialog.suggestedName, QStringLiteral("点评.pdf"));
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("%PDF-1.7 点评"));
        const auto linkRequests = m_platform.requestsTo(linkPath);
        // One request for the link is enough; asking twice fails.
        QCOMPARE(linkRequests.size(), 1);
        // Compares raw text, so it also depends on the body being written without a blank after
        // the colon.
        QVERIFY(linkRequests.first().body.contains("\"report_id\":\"r-7\""));
        // The source this row does not use: the action's path when the endpoint is empty, the
        // report's download path otherwise. It must not be asked as well.
        const QString other = endpoint.isEmpty() ? kActionPath : ReportService::kDownloadPath;
        QVERIFY(m_platform.requestsTo(other).isEmpty());
    }

    void inlineReport_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("agentId");
        QTest::addColumn<QString>("stockCode");
        QTest::addColumn<QString>("html");
        // The HTML loses its outer blanks, and a missing agent id becomes 0.
        QTest::newRow("only verify_html: the card's id and company")
            << R"({"verify_html":" <p>v</p> "})" << true << "card-1" << 0 << "600519" << "<p>v</p>";
        // Values in ext win over the card's. The numeric id 7 becomes the text "7" and goes before
        // output_record_id, while the text "12" becomes the number 12.
        QTest::newRow("blank verify_html falls to html; ids from ext")
            << R"({"verify_html":" ","html":"<p>h</p>","id":7,"output_record_id":"o-1","agent_id":"12","stock_code":"000001"})"
            << true << "7" << 12 << "000001" << "<p>h</p>";
        // Without an id, output_record_id is used before the card's own id. "abc" gives agent 0
        // rather than losing the report, and the stock code falls back to the card's.
        QTest::newRow("output record id; agent not a number")
            << R"({"html":"<p>h</p>","output_record_id":"o-9","agent_id":"abc"})" << true << "o-9" << 0 << "600519"
            << "<p>h</p>";
        // Without HTML there is no report to show inline, even though an id is given. The
        // remaining columns are not compared.
        QTest::newRow("no html") << R"({"id":"1","verify_html":"  "})" << false << "" << 0 << "" << "";
    }

    void inlineReport()
    {
        QFETCH(QString, ext);
        QFETCH(bool, present);
        QFETCH(QString, id);
        QFETCH(int, agentId);
        QFETCH(QString, stockCode);
        QFETCH(QString, html);
        FeedItemActionContext context = contextOf(R"({"label":"查看","target":"report"})");
        context.action.ext = Json::parse(ext.toStdString());
        const std::optional<ReportDetail> detail = inlineReportDetailFromActionContext(context);
        QCOMPARE(detail.has_value(), present);
        // Reading *detail without a value would be undefined, so the test ends here for the row
        // that expects none.
        if (!present)
            return;
        // The whole detail is compared, so fields not set here are expected to keep their
        // defaults.
        ReportDetail expected;
        expected.id = id;
        expected.title = QStringLiteral("年报点评");
        expected.agentId = agentId;
        expected.stockCode = stockCode;
        expected.textType = ReportDetail::Html;
        expected.html = html;
        QCOMPARE(*detail, expected);
    }

    // The confirmation asks with the title and text of the label and hands
    // back the answer to its own request only.
    void confirmationAsksAndAnswers_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("declined") << false;
    }

    void confirmationAsksAndAnswers()
    {
        QFETCH(bool, accepted);
        FeedActionConfirmation confirmation;
        QSignalSpy requested(&confirmation, &FeedActionConfirmation::confirmRequested);
        // The function returned by confirmFunction() is a temporary that is gone after this
        // statement, while the question it started is still open.
        QCoro::Task<bool> asking = FeedActionConfirmation::confirmFunction(&confirmation)(QStringLiteral("删除"));
        // The signal is sent during the call itself. Its arguments are the request id, the title
        // and the text, in that order.
        QCOMPARE(requested.size(), 1);
        const int id = requested.first().at(0).toInt();
        QCOMPARE(requested.first().at(1).toString(), QStringLiteral("确认删除"));
        QCOMPARE(requested.first().at(2).toString(), QStringLiteral("确定要执行“删除”吗？"));
        // Gives the opposite answer under a foreign id; if the id were ignored, the result would
        // be the wrong way round.
        confirmation.answer(id + 1, !accepted); // not this request's answer
        confirmation.answer(id, accepted);
        confirmation.answer(id, !accepted); // a second answer changes nothing
        // Runs the event loop while it waits, as the coroutine may resume only after answer() has
        // returned.
        QTRY_VERIFY(asking.isReady());
        QCOMPARE(QCoro::waitFor(std::move(asking)), accepted);
    }

    // The dialog's title asks once, whether or not the label says "确认" itself.
    void confirmationTitle_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("title");
        // The prefix 确认 is put before a label that does not have it.
        QTest::newRow("plain verb") << QStringLiteral("升级至董秘") << QStringLiteral("确认升级至董秘");
        QTest::newRow("label starts with 确认") << QStringLiteral("确认已处置") << QStringLiteral("确认已处置");
        // The label is nothing but the prefix, which must not be doubled to 确认确认.
        QTest::newRow("label is 确认") << QStringLiteral("确认") << QStringLiteral("确认");
    }
    void confirmationTitle()
    {
        QFETCH(QString, label);
        QFETCH(QString, title);
        FeedActionConfirmation confirmation;
        QSignalSpy requested(&confirmation, &FeedActionConfirmation::confirmRequested);
        QCoro::Task<bool> asking = confirmation.confirm(label);
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.first().at(1).toString(), title);
        // The text quotes the label as it is, even where the title got no extra prefix.
        QCOMPARE(requested.first().at(2).toString(), QStringLiteral("确定要执行“%1”吗？").arg(label));
        // Ends the open question before the confirmation object goes out of scope.
        confirmation.answer(requested.first().at(0).toInt(), false);
        QVERIFY(!QCoro::waitFor(std::move(asking)));
    }

    // One question is open at a time: asking a second one settles the first with no.
    void newerRequestAnswersOlderNo()
    {
        FeedActionConfirmation confirmation;
        QSignalSpy requested(&confirmation, &FeedActionConfirmation::confirmRequested);
        QCoro::Task<bool> first = confirmation.confirm(QStringLiteral("删除"));
        QCoro::Task<bool> second = confirmation.confirm(QStringLiteral("归档"));
        QCOMPARE(requested.size(), 2);
        // No answer has been given yet, so the first can be ready only because the second was
        // asked.
        QTRY_VERIFY(first.isReady());
        QVERIFY(!QCoro::waitFor(std::move(first)));
        // The first has already ended with no; its late yes must not disturb the second, which is
        // still open.
        confirmation.answer(requested.first().at(0).toInt(), true); // too late for the first
        confirmation.answer(requested.last().at(0).toInt(), true);
        QTRY_VERIFY(second.isReady());
        QVERIFY(QCoro::waitFor(std::move(second)));
    }

    void endOfConfirmationAnswersNo()
    {
        // On the heap so that it can be destroyed while a question is open.
        auto confirmation = std::make_unique<FeedActionConfirmation>();
        QSignalSpy requested(confirmation.get(), &FeedActionConfirmation::confirmRequested);
        // Kept in a variable because it is called again after the object it was made from is gone.
        const FeedActionHandler::Confirm confirm = FeedActionConfirmation::confirmFunction(confirmation.get());
        QCoro::Task<bool> asking = confirm(QStringLiteral("删除"));
        QCOMPARE(requested.size(), 1);
        // Destroying the object must settle the open question with no; otherwise the handler
        // waiting for it would never resume.
        confirmation.reset();
        QTRY_VERIFY(asking.isReady());
        QVERIFY(!QCoro::waitFor(std::move(asking)));
        QVERIFY(!QCoro::waitFor(confirm(QStringLiteral("删除")))); // asks nobody once gone
    }

    void withoutDialogAnswersNo()
    {
        FeedActionConfirmation confirmation;
        // Registered before the call because Qt Test matches messages that come afterwards, and
        // fails the test if this one does not. Unlike the tests above, nothing is connected to
        // confirmRequested, so the question ends with no at once instead of waiting for an answer
        // that cannot come.
        QTest::ignoreMessage(QtWarningMsg, "[FeedActionConfirmation] no dialog in this window");
        QVERIFY(!QCoro::waitFor(confirmation.confirm(QStringLiteral("删除"))));
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is declared in a source
// file, and it has to follow the class.
TVR_TEST_MAIN(TstFeedActionHandler)
#include "tst_feed_action_handler.moc"
