// The chat view model over the real repository and answer stream, against the
// in-process fake platform: what a cut connection leaves on the screen, framed
// by a Content-Length or chunked.

#include "common/app_user_agent.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/sse_event_parser.h"
#include "data/repositories/default_chat_repository.h"
#include "domain/models/chat_stream_event.h"
#include "fake_platform/fake_platform.h"
#include "state/session_profile.h"
#include "support/recorded_chat_answer.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "state/chat/chat_message_list_model.h"
#include "views_models/chat/chat_view_model.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace tvr;
using fake::FakePlatform;
using fake::Reply;
using fake::StreamEvent;

namespace {

const QString kAnswerPath = QStringLiteral("/chat_new/answer_v4");
const QString kStopped = QStringLiteral("已停止生成");

// An answer served in pieces (one server-sent event each), with what the
// view model holds after each: texts[k] once the first k pieces were applied.
struct ServedAnswer
{
    QList<StreamEvent> pieces;
    QList<qsizetype> ends; // where each piece is whole
    QStringList texts;
    qsizetype completeAt = -1; // where the piece with the end flag is whole
};

ServedAnswer servedAnswer(const QList<QByteArray> &pieces)
{
    ServedAnswer answer;
    answer.texts << QString();
    qsizetype size = 0;
    for (const QByteArray &piece : pieces) {
        answer.pieces.append({0, piece});
        size += piece.size();
        answer.ends << size;
        QString text = answer.texts.last();
        SseEventParser parser;
        for (const SseEvent &raw : parser.feed(piece).events) {
            const ChatStreamDecoding decoded = decodeChatStreamEvent(raw.event, raw.data);
            if (!decoded.event)
                continue;
            if (decoded.event->type == ChatStreamEventType::clear)
                text.clear();
            if (decoded.event->type != ChatStreamEventType::answer)
                continue;
            text += decoded.event->answer; // pieces, never the whole text so far
            if (decoded.event->isEnd && answer.completeAt < 0)
                answer.completeAt = size;
        }
        answer.texts << text;
    }
    return answer;
}

// The real repository, counting requests for generated attachments: an
// answer that completes asks for them, a cut one must not.
class CountingRepository final : public ChatRepository
{
public:
    DefaultChatRepository inner{std::make_shared<DefaultChatService>()};
    int attachmentRequests = 0;

    std::unique_ptr<ChatAnswerSession> startAnswer(const ChatAnswerRequest &request) override
    {
        return inner.startAnswer(request);
    }
    QCoro::Task<ChatConfiguration> fetchConfiguration() override { return inner.fetchConfiguration(); }
    QCoro::Task<QList<ChatAgentOption>> fetchChatAgentOptions() override { return inner.fetchChatAgentOptions(); }
    QCoro::Task<QList<ChatMessage>> fetchHistory(qint64 tid) override { return inner.fetchHistory(tid); }
    QCoro::Task<QList<ChatConversationSummary>> fetchConversations(QString keywords, int page) override
    {
        return inner.fetchConversations(std::move(keywords), page);
    }
    QCoro::Task<void> deleteConversation(qint64 tid) override { return inner.deleteConversation(tid); }
    QCoro::Task<QList<ChatGeneratedAttachment>> fetchGeneratedAttachments(QString questionId) override
    {
        ++attachmentRequests;
        return inner.fetchGeneratedAttachments(std::move(questionId));
    }
    QCoro::Task<void> likeAnswer(QString questionId) override { return inner.likeAnswer(std::move(questionId)); }
    QCoro::Task<QString> createShareLink(QList<ChatShareTarget> targets) override
    {
        return inner.createShareLink(std::move(targets));
    }
    QCoro::Task<ChatAttachment> uploadFile(ChatUploadInput input) override
    {
        return inner.uploadFile(std::move(input));
    }
    std::optional<QString> lastShareMessage() const override { return inner.lastShareMessage(); }
};

// Runs the event loop until the answer is over; quits on the change itself, so
// a run per byte offset stays fast.
bool waitUntilIdle(ChatSession &viewModel)
{
    if (!viewModel.isGenerating())
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&viewModel, &ChatSession::activityChanged, &loop, [&] {
        if (!viewModel.isGenerating())
            loop.quit();
    });
    limit.start(10000);
    loop.exec();
    return !viewModel.isGenerating();
}

} // namespace

class TstChatViewModelStream : public QObject
{
    Q_OBJECT

private:
    FakePlatform m_fake;
    test::SessionSandbox m_sandbox;
    SessionProfile m_profile;
    std::shared_ptr<CountingRepository> m_repository;

    // One answer cut after `cut` bytes. Before the end flag: exactly one
    // network error, the text of the whole pieces kept, the answer stopped,
    // nothing more asked. After it: completed, attachments asked once.
    void checkCut(const ServedAnswer &answer, qsizetype cut, bool announceLength)
    {
        Reply reply = Reply::stream(answer.pieces);
        reply.cutAfter = cut;
        reply.announceLength = announceLength;
        m_fake.setReply("POST", kAnswerPath, reply);

        ChatSession viewModel(m_repository, ChatSession::Options{{}, [this] { return m_profile.token(); }});
        QStringList errors;
        connect(&viewModel, &ChatSession::errorMessageChanged, &viewModel, [&] {
            if (!viewModel.errorMessage().value_or(QString()).isEmpty())
                errors << *viewModel.errorMessage();
        });
        const int asked = m_repository->attachmentRequests;
        QVERIFY(QCoro::waitFor(viewModel.send(QStringLiteral("云岭酿造前三季度业绩如何"), QStringLiteral("600519"))));
        const QByteArray where = (announceLength ? "length announced, cut after " : "chunked, cut after ")
            + QByteArray::number(cut) + " bytes";
        QVERIFY2(waitUntilIdle(viewModel), where.constData());

        const qsizetype whole = std::count_if(answer.ends.cbegin(), answer.ends.cend(),
                                              [cut](qsizetype end) { return end <= cut; });
        const QString received = answer.texts.at(whole);
        const ChatMessage &shown = viewModel.messages()->at(viewModel.messages()->count() - 1);
        const QByteArray seen = where + ": errors [" + errors.join(u',').toUtf8() + "], text \""
            + shown.content.toUtf8() + "\", attachment requests "
            + QByteArray::number(m_repository->attachmentRequests - asked);
        QVERIFY2(shown.isComplete && !shown.isLoading && !viewModel.isGenerating(), seen.constData());
        if (cut >= answer.completeAt) {
            QVERIFY2(errors.isEmpty() && shown.content == received, seen.constData());
            QVERIFY2(m_repository->attachmentRequests == asked + 1, seen.constData());
        } else {
            QVERIFY2(errors == QStringList{HttpUtils::kNetworkErrorMessage}, seen.constData());
            QVERIFY2(shown.content == (received.isEmpty() ? kStopped : received), seen.constData());
            QVERIFY2(m_repository->attachmentRequests == asked, seen.constData());
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_fake.start());
        m_sandbox.reset();
        AppUserAgent::setVersion(QStringLiteral("3.1.4"));
        HttpUtils::setAppVersion(QStringLiteral("8"));
        QVERIFY(HttpUtils::setApiHost(m_fake.baseUrl().toString()));
        AuthManager::setAuth(QStringLiteral("tok"), QStringLiteral("tok-secret"), Json::object());
        m_repository = std::make_shared<CountingRepository>();
    }

    // A reply is ended once: a stream closed after its final event while the
    // server cuts the connection must not be ended again by the cut.
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QNetworkReply.*must only be called once")));
    }

    void cutAtEveryByte_data()
    {
        QTest::addColumn<bool>("announceLength");
        QTest::newRow("content length") << true;
        // Qt 6.4 may finish a chunked body cut short for a whole one.
        QTest::newRow("chunked") << false;
    }

    // The recorded answer, about 1.5 KB, cut at every byte: inside events,
    // inside characters and between events.
    void cutAtEveryByte()
    {
        QFETCH(bool, announceLength);
        QList<QByteArray> pieces;
        for (const test::RecordedEvent &e : test::recordedAnswer())
            pieces << e.bytes;
        const ServedAnswer answer = servedAnswer(pieces);
        QVERIFY(answer.completeAt > 0);
        for (qsizetype cut = 0; cut <= answer.ends.last(); ++cut) {
            checkCut(answer, cut, announceLength);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // The long demo answer (headings, a table, code), chunked as the demo
    // serves it, cut at every event boundary and just inside every event.
    void cutDemoAnswerAtEveryEvent()
    {
        // The demo's answer route alone: the rest of the demo needs a GUI.
        QFile demo(qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/demo.json"));
        QVERIFY(demo.open(QIODevice::ReadOnly));
        const Json scenario = Json::parse(demo.readAll().toStdString());
        Json routes = Json::array();
        for (const Json &route : scenario.at("routes")) {
            if (route.value("path", "") == kAnswerPath.toStdString() && !route.contains("when"))
                routes.push_back(route);
        }
        QCOMPARE(routes.size(), size_t(1));
        QTemporaryDir dir;
        QFile answerOnly(dir.filePath(QStringLiteral("answer.json")));
        QVERIFY(answerOnly.open(QIODevice::WriteOnly));
        answerOnly.write(QByteArray::fromStdString(Json{{"routes", routes}}.dump()));
        answerOnly.close();
        QVERIFY(m_fake.loadScenario(answerOnly.fileName()));
        QNetworkAccessManager network;
        QNetworkRequest request(m_fake.baseUrl().resolved(QUrl(kAnswerPath)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        std::unique_ptr<QNetworkReply> fetched(network.post(request, R"({"question":"分红方案怎么沟通"})"));
        QSignalSpy finished(fetched.get(), &QNetworkReply::finished);
        QVERIFY(fetched->isFinished() || finished.wait(10000));
        QCOMPARE(fetched->error(), QNetworkReply::NoError);
        const QByteArray body = fetched->readAll();
        m_fake.clearReplies();

        QList<QByteArray> pieces;
        for (qsizetype from = 0, end; from < body.size(); from = end) {
            end = body.indexOf("\n\n", from);
            QVERIFY(end > from);
            end += 2;
            pieces << body.mid(from, end - from);
        }
        QVERIFY2(pieces.size() >= 20, QByteArray::number(pieces.size()).constData());
        const ServedAnswer answer = servedAnswer(pieces);
        QVERIFY(answer.completeAt > 0 && answer.completeAt < body.size());
        QVERIFY(answer.texts.last().contains(QStringLiteral("```python")));

        QList<qsizetype> cuts{0};
        for (const qsizetype end : answer.ends)
            cuts << end - 1 << end;
        for (const qsizetype cut : cuts) {
            checkCut(answer, cut, false);
            if (QTest::currentTestFailed())
                return;
        }
    }
};

TVR_TEST_GUILESS_MAIN(TstChatViewModelStream)
#include "tst_chat_view_model_stream.moc"
