/*
 * Drives a ChatSession, and the ChatViewModel on top of it, against a scripted repository while
 * the test plays the server's part. A typical test builds a ChatFixture, sends a question, pushes
 * stream events through f.session(), then reads the message list, the error text and the calls the
 * repository recorded. Scripted replies such as fallback, fail and holdNext have to be set before
 * the call that uses them, and a question has to be sent before stream events can follow. The
 * tests that build AppServices instead reset the shared sandbox first.
 */
#include "app/app_services.h"
#include "common/auth_manager.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/chat/chat_view_model_fixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using namespace tvr::testing;

namespace {

// Flattens the segments in list order so that one comparison covers their order, kind and text: a
// thinking segment "a" followed by an answer segment "b" gives "thinking:a|answer:b". No segments
// give an empty string. Nothing is escaped, so keep "|" and ":" out of the texts compared through
// it.
QString segmentsText(const ChatMessage &message)
{
    QStringList parts;
    for (const ChatMessageSegment &segment : message.responseSegments)
        parts << chatMessageSegmentTypeName(segment.type) + u':' + segment.content;
    return parts.join(u'|');
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data fills the table for
// its namesake, which then runs once per row. The sandbox is a single object for all slots, while
// the fixtures are locals, so every row starts with a new conversation.
class TstChatViewModel : public QObject
{
    Q_OBJECT

    test::SessionSandbox m_sandbox;

private slots:
    // The first two rows pin the limit from both sides: 5000 is accepted and 5001 refused. QString
    // counts UTF-16 units, and the character used takes one unit, so the length equals the number
    // of characters. The last two rows show that empty text is an error unless the selected skill
    // works without a question.
    void questionChecks_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("skillWithoutQuestion");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("error");
        QTest::newRow("5000 characters") << QString(5000, u'问') << false << true << QString();
        QTest::newRow("5001 characters") << QString(5001, u'问') << false << false << ChatSession::kQuestionTooLong;
        QTest::newRow("blank without a skill") << QStringLiteral("   ") << false << false << ChatSession::kEmptyQuestion;
        QTest::newRow("empty with a skill that needs none") << QString() << true << true << QString();
    }

    // A refused question must leave no trace: no request, no message and no running answer. An
    // accepted one adds two rows at once, the question and a loading answer that the stream fills
    // later.
    void questionChecks()
    {
        QFETCH(QString, question);
        QFETCH(bool, skillWithoutQuestion);
        QFETCH(bool, sent);
        QFETCH(QString, error);
        ChatFixture f;
        // The options have to be in place before initialize(), which loads them; selecting key 7
        // can only match a loaded option. The false passed here is what makes
        // selectedChatAgentNeedsQuestion() report false once the skill is selected.
        f.repository->agentOptions.fallback = {skill(7, QStringLiteral("写作"), false)};
        f.initialize();
        if (skillWithoutQuestion)
            f.chat().selectChatAgent(QStringLiteral("7"));
        // Without a selected skill a question is required, so the expected value is the plain
        // opposite of the flag.
        QCOMPARE(f.chat().selectedChatAgentNeedsQuestion(), !skillWithoutQuestion);

        QCOMPARE(f.send(question), sent);
        QCOMPARE(f.chat().errorMessageOrEmpty(), error);
        QCOMPARE(f.repository->requests.size(), sent ? 1 : 0);
        QCOMPARE(f.messages().count(), sent ? 2 : 0);
        QCOMPARE(f.chat().isGenerating(), sent);
        if (sent) {
            const ChatMessage &asked = f.messages().at(0);
            QCOMPARE(asked.role, ChatMessageRole::user);
            QCOMPARE(asked.content, question.trimmed());
            QCOMPARE(f.last().isLoading, true);
            // The answer keeps the trimmed question as well, next to the copy in the question row.
            QCOMPARE(f.last().question, question.trimmed());
            // The answer takes its id right after the question's.
            QVERIFY(asked.id.startsWith(QStringLiteral("question-1700000000000000-")));
            QVERIFY(f.last().id.startsWith(QStringLiteral("answer-1700000000000000-")));
            // section(u'-', 2) takes what follows the second dash, so an id ending in "-4" gives 4
            // and the answer's id must then end in "-5". Both ids carry the same time stamp, which
            // leaves the counter to tell messages made at the same moment apart.
            QCOMPARE(asked.id.section(u'-', 2).toInt() + 1, f.last().id.section(u'-', 2).toInt());
        }
    }

    // A screen shown while an answer already streams must not swap the
    // answer for the stored history of its conversation.
    void initializeKeepsAStreamingAnswer()
    {
        ChatFixture f;
        QVERIFY(f.send(QStringLiteral("问题")));
        f.session().send(answerEvent(QStringLiteral("回答的开头"), 5, QStringLiteral("q1")));
        QVERIFY(f.chat().isGenerating());
        // The stream has already named conversation 5, so there is a stored history that could be
        // asked for. The empty historyTids shows that it is not even requested, and the two rows
        // and the partial text stay as they were.
        f.initialize();
        QVERIFY(f.repository->historyTids.isEmpty());
        QCOMPARE(f.messages().count(), 2);
        QCOMPARE(f.last().content, QStringLiteral("回答的开头"));
    }

    // A server may send the whole text so far or just the new part. The rows fix the rule that
    // handles both: a piece that begins with the text so far replaces it, and another piece is
    // appended. "AB" after "A" gives "AB", "B" after "A" also gives "AB", and "He" after "Hello"
    // is no extension, so it gives "HelloHe".
    void answerTextMerges_data()
    {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("content");
        QTest::newRow("cumulative") << QStringList{"A", "AB", "ABC"} << QStringLiteral("ABC");
        QTest::newRow("incremental") << QStringList{"A", "B", "C"} << QStringLiteral("ABC");
        QTest::newRow("diverging text is appended") << QStringList{"Hello", "He"} << QStringLiteral("HelloHe");
        QTest::newRow("repeated cumulative text adds nothing") << QStringList{"AB", "AB"} << QStringLiteral("AB");
    }

    // The merged text is kept twice, as content and as a segment, and both must agree. Pieces of
    // the same kind in a row have to end up in one segment, so three pieces still give a single
    // "answer:ABC". Text ends the loading state but does not complete the answer.
    void answerTextMerges()
    {
        QFETCH(QStringList, pieces);
        QFETCH(QString, content);
        ChatFixture f;
        f.send(QStringLiteral("问题"));
        for (const QString &piece : pieces)
            f.session().send(answerEvent(piece));
        QCOMPARE(f.last().content, content);
        QCOMPARE(segmentsText(f.last()), QStringLiteral("answer:") + content);
        QCOMPARE(f.last().isLoading, false);
        QCOMPARE(f.last().isComplete, false);
        QVERIFY(f.chat().isGenerating());
    }

    // Action texts merge by the same rule as answer text: the second, longer action replaces the
    // first because it begins with it. An action leaves the answer loading, since there is still
    // no answer text to show.
    void actionAndAnswerSegmentsInterleave()
    {
        ChatFixture f;
        f.send(QStringLiteral("问题"));
        f.session().send(actionEvent(QStringLiteral("检索")));
        f.session().send(actionEvent(QStringLiteral("检索资料")));
        QCOMPARE(f.last().actionHint, QStringLiteral("检索资料"));
        QCOMPARE(segmentsText(f.last()), QStringLiteral("thinking:检索资料"));
        QVERIFY(f.last().isThinking);
        QVERIFY(f.last().isLoading);

        f.session().send(answerEvent(QStringLiteral("答")));
        QVERIFY(!f.last().isThinking);
        // A change of kind opens a new segment instead of extending the earlier one of that kind,
        // which keeps the order in which things arrived. The totals ignore these borders: content
        // joins the two answer pieces and actionHint joins the two thinking pieces.
        f.session().send(actionEvent(QStringLiteral("再想")));
        f.session().send(answerEvent(QStringLiteral("案")));
        QCOMPARE(segmentsText(f.last()),
                 QStringLiteral("thinking:检索资料|answer:答|thinking:再想|answer:案"));
        QCOMPARE(f.last().content, QStringLiteral("答案"));
        QCOMPARE(f.last().actionHint, QStringLiteral("检索资料再想"));
    }

    // The ready event supplies the identity that was unknown when the question was sent: the
    // session takes the conversation number, the question row the question id and the answer row
    // the conversation number. From then on the number decides which events belong to this answer.
    void conversationIdentityAndTidGuard()
    {
        ChatFixture f;
        f.send(QStringLiteral("问题"));
        const int answerRow = f.messages().count() - 1;
        f.session().send(readyEvent(5, QStringLiteral("q-9")));
        QCOMPARE(f.chat().tid(), 5);
        QCOMPARE(f.messages().at(0).questionId, std::optional<QString>(QStringLiteral("q-9")));
        QCOMPARE(f.last().conversationId, 5);

        // The spies start after the ready event, which changes rows itself; otherwise the zero
        // counts below could not hold.
        QSignalSpy rows(&f.messages(), &QAbstractItemModel::dataChanged);
        QSignalSpy changed(&f.chat(), &ChatSession::changed);
        // Conversation 6 is not the current 5, so both events are dropped before they touch a row
        // or raise a signal.
        f.session().send(answerEvent(QStringLiteral("别的对话"), 6));
        f.session().send(actionEvent(QStringLiteral("别的动作"), 6));
        QCOMPARE(rows.count(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(f.last().content, QString());

        // An event with -1 names no conversation. It is accepted for the current one and must not
        // overwrite the known number 5.
        f.session().send(answerEvent(QStringLiteral("本对话"), -1));
        QCOMPARE(f.last().content, QStringLiteral("本对话"));
        QCOMPARE(f.chat().tid(), 5);
        QVERIFY(rows.count() >= 1);
        for (const QList<QVariant> &signal : rows)
            QCOMPARE(signal.at(0).toModelIndex().row(), answerRow);
    }

    // A clear event takes the answer back to its state before the first text: loading, not
    // complete, with no content, segments or citations. The stream goes on, so the next text has
    // to start afresh and not be joined to the old one.
    void clearEventEmptiesTheAnswer()
    {
        ChatFixture f;
        f.send(QStringLiteral("问题"));
        ChatStreamEvent first = answerEvent(QStringLiteral("旧回答"));
        first.citations = {ChatCitation{QStringLiteral("来源"), QStringLiteral("https://example.com/a")}};
        f.session().send(first);
        QCOMPARE(f.last().citations.size(), 1);

        QSignalSpy text(&f.messages(), &ChatMessageListModel::answerTextChanged);
        f.session().send(ChatStreamEvent::clearEvent());
        QCOMPARE(f.last().content, QString());
        QVERIFY(f.last().isLoading);
        QVERIFY(!f.last().isComplete);
        QVERIFY(f.last().responseSegments.isEmpty());
        QVERIFY(f.last().citations.isEmpty());
        QCOMPARE(text.count(), 1);
        // The third argument of answerTextChanged tells a listener to replace its text; with false
        // it appends the second argument to what it has. A clear has to send true, or the old text
        // would stay in a view that only appends.
        QCOMPARE(text.at(0).at(2).toBool(), true);

        f.session().send(answerEvent(QStringLiteral("新")));
        QCOMPARE(f.last().content, QStringLiteral("新"));
        QCOMPARE(segmentsText(f.last()), QStringLiteral("answer:新"));
    }

    // What counts is the text left once the thinking part is taken away. An unclosed think tag
    // hides everything after it, and a closed one followed by a line break and a space leaves only
    // white space, so both rows end as kStopped. With visible text the content is kept whole,
    // think tags included.
    void stopAnswer_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("content");
        // Only an answer with text of its own carries the AI disclaimer.
        QTest::addColumn<bool>("disclaimer");
        QTest::newRow("before any text") << QString() << ChatSession::kStopped << false;
        QTest::newRow("after some text") << QStringLiteral("一半") << QStringLiteral("一半") << true;
        // Thinking text is never shown: the answer has nothing visible yet.
        QTest::newRow("while thinking") << QStringLiteral("<think>先查阅公告") << ChatSession::kStopped << false;
        QTest::newRow("after thinking, before text")
            << QStringLiteral("<think>查阅完毕</think>\n ") << ChatSession::kStopped << false;
        QTest::newRow("after thinking and text")
            << QStringLiteral("<think>查阅完毕</think>结论") << QStringLiteral("<think>查阅完毕</think>结论") << true;
    }

    void stopAnswer()
    {
        QFETCH(QString, received);
        QFETCH(QString, content);
        QFETCH(bool, disclaimer);
        ChatFixture f;
        f.send(QStringLiteral("问题"));
        // Stopping makes the chat let go of its stream, so a QPointer is held to detect whether
        // the session object is gone before late events are sent through it.
        QPointer<ScriptedAnswerSession> session = &f.session();
        if (!received.isEmpty())
            session->send(answerEvent(received));
        // The index stays usable across the stop because stopping changes the last row in place
        // and neither adds nor removes rows. The disclaimer is off while the answer runs, even
        // when text has arrived.
        const QModelIndex lastRow = f.messages().index(f.messages().count() - 1);
        QVERIFY(!f.messages().data(lastRow, ChatMessageListModel::ShowsDisclaimerRole).toBool());
        QSignalSpy changes(&f.messages(), &QAbstractItemModel::dataChanged);
        f.chat().stopAnswer();
        QCOMPARE(f.last().content, content);
        QVERIFY(f.last().isComplete);
        QCOMPARE(f.messages().data(lastRow, ChatMessageListModel::ShowsDisclaimerRole).toBool(), disclaimer);
        // A view reads a role again only when dataChanged lists it, so a right value without the
        // role in the signal would stay unseen. Argument 2 of the signal is the role list. any_of
        // is used because the stop may raise several signals and one naming the role is enough. It
        // holds for the rows without a disclaimer too.
        QVERIFY(std::any_of(changes.begin(), changes.end(), [](const QList<QVariant> &change) {
            return change.at(2).value<QList<int>>().contains(ChatMessageListModel::ShowsDisclaimerRole);
        }));
        QVERIFY(!f.last().isLoading);
        QVERIFY(!f.chat().isGenerating());
        QCOMPARE(f.repository->stopsOfLastSession(), 1);

        // Late events of the stopped stream change nothing.
        QSignalSpy rows(&f.messages(), &QAbstractItemModel::dataChanged);
        // Without this check a deleted session would crash the test on the next line instead of
        // failing it. The late text and the late end must then raise no row signal, alter no
        // content and set no error.
        QVERIFY(session);
        session->send(answerEvent(QStringLiteral("迟到")));
        session->end();
        QCOMPARE(rows.count(), 0);
        QCOMPARE(f.last().content, content);
        QVERIFY(f.chat().errorMessageOrEmpty().isEmpty());
    }

    // The three numbers select how the answer ends: 0 is a last answer event with its end flag
    // set, 1 a separate end event, 2 a stream that closes by itself. All three count as normal
    // completion and share the checks of the test.
    void normalCompletionLoadsGeneratedAttachments_data()
    {
        QTest::addColumn<int>("ending");
        QTest::newRow("end flag") << 0;
        QTest::newRow("end event") << 1;
        QTest::newRow("stream closes without end event") << 2;
    }

    void normalCompletionLoadsGeneratedAttachments()
    {
        QFETCH(int, ending);
        ChatFixture f;
        ChatGeneratedAttachment report;
        report.id = QStringLiteral("g1");
        report.title = QStringLiteral("报告.pdf");
        report.url = QStringLiteral("https://example.com/r.pdf");
        // The same report is returned twice so that the final check can tell a filtered list from
        // a copied one: two come in and one stays.
        f.repository->generated.fallback = {report, report};
        f.send(QStringLiteral("问题"));
        f.session().send(answerEvent(QStringLiteral("收到"), 5, QStringLiteral("q-1")));
        // The closing event may carry text as well, and that text is merged before the answer
        // completes. The longer text begins with the one received earlier, so it replaces it and
        // no letters are doubled.
        if (ending == 0)
            f.session().send(answerEvent(QStringLiteral("收到了"), 5, QStringLiteral("q-1"), true));
        else if (ending == 1)
            f.session().send(ChatStreamEvent::endEvent());
        else
            f.session().end();

        QVERIFY(!f.chat().isGenerating());
        QVERIFY(f.last().isComplete);
        QVERIFY(!f.last().isLoading);
        QCOMPARE(f.last().content, ending == 0 ? QStringLiteral("收到了") : QStringLiteral("收到"));
        // The session is stopped exactly once in every case, even when the stream closed on its
        // own side first.
        QCOMPARE(f.repository->stopsOfLastSession(), 1);
        // Attachments are looked up by the question id that came with the stream, and once only;
        // no id was known when the question was sent.
        QCOMPARE(f.repository->generatedQuestionIds, QStringList{QStringLiteral("q-1")});
        // Equal addresses count once.
        QCOMPARE(f.last().generatedAttachments, QList<ChatGeneratedAttachment>{report});
    }

    // The message column is what the stream reports and the error column what the user gets.
    // Usable text is passed on, blank text falls back to kAnswerFailed, and an expired login
    // leaves the chat's own error empty whatever its text says.
    void streamFailures_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("authExpired");
        QTest::addColumn<QString>("error");
        QTest::newRow("server text") << QString() << QStringLiteral("服务繁忙") << false << QStringLiteral("服务繁忙");
        QTest::newRow("blank text") << QString() << QStringLiteral(" ") << false << ChatSession::kAnswerFailed;
        QTest::newRow("expired login") << QString() << QStringLiteral("登录过期，请重新登录") << true << QString();
        QTest::newRow("cut while thinking") << QStringLiteral("<think>先查阅公告") << HttpUtils::kNetworkErrorMessage
                                            << false << HttpUtils::kNetworkErrorMessage;
    }

    // No row receives visible answer text, since the last one is cut inside its thinking part, so
    // each answer ends as kStopped without a disclaimer. A failure still completes the answer and
    // stops the session once, but it does not ask for generated attachments.
    void streamFailures()
    {
        QFETCH(QString, received);
        QFETCH(QString, message);
        QFETCH(bool, authExpired);
        QFETCH(QString, error);
        ChatFixture f;
        f.send(QStringLiteral("问题"));
        if (!received.isEmpty())
            f.session().send(answerEvent(received));
        f.session().fail(message, authExpired);
        QCOMPARE(f.chat().errorMessageOrEmpty(), error);
        QCOMPARE(f.chat().hasError(), !error.isEmpty());
        QCOMPARE(f.last().content, ChatSession::kStopped);
        QVERIFY(f.last().isComplete);
        QVERIFY(!f.messages()
                     .data(f.messages().index(f.messages().count() - 1), ChatMessageListModel::ShowsDisclaimerRole)
                     .toBool());
        QVERIFY(!f.chat().isGenerating());
        QCOMPARE(f.repository->stopsOfLastSession(), 1);
        QVERIFY(f.repository->generatedQuestionIds.isEmpty());
    }

    // Unlike a question refused by the checks, one whose stream cannot start has already put its
    // messages in the list. send() returns false, yet the answer row stays and is closed with
    // kStopped, so it does not keep loading.
    void streamThatCannotStart()
    {
        ChatFixture f;
        f.repository->refuseStart = true;
        QCOMPARE(f.send(QStringLiteral("问题")), false);
        QCOMPARE(f.chat().errorMessageOrEmpty(), QStringLiteral("无法连接"));
        QCOMPARE(f.last().content, ChatSession::kStopped);
        QVERIFY(!f.chat().isGenerating());
    }

    // Long answers arrive in many small events, so each event should cost one update of one row.
    // The first exchange fills rows 0 and 1, which makes the streaming answer row 3 and gives the
    // signals other rows they could wrongly name.
    void onlyTheAnswerRowChangesPerEvent()
    {
        ChatFixture f;
        f.answered(QStringLiteral("第一问"), QStringLiteral("第一答"), QStringLiteral("q-1"));
        f.send(QStringLiteral("第二问"));
        const int answerRow = f.messages().count() - 1;
        QSignalSpy rows(&f.messages(), &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&f.messages(), &QAbstractItemModel::modelReset);
        QSignalSpy text(&f.messages(), &ChatMessageListModel::answerTextChanged);

        f.session().send(answerEvent(QStringLiteral("AB")));
        f.session().send(answerEvent(QStringLiteral("ABC")));
        f.session().send(answerEvent(QStringLiteral("D")));
        QCOMPARE(resets.count(), 0);
        // Three events give three signals, each with the same first and last row. The role list
        // has to stay narrow: it names the content but not the like state or the attachments,
        // which text does not alter.
        QCOMPARE(rows.count(), 3);
        for (const QList<QVariant> &signal : rows) {
            QCOMPARE(signal.at(0).toModelIndex().row(), answerRow);
            QCOMPARE(signal.at(1).toModelIndex().row(), answerRow);
            const auto roles = signal.at(2).value<QList<int>>();
            QVERIFY(roles.contains(ChatMessageListModel::ContentRole));
            QVERIFY(!roles.contains(ChatMessageListModel::IsLikedRole));
            QVERIFY(!roles.contains(ChatMessageListModel::AttachmentsRole));
        }
        // Only the first event changes the loading flag.
        QVERIFY(rows.at(0).at(2).value<QList<int>>().contains(ChatMessageListModel::IsLoadingRole));
        QVERIFY(!rows.at(1).at(2).value<QList<int>>().contains(ChatMessageListModel::IsLoadingRole));

        // This signal carries only what was added, so a listener need not process the full text
        // again. "AB" arrives whole, "ABC" adds "C", and "D" does not extend "ABC" and is appended
        // as it is, which makes "ABCD".
        QCOMPARE(text.count(), 3);
        QCOMPARE(text.at(0).at(1).toString(), QStringLiteral("AB"));
        QCOMPARE(text.at(1).at(1).toString(), QStringLiteral("C"));
        QCOMPARE(text.at(2).at(1).toString(), QStringLiteral("D"));
        for (const QList<QVariant> &signal : text) {
            QCOMPARE(signal.at(0).toInt(), answerRow);
            QCOMPARE(signal.at(2).toBool(), false);
        }
        QCOMPARE(f.messages().data(f.messages().index(answerRow), ChatMessageListModel::ContentRole).toString(),
                 QStringLiteral("ABCD"));

        // A running answer would make regenerate() refuse, so it is stopped first. The spy is then
        // cleared so that the single signal left is the one from regenerating, with its replace
        // flag set because the old text has to go.
        f.chat().stopAnswer();
        text.clear();
        QVERIFY(QCoro::waitFor(f.chat().regenerate(f.last(), QStringLiteral("600000"))));
        QCOMPARE(text.count(), 1);
        QCOMPARE(text.at(0).at(2).toBool(), true);
    }

    // Regenerating needs a finished answer that directly follows its question, is still in the
    // list, and has no other answer running. Each row breaks one of these conditions.
    void regenerateRefusals_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("first message") << QStringLiteral("first");
        QTest::newRow("question message") << QStringLiteral("question");
        QTest::newRow("answer after an answer") << QStringLiteral("answerAfterAnswer");
        QTest::newRow("while generating") << QStringLiteral("generating");
        QTest::newRow("unknown message") << QStringLiteral("unknown");
    }

    void regenerateRefusals()
    {
        QFETCH(QString, which);
        ChatFixture f;
        ChatMessage target;
        // This order of messages cannot come from sending, so it is loaded as stored history. The
        // first answer has nothing before it. The second does carry a question text, but the row
        // before it is an answer, and the refusal shows that the neighbouring row decides.
        if (which == QStringLiteral("first") || which == QStringLiteral("answerAfterAnswer")) {
            ChatMessage a1;
            a1.id = QStringLiteral("a1");
            a1.content = QStringLiteral("一");
            a1.isComplete = true;
            ChatMessage a2 = a1;
            a2.id = QStringLiteral("a2");
            a2.question = QStringLiteral("问");
            f.repository->history.fallback = {a1, a2};
            ChatConversationSummary summary;
            summary.tid = 3;
            QVERIFY(QCoro::waitFor(f.chat().openConversation(summary)));
            target = f.messages().at(which == QStringLiteral("first") ? 0 : 1);
        } else if (which == QStringLiteral("question")) {
            f.answered(QStringLiteral("问"), QStringLiteral("答"), QStringLiteral("q"));
            target = f.messages().at(0);
        } else if (which == QStringLiteral("generating")) {
            f.answered(QStringLiteral("问"), QStringLiteral("答"), QStringLiteral("q"));
            target = f.last();
            // The target is the finished answer, not the running one: a stream anywhere in the
            // conversation blocks regenerating.
            f.send(QStringLiteral("又问"));
        } else {
            f.answered(QStringLiteral("问"), QStringLiteral("答"), QStringLiteral("q"));
            target = f.last();
            // The copy matches an existing answer in everything but its id, so a refusal here
            // shows that messages are found by id and not by their content.
            target.id = QStringLiteral("missing");
        }
        // The snapshot is taken after each branch has prepared its list. A refusal must leave
        // every message equal to it and send nothing.
        const QList<ChatMessage> before = f.messages().messages();
        const qsizetype requests = f.repository->requests.size();
        QCOMPARE(QCoro::waitFor(f.chat().regenerate(target, QStringLiteral("600000"))), false);
        QCOMPARE(f.messages().messages(), before);
        QCOMPARE(f.repository->requests.size(), requests);
    }

    // A regenerated answer has to rest on what was asked at first, not on what is staged now. The
    // staged sources are therefore replaced between the two requests, and the second request must
    // still equal the first in its sources. The stock code does come from the new call.
    void regenerateResendsTheOriginalSources()
    {
        ChatFixture f;
        f.chat().setAgentSources({source("k1", 8, QStringLiteral("底稿"))}, {reference("k1", QStringLiteral("底稿"))});
        f.answered(QStringLiteral("  原问题 "), QStringLiteral("旧答"), QStringLiteral("q-1"));
        // The conversation screen clears the staged sources after sending.
        f.chat().clearAgentSources();
        f.chat().setAgentSources({source("other", 8)}, {});

        QVERIFY(QCoro::waitFor(f.chat().regenerate(f.last(), QStringLiteral("000001"))));
        QCOMPARE(f.repository->requests.size(), 2);
        const ChatAnswerRequest &again = f.repository->requests.at(1);
        QCOMPARE(again.question, QStringLiteral("原问题"));
        QCOMPARE(again.stockCode, QStringLiteral("000001"));
        QCOMPARE(again.agentSources, f.repository->requests.at(0).agentSources);
        // The old answer row is reused: it is emptied and set loading while the list stays at two
        // messages. The new text then starts from nothing.
        QCOMPARE(f.last().content, QString());
        QVERIFY(f.last().isLoading);
        QCOMPARE(f.messages().count(), 2);
        f.session().send(answerEvent(QStringLiteral("新答"), 5, QStringLiteral("q-1"), true));
        QCOMPARE(f.last().content, QStringLiteral("新答"));
    }

    // The question id arrives with spaces around it and has to reach the repository trimmed. A
    // successful call flips the like state, and a failed one leaves it as it was.
    void likeAnswer()
    {
        ChatFixture f;
        f.answered(QStringLiteral("问"), QStringLiteral("答"), QStringLiteral(" q-1 "));
        QVERIFY(QCoro::waitFor(f.chat().likeAnswer(f.last())));
        QCOMPARE(f.repository->likedQuestionIds, QStringList{QStringLiteral("q-1")});
        QVERIFY(f.last().isLiked);
        QVERIFY(!f.chat().isLiking(f.last().id));
        // A like on a liked answer takes it back.
        QVERIFY(QCoro::waitFor(f.chat().likeAnswer(f.last())));
        QVERIFY(!f.last().isLiked);

        f.repository->like.fail<ChatRepositoryException>(QStringLiteral("点赞太频繁"));
        QCOMPARE(QCoro::waitFor(f.chat().likeAnswer(f.last())), false);
        QCOMPARE(f.chat().errorMessageOrEmpty(), QStringLiteral("点赞太频繁"));
        QVERIFY(!f.last().isLiked);

        f.repository->like.fail<ChatAuthenticationException>(QStringLiteral("登录过期"));
        // The error of the previous attempt is removed so that the check below speaks for this
        // attempt alone. An expired login makes the call return false without an error text, as it
        // does for a failed stream.
        f.chat().clearError();
        QCOMPARE(QCoro::waitFor(f.chat().likeAnswer(f.last())), false);
        QVERIFY(!f.chat().hasError());
    }

    // A like is sent under the question id from the stream. The first fixture stops before any
    // event has brought one, so there is nothing to like and the repository is not called.
    void likeRefusedWithoutQuestionIdOrWhileInFlight()
    {
        ChatFixture f;
        f.send(QStringLiteral("问"));
        f.chat().stopAnswer();
        QCOMPARE(QCoro::waitFor(f.chat().likeAnswer(f.last())), false);
        QVERIFY(f.repository->likedQuestionIds.isEmpty());

        ChatFixture g;
        g.answered(QStringLiteral("问"), QStringLiteral("答"), QStringLiteral("q-1"));
        // holdNext() keeps the repository call open, so the first like stays suspended after
        // marking its message. During that time the session and the list role both report it, and
        // a second like on the same answer is refused. The hold has to be released before the
        // first task is awaited, or the wait would not end.
        auto hold = g.repository->like.holdNext();
        auto first = g.chat().likeAnswer(g.last());
        QVERIFY(g.chat().isLiking(g.last().id));
        QCOMPARE(g.messages().data(g.messages().index(1), ChatMessageListModel::IsLikingRole).toBool(), true);
        QCOMPARE(QCoro::waitFor(g.chat().likeAnswer(g.last())), false);
        release(hold);
        QVERIFY(QCoro::waitFor(std::move(first)));
        QCOMPARE(g.repository->likedQuestionIds.size(), 1);
        QVERIFY(!g.chat().isLiking(g.last().id));
    }

    // The rows set the order of precedence for the plugin: the configured one is the default, deep
    // research replaces it, and an agent context replaces both. The last row turns deep research
    // on as well, so "plugin-b" there shows that the context wins.
    void requestIsBuilt_data()
    {
        QTest::addColumn<bool>("deepResearch");
        QTest::addColumn<bool>("preset");
        QTest::addColumn<QString>("modelType");
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QString>("tvt");
        QTest::newRow("defaults") << false << false << QStringLiteral("model-a") << QStringLiteral("plugin-a") << QString();
        QTest::newRow("deep research") << true << false << QStringLiteral("model-a") << QStringLiteral("deep_research")
                                       << QString();
        QTest::newRow("agent context") << true << true << QStringLiteral("model-b") << QStringLiteral("plugin-b")
                                       << QStringLiteral("{\"a\":1}");
    }

    void requestIsBuilt()
    {
        QFETCH(bool, deepResearch);
        QFETCH(bool, preset);
        QFETCH(QString, modelType);
        QFETCH(QString, plugin);
        QFETCH(QString, tvt);
        ChatFixture f;
        f.repository->configuration.fallback = {QStringLiteral("model-a"), QStringLiteral("plugin-a"), deepResearch};
        f.repository->agentOptions.fallback = {skill(7, QStringLiteral("writer")), skill(0, QStringLiteral("x"))};
        // Preparing trims the name, the model and the question and then only offers the question:
        // nothing is sent until send() is called. The revision number changes with it. This path
        // also loads the configuration, so initialize() is called only in the other branch.
        if (preset) {
            QCoro::waitFor(f.chat().prepareAgentConversation(QStringLiteral(" 研报助手 "), QStringLiteral(" model-b "),
                                                           QStringLiteral("plugin-b"), QStringLiteral(" 预置问题 "),
                                                           QStringLiteral("{\"a\":1}")));
            QCOMPARE(f.chat().presetQuestion(), QStringLiteral("预置问题"));
            QCOMPARE(f.chat().presetQuestionRevision(), 1);
            QCOMPARE(f.chat().activeAgentNameOrEmpty(), QStringLiteral("研报助手"));
            QVERIFY(f.repository->requests.isEmpty());
        } else {
            f.initialize();
        }
        QCOMPARE(f.chat().deepResearch(), deepResearch);
        f.chat().selectChatAgent(QStringLiteral(" 7 "));
        QCOMPARE(f.chat().selectedChatAgentKeyOrEmpty(), QStringLiteral("7"));
        // The two feed sources differ in id and in the spaces around their title. The key for this
        // type is built from the trimmed title, so both become "feed_action:快讯", while the other
        // types here are keyed by id, as in "8:w1".
        ChatAgentSource feed = source("n1", "feed_action", QStringLiteral(" 快讯 "));
        ChatAgentSource sameFeed = source("n2", "feed_action", QStringLiteral("快讯"));
        f.chat().setAgentSources({source("w1", 8, QStringLiteral("底稿")), feed}, {});
        // The context source uses type 5 and the id that the upload of a.pdf gets, so that the
        // same file arrives by two ways.
        f.chat().setContextAgentSources({sameFeed, source("file-a.pdf", 5, QStringLiteral("a"))}, {});
        QVERIFY(QCoro::waitFor(f.chat().uploadFiles({uploadInput(QStringLiteral("a.pdf")), uploadInput(QStringLiteral("b.pdf"))})) == 2);

        QVERIFY(f.send(QStringLiteral("问题"), QStringLiteral("600519")));
        const ChatAnswerRequest &request = f.repository->requests.at(0);
        QCOMPARE(request.tid, -1);
        QCOMPARE(request.question, QStringLiteral("问题"));
        QCOMPARE(request.stockCode, QStringLiteral("600519"));
        QCOMPARE(request.time, QStringLiteral("1700000000"));
        QCOMPARE(request.token, QStringLiteral("token-1"));
        QCOMPARE(request.mode, ChatMode::chat);
        QCOMPARE(request.modelType, modelType);
        QCOMPARE(request.plugin, plugin);
        QCOMPARE(request.tvt, tvt);
        QCOMPARE(request.skillList, QStringList{QStringLiteral("writer")});
        // Sources are joined in the order confirmed, context, uploads, and the first one with a
        // given key stays. Two confirmed ones, one new context source and one new upload make
        // four, out of six offered. Comparing keys in a list checks the order too.
        QList<QString> keys;
        for (const ChatAgentSource &sent : request.agentSources)
            keys << ChatStagedSources::sourceKey(sent);
        // The second feed source with the same title and the staged upload
        // of a.pdf count once; b.pdf is added as an upload.
        QCOMPARE(keys, (QList<QString>{QStringLiteral("8:w1"), QStringLiteral("feed_action:快讯"),
                                       QStringLiteral("5:file-a.pdf"), QStringLiteral("5:file-b.pdf")}));
        const ChatAgentSource &upload = request.agentSources.last();
        QVERIFY(upload.isMaterial);
        QCOMPARE(upload.title, QStringLiteral("b.pdf"));
        QCOMPARE(upload.type, Json(5));
        // Both messages carry the skill; the question carries the uploads.
        QCOMPARE(f.messages().at(0).attachments.size(), 2);
        QCOMPARE(f.last().skillList, QStringList{QStringLiteral("writer")});
        // Sending uses up the pending uploads and clears the material flag, so the next question
        // does not carry the same files again.
        QVERIFY(f.chat().pendingAttachmentList().isEmpty());
        QVERIFY(!f.chat().chatAgentMaterialSelected());
    }

    // Starting does in one call what preparing and sending do in two. The plugin is fixed to
    // kReplyAgentPlugin, an empty name falls back to kReplyAgentName, and the question is trimmed.
    // Sources confirmed beforehand survive the new conversation and go out with the request.
    void startAgentConversationSendsAsReplyAgent()
    {
        ChatFixture f;
        f.chat().setAgentSources({source("w1", 8)}, {});
        QVERIFY(QCoro::waitFor(f.chat().startAgentConversation(QString(), QStringLiteral("m-9"), QStringLiteral(" 如何回复？ "),
                                                             QStringLiteral("600000"), QStringLiteral("{}"))));
        const ChatAnswerRequest &request = f.repository->requests.at(0);
        QCOMPARE(request.plugin, ChatSession::kReplyAgentPlugin);
        QCOMPARE(request.modelType, QStringLiteral("m-9"));
        QCOMPARE(request.tvt, QStringLiteral("{}"));
        QCOMPARE(request.agentSources.size(), 1);
        QCOMPARE(f.chat().activeAgentNameOrEmpty(), ChatSession::kReplyAgentName);
        QCOMPARE(f.messages().at(0).content, QStringLiteral("如何回复？"));

        // A blank question is refused before any work is done: the configuration is not loaded, as
        // its call count of 0 shows.
        ChatFixture g;
        QCOMPARE(QCoro::waitFor(g.chat().startAgentConversation(QStringLiteral("显示"), {}, QStringLiteral("  "), {}, {})),
                 false);
        QCOMPARE(g.chat().errorMessageOrEmpty(), ChatSession::kReplySuggestionEmpty);
        QCOMPARE(g.repository->configuration.calls, 0);
    }

    // The question is checked before the conversation is reset. In the other order a blank one
    // would cost the user the open conversation; here its two messages and number 5 stay.
    void prepareWithBlankQuestionOnlySetsTheError()
    {
        ChatFixture f;
        f.answered(QStringLiteral("问"), QStringLiteral("答"), QStringLiteral("q"));
        QCoro::waitFor(f.chat().prepareAgentConversation(QStringLiteral("a"), {}, {}, QStringLiteral(" "), {}));
        QCOMPARE(f.chat().errorMessageOrEmpty(), ChatSession::kPresetQuestionEmpty);
        QCOMPARE(f.messages().count(), 2);
        QCOMPARE(f.chat().tid(), 5);
    }

    void initializeFailures_data()
    {
        QTest::addColumn<bool>("authExpired");
        QTest::addColumn<QString>("error");
        QTest::newRow("failure") << false << QStringLiteral("配置出错");
        QTest::newRow("expired login") << true << QString();
    }

    // The configuration is required and the option list is not. A failed configuration leaves the
    // session uninitialized but no longer loading, so a later call can try again.
    void initializeFailures()
    {
        QFETCH(bool, authExpired);
        QFETCH(QString, error);
        ChatFixture f;
        if (authExpired)
            f.repository->configuration.fail<ChatAuthenticationException>(QStringLiteral("登录过期"));
        else
            f.repository->configuration.fail<ChatRepositoryException>(QStringLiteral("配置出错"));
        f.initialize();
        QCOMPARE(f.chat().errorMessageOrEmpty(), error);
        QVERIFY(!f.chat().isInitialized());
        QVERIFY(!f.chat().isLoading());
        // Any failed start runs again on the next call.
        f.repository->configuration.fallback = {QStringLiteral("m"), QStringLiteral("p"), true};
        // The second start succeeds although its option list fails: the session counts as
        // initialized with an empty list. The error text is still that of the first start, neither
        // cleared nor replaced by the list's failure.
        f.repository->agentOptions.fail<ChatRepositoryException>(QStringLiteral("列表出错"));
        f.initialize();
        QVERIFY(f.chat().isInitialized());
        QCOMPARE(f.repository->configuration.calls, 2);
        QVERIFY(f.chat().deepResearch());
        QCOMPARE(f.chat().chatAgentOptions()->count(), 0);
        // A failed option list is not reported.
        QCOMPARE(f.chat().errorMessageOrEmpty(), error);
        // Once initialized, another call loads nothing, so the count stays at one failed and one
        // successful load.
        f.initialize();
        QCOMPARE(f.repository->configuration.calls, 2);
    }

    // Changing the mode starts a new conversation, so it is refused when the mode is already set
    // and while an answer runs. Both refusals return false and keep the messages.
    void modeSwitchAndResets()
    {
        ChatFixture f;
        QSignalSpy dropped(&f.chat(), &ChatSession::stagedSourcesDropped);
        f.chat().setAgentSources({source("w1", 8)}, {reference("w1", QStringLiteral("底稿"))});
        f.answered(QStringLiteral("问"), QStringLiteral("答"), QStringLiteral("q"));
        QCOMPARE(f.chat().setChatMode(ChatMode::chat), false);
        f.send(QStringLiteral("又问"));
        QCOMPARE(f.chat().setChatMode(ChatMode::agent), false);
        QCOMPARE(f.messages().count(), 4);
        f.chat().stopAnswer();

        // A real switch empties everything tied to the old conversation: messages, number,
        // confirmed sources and reference items. The drop signal fires once here and not during
        // the earlier staging and sending.
        QVERIFY(f.view().selectChatMode(ChatKinds::Mode::Agent));
        QCOMPARE(f.chat().chatMode(), ChatMode::agent);
        QCOMPARE(f.chat().tid(), -1);
        QCOMPARE(f.messages().count(), 0);
        QVERIFY(f.chat().confirmedAgentSources().isEmpty());
        QCOMPARE(f.chat().referenceItems()->count(), 0);
        QCOMPARE(dropped.count(), 1);

        // A reset keeps the confirmed sources unless asked.
        f.chat().setAgentSources({source("w2", 8)}, {});
        f.chat().setContextAgentSources({source("c1", "feed_action", QStringLiteral("卡片"))}, {});
        // A plain new conversation keeps the one confirmed source but drops the context source.
        // The signal is raised for each reset, even when the confirmed sources stay, and the mode
        // outlives all resets.
        QVERIFY(f.chat().startNewConversation());
        QCOMPARE(f.chat().confirmedAgentSources().size(), 1);
        QVERIFY(f.chat().contextAgentSources().isEmpty());
        QCOMPARE(dropped.count(), 2);
        QVERIFY(f.chat().startNewConversation(true));
        QVERIFY(f.chat().confirmedAgentSources().isEmpty());
        QCOMPARE(dropped.count(), 3);
        QCOMPARE(f.chat().chatMode(), ChatMode::agent);
    }

    // The material flag follows the selected skill. With an upload pending, choosing a skill that
    // needs a file turns the flag back on although it was just switched off, and clearing the
    // skill turns it off.
    void selectChatAgent()
    {
        ChatFixture f;
        f.repository->agentOptions.fallback = {skill(7, QStringLiteral("writer"), true, true)};
        f.initialize();
        QCoro::waitFor(f.chat().uploadFiles({uploadInput(QStringLiteral("a.pdf"))}));
        f.chat().setChatAgentMaterialSelected(false);
        f.chat().selectChatAgent(QStringLiteral("7"));
        QVERIFY(f.chat().selectedChatAgentNeedsFile());
        QVERIFY(f.chat().chatAgentMaterialSelected());
        QCOMPARE(f.chat().selectedChatAgentOption()->name, QStringLiteral("writer"));
        // An unknown key does not keep the previous choice: it clears the selection, and the file
        // requirement goes with it.
        f.chat().selectChatAgent(QStringLiteral("99"));
        QVERIFY(!f.chat().selectedChatAgentKey());
        QVERIFY(!f.chat().selectedChatAgentNeedsFile());
        f.chat().selectChatAgent(QStringLiteral("7"));
        f.chat().clearSelectedChatAgent();
        QVERIFY(!f.chat().selectedChatAgentKey());
        QVERIFY(!f.chat().chatAgentMaterialSelected());
    }

    void appServicesOwnOneChatSession()
    {
        m_sandbox.reset();
        // The sign-in comes after the sandbox reset and before the services are used, since the
        // request below has to carry this token.
        AuthManager::setAuth(QStringLiteral("tk-1"), QStringLiteral("sec"), Json::object());
        auto repository = std::make_shared<ScriptedChatRepository>();
        AppServices::Repositories repositories;
        repositories.chat = repository;
        // Declared outside the inner block so that it outlives the services. A QPointer turns null
        // when its object is deleted, which makes the end of the session visible after the block.
        QPointer<ChatSession> made;
        {
            AppServices services(repositories);
            QCOMPARE(services.chatRepository(), std::shared_ptr<ChatRepository>(repository));
            made = services.chatSession();
            QVERIFY(made);
            // The session is created once and handed out again. Its parent is the services object,
            // so Qt deletes it together with them and callers must not.
            QCOMPARE(services.chatSession(), made.data());
            QCOMPARE(made->parent(), &services);
            QVERIFY(QCoro::waitFor(made->send(QStringLiteral("问"), {})));
            // The answer is asked with the signed-in session's token.
            QCOMPARE(repository->requests.size(), 1);
            QCOMPARE(repository->requests.last().token, QStringLiteral("tk-1"));
            QCOMPARE(repository->stopsOfLastSession(), 0);
        }
        // Disposed with the services: the running answer is stopped.
        QVERIFY(!made);
        QCOMPARE(repository->stopsOfLastSession(), 1);
        QCOMPARE(AppServices::platformRepositories().chat != nullptr, true);
    }

    // Every page makes its own view; all of them show the services' one state.
    void viewsOfTheServicesShareTheConversation()
    {
        // The home view lives on the heap so that it can be destroyed in the middle of the test,
        // while the history view stays until the end.
        m_sandbox.reset();
        auto repository = std::make_shared<ScriptedChatRepository>();
        AppServices::Repositories repositories;
        repositories.chat = repository;
        AppServices services(repositories);
        ChatSession *chat = services.chatSession();

        auto home = std::make_unique<ChatViewModel>();
        QSignalSpy homeSession(home.get(), &ChatViewModel::sessionChanged);
        home->setServices(&services);
        QCOMPARE(homeSession.count(), 1);
        QCOMPARE(home->session(), chat);
        ChatViewModel history;
        history.setServices(&services);
        // The views are compared by the address of their models: equal pointers mean that they
        // show the same lists and not copies with equal content.
        QCOMPARE(history.messages(), home->messages());
        QCOMPARE(history.conversations(), home->conversations());
        QSignalSpy historyActivity(&history, &ChatViewModel::activityChanged);
        QSignalSpy historyConversation(&history, &ChatViewModel::conversationChanged);

        QVERIFY(QCoro::waitFor(chat->send(QStringLiteral("问"), {})));
        QVERIFY(history.isGenerating());
        QVERIFY(historyActivity.count() > 0);
        // The number 42 is new to the conversation and so raises conversationChanged in a view
        // that did not send the question. The answer uses the same number, or it would be dropped
        // as belonging to another conversation.
        repository->lastSession()->send(readyEvent(42));
        QVERIFY(historyConversation.count() > 0);
        repository->lastSession()->send(answerEvent(QStringLiteral("答"), 42));
        QCOMPARE(history.messages()->at(history.messages()->count() - 1).content, QStringLiteral("答"));

        // The home page goes; the answer keeps streaming for the others.
        home.reset();
        // A view does not own the session, so destroying one must not stop the stream. The count
        // reaches 1 only when stopAnswer() is called, and even that leaves the session in use.
        QCOMPARE(repository->stopsOfLastSession(), 0);
        QVERIFY(history.isGenerating());
        chat->stopAnswer();
        QCOMPARE(repository->stopsOfLastSession(), 1);
        QVERIFY(!history.isGenerating());
        QVERIFY(!chat->isDisposed());
    }

    // What QML calls reaches the state the view shows.
    void callsFromQmlReachTheState()
    {
        // Each call is checked on both sides, in the session and in what the view reads back. The
        // mode needs both because the view has an enum of its own, ChatKinds::Mode, that has to be
        // translated in each direction.
        ChatFixture f;
        f.repository->agentOptions.fallback = {skill(7, QStringLiteral("writer"))};
        f.initialize();
        ChatViewModel &view = f.view();
        QSignalSpy agent(&view, &ChatViewModel::agentChanged);
        QVERIFY(view.selectChatMode(ChatKinds::Mode::Agent));
        QCOMPARE(f.chat().chatMode(), ChatMode::agent);
        QCOMPARE(view.chatMode(), ChatKinds::Mode::Agent);
        view.selectChatAgent(QStringLiteral("7"));
        QCOMPARE(f.chat().selectedChatAgentKeyOrEmpty(), QStringLiteral("7"));
        QCOMPARE(view.selectedChatAgentKey(), QStringLiteral("7"));
        QCOMPARE(view.selectedChatAgentLabel(), f.chat().selectedChatAgentLabel());
        QVERIFY(agent.count() > 0);

        // The selected skill needs a question, so the empty text is refused and gives the view an
        // error to show and to clear.
        QVERIFY(!f.send(QString()));
        QVERIFY(view.hasError());
        QCOMPARE(view.errorMessage(), f.chat().errorMessageOrEmpty());
        view.clearError();
        QVERIFY(!f.chat().hasError());
        QVERIFY(!view.hasError());
    }

    // A view whose state is not there (yet, or any more) reads as empty and
    // ignores every call QML may make: each property and each invokable of
    // the view is tried, so that a new one that needs the state shows here.
    void viewWithoutStateIsEmpty()
    {
        m_sandbox.reset();
        ChatViewModel view;
        QVERIFY(!view.session());
        const QMetaObject &meta = ChatViewModel::staticMetaObject;
        // Works through the meta object, so a property or invokable added later is covered without
        // a change here. The offsets skip what QObject itself declares. A failed QVERIFY2 returns
        // from the lambda alone; the test is still marked as failed.
        const auto readAndCallEverything = [&] {
            for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
                meta.property(i).read(&view);
            for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
                const QMetaMethod method = meta.method(i);
                // Signals and slots are listed among the methods too; this leaves only the
                // Q_INVOKABLE ones.
                if (method.methodType() != QMetaMethod::Method)
                    continue;
                // The invoke call below passes exactly two arguments, so a method with three would
                // need that call extended. The message names the method concerned.
                QVERIFY2(method.parameterCount() <= 2, method.methodSignature().constData());
                // Every parameter gets a default-constructed value of its type, such as 0 or an
                // empty string. The arguments only point into these values, so the list has to
                // stay alive and unchanged until the call is over.
                QList<QVariant> values;
                for (int p = 0; p < method.parameterCount(); ++p)
                    values << QVariant(method.parameterMetaType(p));
                // Unused places stay empty arguments, which Qt takes as the end of the list.
                QList<QGenericArgument> arguments(2);
                for (int p = 0; p < values.size(); ++p)
                    arguments[p] = QGenericArgument(values[p].typeName(), values[p].constData());
                // The variant provides storage of the right type for the result and has to outlive
                // the call. A void method has nothing to store and gets an empty return argument
                // instead.
                QVariant result(method.returnMetaType());
                const QGenericReturnArgument returned =
                    method.returnMetaType().id() == QMetaType::Void
                        ? QGenericReturnArgument()
                        : QGenericReturnArgument(result.typeName(), result.data());
                // A direct call runs at once in this thread, which is needed to receive a return
                // value. The returned value is not checked: what counts is that the call can be
                // made without a session behind the view.
                QVERIFY2(method.invoke(&view, Qt::DirectConnection, returned, arguments[0], arguments[1]),
                         method.methodSignature().constData());
            }
        };
        // Run once for a view that never had a session and again after its session was deleted.
        // The second run would touch freed memory if the view kept a plain pointer.
        readAndCallEverything();
        QVERIFY(!view.messages());
        QVERIFY(!view.isGenerating());
        QVERIFY(!view.selectChatMode(ChatKinds::Mode::Agent));
        QCOMPARE(view.chatMode(), ChatKinds::Mode::Chat);
        {
            AppServices services;
            view.setServices(&services);
            QVERIFY(view.messages());
        }
        // The services went first: their state went with them.
        QVERIFY(!view.session());
        readAndCallEverything();
        QVERIFY(!view.messages());
        QVERIFY(!view.hasError());
    }

    // Disposing stops the running answer once and then mutes the session. A late stream event,
    // clearError() and startNewConversation() would each be able to announce a change otherwise;
    // after dispose() neither the session nor the view raises a signal.
    void disposeSilencesTheStream()
    {
        ChatFixture f;
        f.send(QStringLiteral("问"));
        QPointer<ScriptedAnswerSession> session = &f.session();
        // Both spies are created after sending, so the signals of the question itself are not in
        // their counts.
        QSignalSpy changed(&f.chat(), &ChatSession::changed);
        QSignalSpy viewActivity(&f.view(), &ChatViewModel::activityChanged);
        f.chat().dispose();
        QCOMPARE(f.repository->stopsOfLastSession(), 1);
        QVERIFY(session);
        session->send(answerEvent(QStringLiteral("迟到")));
        f.chat().clearError();
        f.chat().startNewConversation();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(viewActivity.count(), 0);
    }
};

// The generated moc code is included below because a class with Q_OBJECT is defined in this source
// file and not in a header; it needs the full class definition above it.
TVR_TEST_GUILESS_MAIN(TstChatViewModel)
#include "tst_chat_view_model.moc"
