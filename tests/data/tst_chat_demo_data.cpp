/*
 * Runs the demo scenario on one local platform that initTestCase() starts, makes the API host and
 * loads with demo.json, so each test depends on that step. Repository calls are coroutines that
 * report failure by throwing; must() and failureOf() turn the outcome into a plain value or text
 * that a test can check. The answer stream, the upload and the named files go round the
 * repository: fetch() sends bare network requests, and readStream() parses and decodes the bytes
 * that come back. The tests share the platform and its state, and Qt Test runs the slots in the
 * order they are declared.
 */
#include "common/app_exception.h"
#include "common/http_utils.h"
#include "common/sse_event_parser.h"
#include "data/repositories/default_chat_repository.h"
#include "domain/models/chat_stream_event.h"
#include "fake_platform/fake_platform.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

// The demo's chat data, read through the real chat repository against the
// fake platform: a demo reply the chat screens could not read, or one that
// lacks what they show (thinking, citations, files of every kind, paging,
// search, the answer stream's event kinds), fails here.

namespace {

// The question that the demo answers with cumulative texts and a restart.
const QString kDraftQuestion = QStringLiteral("帮我起草年度业绩说明会的开场致辞");
// Must equal the page_size that the repository sends with a conversation request, because the
// paging test expects page one to be exactly full.
constexpr int kPageSize = 20;

// The directory comes from the environment of the test run. With the variable unset the path is
// just "/demo.json", at the file system root.
QString scenario(const char *name)
{
    return qEnvironmentVariable("TVR_SCENARIOS_DIR") + QLatin1Char('/') + QLatin1String(name);
}

// Catches inside the coroutine, so the task given to QCoro::waitFor() ends normally even when the
// repository throws. Only AppException becomes a failure text; another exception type still leaves
// the coroutine. The failure pointer must stay valid until the task has finished.
template<typename T>
QCoro::Task<std::optional<T>> valueOrFailure(QCoro::Task<T> task, QString *failure)
{
    try {
        T value = co_await std::move(task);
        co_return value;
    } catch (const AppException &error) {
        *failure = error.message();
    }
    co_return std::nullopt;
}

// The task's value; a failure fails the test (with a default value returned).
template<typename T>
T must(QCoro::Task<T> task)
{
    // Lives on this stack frame, which is enough because waitFor() returns only once the coroutine
    // that writes to it is done.
    QString failure;
    std::optional<T> value = QCoro::waitFor(valueOrFailure(std::move(task), &failure));
    if (!value) {
        // qFail() records the failure but does not leave the calling test, so the caller goes on
        // with a default value. That is why T must be default constructible, and why later checks
        // may run on empty data. The reported location is this line, not the caller's.
        QTest::qFail(qPrintable(QStringLiteral("unexpected failure: ") + failure), __FILE__, __LINE__);
        return T{};
    }
    return std::move(*value);
}

// The counterpart of must() for tasks without a value, since there is no std::optional<void>. An
// empty text stands for success, so callers compare the result with QString().
QCoro::Task<QString> failureOf(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const AppException &error) {
        co_return error.message();
    }
    co_return QString();
}

// Status 0 with an empty body is what a timeout leaves, and also what a reply without any HTTP
// status gives.
struct Fetched
{
    int status = 0;
    QByteArray body;
};

// A whole reply, read without the client's signing: what the server sends.
Fetched fetch(QNetworkAccessManager *network, const QNetworkRequest &request, const QByteArray &postBody, bool post)
{
    // Owns the reply, which would otherwise stay with the network manager until that is destroyed.
    // The spy is declared after it and so goes first. The body argument is ignored for a GET.
    std::unique_ptr<QNetworkReply> reply(post ? network->post(request, postBody) : network->get(request));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // The isFinished() test comes first because a spy cannot see a signal sent before it was
    // created and would then wait the full ten seconds.
    if (!reply->isFinished() && !finished.wait(10000))
        return {};
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

// One answer stream as it arrived: the raw bytes and the events the chat reads.
struct DemoStream
{
    // Kept next to the parsed events because keep-alive comments produce no event and can be found
    // only here.
    QByteArray bytes;
    // Holds each parsed event before decoding, with its optional id. It can be longer than the
    // decoded list, since decoding may yield no event.
    std::vector<SseEvent> raw;
    QList<ChatStreamEvent> events;
    // Gathers HTTP, parse and decode errors alike, so a test needs just one comparison with an
    // empty list.
    QStringList errors;

    int count(ChatStreamEventType type) const
    {
        return int(std::count_if(events.begin(), events.end(), [type](const ChatStreamEvent &e) { return e.type == type; }));
    }
};

QString kindName(ChatGeneratedAttachmentKind kind)
{
    // There is no default label, which lets the compiler warn when an enumerator is added without
    // a name here. The return after the switch serves values outside the enumeration.
    switch (kind) {
    case ChatGeneratedAttachmentKind::url: return QStringLiteral("url");
    case ChatGeneratedAttachmentKind::text: return QStringLiteral("text");
    case ChatGeneratedAttachmentKind::pdf: return QStringLiteral("pdf");
    case ChatGeneratedAttachmentKind::html: return QStringLiteral("html");
    case ChatGeneratedAttachmentKind::markdown: return QStringLiteral("markdown");
    case ChatGeneratedAttachmentKind::audio: return QStringLiteral("audio");
    case ChatGeneratedAttachmentKind::video: return QStringLiteral("video");
    case ChatGeneratedAttachmentKind::word: return QStringLiteral("word");
    case ChatGeneratedAttachmentKind::excel: return QStringLiteral("excel");
    case ChatGeneratedAttachmentKind::unknown: return QStringLiteral("unknown");
    }
    return {};
}

// "/files/a.pdf" is relative, while "//host/a.pdf" is not: two slashes name another host and keep
// only the scheme. An empty address is not relative either.
bool isRelative(const QString &url)
{
    return url.startsWith(QLatin1Char('/')) && !url.startsWith(QStringLiteral("//"));
}

// The highest N of the "[citation:N]" markers in a text; 0 when there are none.
int highestCitationMarker(const QString &text)
{
    // Static, so the pattern is compiled once. The captured digits are compared as numbers:
    // "[citation:2]" and "[citation:10]" give 10, where a text comparison would give 2.
    static const QRegularExpression marker(QStringLiteral("\\[citation:(\\d+)\\]"));
    int highest = 0;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        highest = std::max(highest, it.next().captured(1).toInt());
    return highest;
}

} // namespace

class TstChatDemoData : public QObject
{
    Q_OBJECT

private:
    // Declared first and therefore destroyed last, after the platform, the service, the repository
    // and the network manager.
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    // Shared with the repository, so that skills() can read the unfiltered reply through the same
    // service. It has to be declared before the repository, whose initializer uses it.
    std::shared_ptr<DefaultChatService> m_service = std::make_shared<DefaultChatService>();
    DefaultChatRepository m_repository{m_service};
    QNetworkAccessManager m_network;

    QList<ChatConversationSummary> allConversations()
    {
        QList<ChatConversationSummary> all;
        // Stops at the first empty page; the limit of five ends the loop even if pages never run
        // out. With one full page and one partial page, the third read ends it.
        for (int page = 1; page <= 5; ++page) {
            const QList<ChatConversationSummary> read = must(m_repository.fetchConversations(QString(), page));
            if (read.isEmpty())
                break;
            all.append(read);
        }
        return all;
    }

    // An address the demo names, on the fake platform: relative ones against
    // its origin (as the client resolves them); other sites are left out.
    std::optional<QUrl> onPlatform(const QString &url) const
    {
        // "/a.pdf" takes over the platform's scheme, host and port, while a complete address stays
        // as it is. The port is compared too, because another local server could share the host
        // name.
        const QUrl resolved = m_platform.baseUrl().resolved(QUrl(url));
        if (resolved.host() != m_platform.baseUrl().host() || resolved.port() != m_platform.baseUrl().port())
            return std::nullopt;
        return resolved;
    }

    // A failing check returns from this helper only, not from the test that called it, so callers
    // looping over many addresses keep calling. Addresses on other sites pass without a request.
    void verifyServed(const QString &url)
    {
        const std::optional<QUrl> address = onPlatform(url);
        // After a failure the test's event loop no longer waits: one report is enough.
        if (!address || QTest::currentTestFailed())
            return;
        const Fetched fetched = fetch(&m_network, QNetworkRequest(*address), {}, false);
        QVERIFY2(fetched.status == 200 && !fetched.body.isEmpty(), qPrintable(QStringLiteral("%1: HTTP %2").arg(url).arg(fetched.status)));
    }

    // Posts the question and waits for the complete body before parsing, so events are seen in
    // order but not as they arrive. Errors are returned in the result rather than failing the test
    // here.
    DemoStream readStream(const QString &question)
    {
        QNetworkRequest request(m_platform.baseUrl().resolved(QUrl(QStringLiteral("/chat_new/answer_v4"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader("Accept", "text/event-stream");
        // The request carries tid -1; streams() then expects the first event to announce a tid of
        // 0 or more.
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("tid"), -1},
                                                          {QStringLiteral("question"), question},
                                                          {QStringLiteral("mode"), QStringLiteral("chat")}})
                                    .toJson(QJsonDocument::Compact);
        const Fetched fetched = fetch(&m_network, request, body, true);
        DemoStream stream;
        // A timeout ends up here as "HTTP 0". The event list stays empty in that case, so callers
        // have to check the errors or the list before they take its first event.
        if (fetched.status != 200) {
            stream.errors.append(QStringLiteral("HTTP %1").arg(fetched.status));
            return stream;
        }
        stream.bytes = fetched.body;
        SseEventParser parser;
        SseParseOutput out = parser.feed(fetched.body);
        if (out.error)
            stream.errors.append(*out.error);
        for (SseEvent &event : out.events)
            stream.raw.push_back(std::move(event));
        // Has to follow the last feed(): only at the end of the input can the parser tell an
        // unfinished event from one whose remainder is still to come.
        if (!parser.finish())
            stream.errors.append(QStringLiteral("the body ends inside an event"));
        // Error and event are looked at separately. An event that decodes to neither adds nothing
        // here but remains in the raw list.
        for (const SseEvent &event : stream.raw) {
            const ChatStreamDecoding decoded = decodeChatStreamEvent(event.event, event.data);
            if (decoded.error)
                stream.errors.append(*decoded.error);
            if (decoded.event)
                stream.events.append(*decoded.event);
        }
        return stream;
    }

private slots:
    // The order matters: the base address is read from the started platform. If a check fails
    // here, Qt Test skips the test functions instead of running them without data.
    void initTestCase()
    {
        m_sandbox.reset();
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
        QVERIFY(m_platform.loadScenario(scenario("demo.json")));
    }

    void configuration()
    {
        const ChatConfiguration configuration = must(m_repository.fetchConfiguration());
        QVERIFY(!configuration.defaultModel.isEmpty());
        QVERIFY(!configuration.defaultPlugin.isEmpty());
    }

    // Five skills are offered: the disabled one and the one without an agent
    // are in the reply but dropped.
    void skills()
    {
        // Asks the service directly, below the repository's filter, so that the raw entries can be
        // counted. The pointer stays null unless the reply is an object with "data", so a reply of
        // another shape fails the next check instead of throwing in at().
        const HttpResult reply = QCoro::waitFor(m_service->fetchChatAgentOptions());
        const Json *data = reply.value().is_object() && reply.value().contains("data") ? &reply.value().at("data") : nullptr;
        QVERIFY(data && data->is_array());
        QCOMPARE(int(data->size()), 7);

        const QList<ChatAgentOption> options = must(m_repository.fetchChatAgentOptions());
        QCOMPARE(options.size(), 5);
        QSet<int> agents;
        int needingFiles = 0;
        int withoutQuestion = 0;
        for (const ChatAgentOption &option : options) {
            QVERIFY(!option.label().isEmpty());
            QVERIFY(!option.subTitle.isEmpty());
            agents.insert(option.agentId);
            needingFiles += option.needFile ? 1 : 0;
            withoutQuestion += option.needQuestion ? 0 : 1;
        }
        // The set drops duplicates, so five here means that no two offered skills share an agent.
        QCOMPARE(agents.size(), 5);
        QCOMPARE(needingFiles, 1);
        QCOMPARE(withoutQuestion, 1);
    }

    void conversationPages()
    {
        const QList<ChatConversationSummary> first = must(m_repository.fetchConversations(QString(), 1));
        QCOMPARE(first.size(), kPageSize);
        const QList<ChatConversationSummary> second = must(m_repository.fetchConversations(QString(), 2));
        // With 20 entries on page one, this allows 25 to 39 conversations in all. The upper bound
        // keeps page two partial, so the empty page three is the natural end of the list.
        QVERIFY(second.size() >= 5 && second.size() < kPageSize);
        QVERIFY(must(m_repository.fetchConversations(QString(), 3)).isEmpty());

        QSet<qint64> tids;
        QSet<ChatMode> modes;
        // Empty only for the first summary, which has nothing before it to compare with. Equal
        // times are accepted.
        std::optional<QDateTime> previous;
        for (const ChatConversationSummary &summary : first + second) {
            tids.insert(summary.tid);
            modes.insert(summary.mode);
            QVERIFY(!summary.title.isEmpty());
            QVERIFY(summary.time.has_value());
            // Newest first, across the page boundary too.
            if (previous)
                QVERIFY2(*summary.time <= *previous, qPrintable(summary.title));
            previous = summary.time;
        }
        // A conversation listed on both pages would make the set smaller than the two lists
        // together.
        QCOMPARE(tids.size(), first.size() + second.size());
        QCOMPARE(modes.size(), 2);
    }

    void search_data()
    {
        QTest::addColumn<QString>("keywords");
        QTest::newRow("dividends") << QStringLiteral("分红");
        QTest::newRow("results briefing") << QStringLiteral("业绩说明会");
        QTest::newRow("buyback") << QStringLiteral("回购");
    }

    // The hits must be a real subset: at least two, fewer than all conversations, each with the
    // keyword in its title and a tid known from the full list. The empty second page shows that
    // paging applies to search results as well.
    void search()
    {
        QFETCH(QString, keywords);
        QSet<qint64> known;
        for (const ChatConversationSummary &summary : allConversations())
            known.insert(summary.tid);

        const QList<ChatConversationSummary> found = must(m_repository.fetchConversations(keywords, 1));
        QVERIFY(found.size() >= 2);
        QVERIFY(found.size() < known.size());
        for (const ChatConversationSummary &summary : found) {
            QVERIFY2(summary.title.contains(keywords), qPrintable(summary.title));
            QVERIFY2(known.contains(summary.tid), qPrintable(summary.title));
        }
        QVERIFY(must(m_repository.fetchConversations(keywords, 2)).isEmpty());
    }

    // Catches a search that ignores its keywords, since that would return the ordinary first page.
    void unknownKeywordsFindNothing()
    {
        QVERIFY(must(m_repository.fetchConversations(QStringLiteral("可转债赎回"), 1)).isEmpty());
    }

    // Every listed conversation opens; together the histories show every
    // piece the conversation screen draws, and every file they name is served.
    void histories()
    {
        // The sets and counters below add up over all conversations and are checked after the
        // loop, so no single conversation has to contain every feature.
        QSet<QString> kinds;
        QSet<ChatReferenceSourceKind> referenceKinds;
        int thinking = 0, citations = 0, uploads = 0, relative = 0, liked = 0, multiTurn = 0;
        QString answers;
        QStringList urls;
        for (const ChatConversationSummary &summary : allConversations()) {
            const QList<ChatMessage> messages = must(m_repository.fetchHistory(summary.tid));
            QVERIFY2(messages.size() >= 2, qPrintable(summary.title));
            QCOMPARE(messages.first().role, ChatMessageRole::user);
            int questions = 0;
            for (const ChatMessage &message : messages) {
                QCOMPARE(message.conversationId, summary.tid);
                QVERIFY(message.questionId.has_value());
                QVERIFY(message.time.has_value());
                QVERIFY(message.isComplete);
                // User messages end with the continue below; the checks after it therefore apply
                // to answers only.
                if (message.role == ChatMessageRole::user) {
                    ++questions;
                    uploads += int(message.attachments.size());
                    for (const ChatAttachment &attachment : message.attachments) {
                        QVERIFY(!attachment.fileId.isEmpty());
                        urls.append(attachment.url);
                    }
                    for (const ChatReferenceItem &reference : message.referenceItems)
                        referenceKinds.insert(reference.sourceKind);
                    continue;
                }
                QVERIFY2(!message.content.isEmpty(), qPrintable(summary.title));
                // Joined into one text so that the Markdown check after the loop can be met by
                // different answers.
                answers += message.content;
                liked += message.isLiked ? 1 : 0;
                for (const ChatMessageSegment &segment : message.responseSegments)
                    thinking += segment.type == ChatMessageSegmentType::thinking ? 1 : 0;
                citations += int(message.citations.size());
                // Markers count from 1 into the citation list: with three citations,
                // "[citation:3]" is fine and "[citation:4]" fails. An answer without markers gives
                // 0 and passes.
                QVERIFY(highestCitationMarker(message.content) <= message.citations.size());
                for (const ChatCitation &citation : message.citations) {
                    QVERIFY(!citation.title.isEmpty());
                    urls.append(citation.url);
                }
                for (const ChatGeneratedAttachment &attachment : message.generatedAttachments) {
                    QVERIFY(!attachment.title.isEmpty());
                    // Collected by name so that a missing kind can be printed in the failure
                    // message. Of the names in kindName(), "video" is the one the check below does
                    // not ask for.
                    kinds.insert(kindName(attachment.kind));
                    relative += isRelative(attachment.url) ? 1 : 0;
                    urls.append(attachment.url);
                }
            }
            multiTurn += questions > 1 ? 1 : 0;
        }
        QVERIFY(thinking >= 2);
        QVERIFY(citations >= 3);
        QVERIFY(uploads >= 2);
        QVERIFY(relative >= 1);
        QVERIFY(liked >= 1);
        QVERIFY(multiTurn >= 1);
        // An exact match of sets: both sources have to occur, and a reference from any other
        // source fails.
        QCOMPARE(referenceKinds, (QSet<ChatReferenceSourceKind>{ChatReferenceSourceKind::homeFeed,
                                                                 ChatReferenceSourceKind::workbench}));
        // pptx has no kind of its own: it is the "unknown" file.
        for (const char *kind : {"word", "pdf", "excel", "markdown", "unknown", "html", "text", "audio", "url"})
            QVERIFY2(kinds.contains(QLatin1String(kind)), kind);
        // The leading newline ties a heading or list marker to the start of a line, so "## " in
        // the middle of a sentence does not count.
        for (const char *markdown : {"\n## ", "\n1. ", "\n- ", "|---", "```"})
            QVERIFY2(answers.contains(QLatin1String(markdown)), markdown);
        // Requests files only after all histories have been read, covering uploads, citations and
        // generated files in one pass.
        for (const QString &url : urls)
            verifyServed(url);
    }

    void streams_data()
    {
        // The flag tells how answer events build the text: as pieces to append, or as the whole
        // text so far, which replaces the previous one.
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("cumulative");
        QTest::newRow("pieces") << QStringLiteral("2026年度分红方案的沟通要点有哪些？") << false;
        QTest::newRow("cumulative with a restart") << kDraftQuestion << true;
    }

    void streams()
    {
        QFETCH(QString, question);
        QFETCH(bool, cumulative);
        const DemoStream stream = readStream(question);
        // Comes first because a failed request leaves no events, and first() below needs at least
        // one.
        QCOMPARE(stream.errors, QStringList());

        QCOMPARE(stream.events.first().type, ChatStreamEventType::conversationReady);
        QVERIFY(stream.events.first().tid >= 0);
        QVERIFY(stream.events.first().questionId.has_value());
        QCOMPARE(stream.count(ChatStreamEventType::conversationReady), 1);
        QVERIFY(stream.count(ChatStreamEventType::action) >= 1);
        QVERIFY(stream.count(ChatStreamEventType::answer) >= 5);
        QCOMPARE(stream.events.last().type, ChatStreamEventType::end);

        QString previousAction;
        QString text;
        for (const ChatStreamEvent &event : stream.events) {
            if (event.type == ChatStreamEventType::action) {
                // Thinking grows: each action text continues the previous one.
                QVERIFY(event.action.startsWith(previousAction));
                previousAction = event.action;
            } else if (event.type == ChatStreamEventType::clear) {
                // After a clear, the next cumulative answer may start afresh, because every text
                // starts with an empty one. The sequence "a", "ab", clear, "x" passes; without the
                // clear, "x" would fail the prefix check.
                text.clear();
            } else if (event.type == ChatStreamEventType::answer) {
                QVERIFY(event.questionId == stream.events.first().questionId);
                if (cumulative) {
                    QVERIFY2(event.answer.startsWith(text), qPrintable(event.answer));
                    text = event.answer;
                } else {
                    text += event.answer;
                }
            }
        }

        // In the cumulative stream no event carries the end flag, so the closing end event alone
        // marks completion. The text checked here is what was built after the last clear.
        if (cumulative) {
            QCOMPARE(stream.count(ChatStreamEventType::clear), 1);
            for (const ChatStreamEvent &event : stream.events)
                QVERIFY(!event.isEnd);
            QVERIFY(text.contains(QStringLiteral("谢谢")));
            return;
        }

        QCOMPARE(stream.count(ChatStreamEventType::clear), 0);
        QCOMPARE(stream.count(ChatStreamEventType::action), 2);
        QList<ChatStreamEvent> answers;
        for (const ChatStreamEvent &event : stream.events) {
            if (event.type == ChatStreamEventType::answer)
                answers.append(event);
        }
        // Leaves out the last answer, the one event that must carry the end flag.
        for (qsizetype i = 0; i + 1 < answers.size(); ++i)
            QVERIFY(!answers.at(i).isEnd);
        const ChatStreamEvent &last = answers.last();
        QVERIFY(last.isEnd);
        // Citations arrive with the final answer, whereas their markers are spread over the joined
        // pieces; the highest marker must reach the third and last citation.
        QCOMPARE(last.citations.size(), 3);
        QCOMPARE(highestCitationMarker(text), 3);
        // Unlike in histories(), the heading needs no newline before it, so it may open the
        // answer.
        for (const char *markdown : {"## ", "\n1. ", "\n- ", "|---", "```"})
            QVERIFY2(text.contains(QLatin1String(markdown)), markdown);
        // Counts UTF-8 bytes, not characters. A Chinese character usually takes three bytes, so
        // 1200 bytes are about 400 of them.
        QVERIFY(text.toUtf8().size() >= 1200);
        QVERIFY(std::any_of(stream.raw.begin(), stream.raw.end(), [](const SseEvent &e) { return e.id.has_value(); }));
        // A line that begins with a colon is a comment in an event stream and yields no event,
        // hence the search in the raw bytes.
        QVERIFY(stream.bytes.contains("\n: keep-alive\n"));
    }

    // The files the demo stream's answer produced, found by the question id
    // that the stream itself announced.
    void streamGeneratedAttachments()
    {
        const DemoStream stream = readStream(QStringLiteral("分红"));
        QVERIFY(!stream.events.isEmpty());
        const std::optional<QString> questionId = stream.events.first().questionId;
        QVERIFY(questionId.has_value());
        const QList<ChatGeneratedAttachment> attachments = must(m_repository.fetchGeneratedAttachments(*questionId));
        QVERIFY(attachments.size() >= 2);
        bool relative = false;
        for (const ChatGeneratedAttachment &attachment : attachments) {
            relative = relative || isRelative(attachment.url);
            verifyServed(attachment.url);
        }
        QVERIFY(relative);
        // An unknown id has to give an empty list; a thrown failure would be reported by must().
        QVERIFY(must(m_repository.fetchGeneratedAttachments(QStringLiteral("q-unknown"))).isEmpty());
    }

    // Shares, likes and then deletes the newest conversation. The delete stands last because the
    // other two calls refer to an answer of that conversation, and the slot stands after the tests
    // that list and open conversations.
    void actions()
    {
        const QList<ChatConversationSummary> first = must(m_repository.fetchConversations(QString(), 1));
        QVERIFY(!first.isEmpty());
        const QList<ChatMessage> messages = must(m_repository.fetchHistory(first.first().tid));
        QVERIFY(!messages.isEmpty());
        const QString questionId = messages.last().questionId.value_or(QString());

        const QString link = must(m_repository.createShareLink({ChatShareTarget{first.first().tid, questionId}}));
        QVERIFY(link.startsWith(m_platform.baseUrl().toString() + QLatin1Char('/')));
        QVERIFY(m_repository.lastShareMessage().has_value());
        verifyServed(link);

        QCOMPARE(QCoro::waitFor(failureOf(m_repository.likeAnswer(questionId))), QString());
        QCOMPARE(QCoro::waitFor(failureOf(m_repository.deleteConversation(first.first().tid))), QString());
    }

    // The upload reply as the upload reads it: success, a file id and the
    // address of the stored file.
    void upload()
    {
        // Sends a form field without a file, as only the shape of the reply is under test here.
        QNetworkRequest request(m_platform.baseUrl().resolved(QUrl(QStringLiteral("/home/upload_knowledge"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        const Fetched fetched = fetch(&m_network, request, "upload_type=1", true);
        QCOMPARE(fetched.status, 200);
        // A body that is not JSON gives an empty object, so the state reads as 0 and the next
        // check fails.
        const QJsonObject reply = QJsonDocument::fromJson(fetched.body).object();
        QCOMPARE(reply.value(QStringLiteral("state")).toInt(), 1);
        const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
        QVERIFY(!data.value(QStringLiteral("file_id")).toString().isEmpty());
        const QString url = data.value(QStringLiteral("url")).toString();
        // Needed before verifyServed(), which silently accepts an address on another site.
        QVERIFY(onPlatform(url).has_value());
        verifyServed(url);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it, as
// done below.
TVR_TEST_MAIN(TstChatDemoData)
#include "tst_chat_demo_data.moc"
