/*
 * Feeds growing answer texts to the state behind a streaming chat answer and checks the blocks,
 * cursor, copied text and links it yields. While streaming, a new text waits for the frame timer
 * or for flush(). Applying it removes the thinking, links the citations, parses the markdown and
 * changes the block model row by row. Most tests hold the timer back and call flush() themselves,
 * so a frame happens exactly where the test wants it. The link tests replace the signing request
 * and the system opener with lambdas, so no address leaves the process.
 */
#include "common/oss_url_signing.h"
#include "domain/models/chat_citation_markdown.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "state/chat/chat_message_list_model.h"
#include "views_models/chat/streaming_answer_markdown_state.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <QCoroTimer>

using namespace tvr;
using tvr::test::shownToasts;
using tvr::test::toastText;

namespace {

// Has to match the options the state parses with. Otherwise the comparison of blocks would differ
// even for the same text.
const MarkdownParseOptions kAnswerOptions{.activeLinks = true, .taskLists = true};

// Markers count from 1, so these two serve [citation:1] and [citation:2]. The [citation:3] in the
// answer below has no entry on purpose.
const QList<ChatCitation> kCitations{{QStringLiteral("公告"), QStringLiteral("https://a.example.test/1")},
                                     {QStringLiteral("研报"), QStringLiteral("https://b.example.test/2")}};

// Gathers the hard cases: thinking with a blank line inside, a marker in capitals, one without a
// source, one inside a code block, a table right after a closing tag, and thinking that is never
// closed.
const QString kRawAnswer = QStringLiteral(
    "<think>先看公告，\n\n再看研报</think># 结论\n\n"
    "营收增长[citation:1]，利润承压[CITATION:2]。\n\n"
    "- 风险一\n- 风险二[citation:3]\n\n"
    "<think>核对表格</think>| 指标 | 同比 |\n|---|---|\n| 营收 | +12% |\n\n"
    "```\ncode [citation:1]\n```\n\n"
    "完<think>未闭合的思考");

// Computes the expected text independently of the state. The first alternative takes the shortest
// closed span, the second runs from an unclosed tag to the end: "a<think>b</think>c" gives "ac"
// and "a<think>b" gives "a". The option lets the dot cross line breaks.
QString withoutThinking(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("<think>.*?</think>|<think>.*$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QString copy = text;
    return copy.remove(pattern);
}

// Sets only what these tests look at and leaves the other fields at their defaults. It builds
// questions as well as answers, depending on the role.
ChatMessage answerMessage(const QString &id, ChatMessageRole role, const QString &content)
{
    ChatMessage m;
    m.id = id;
    m.role = role;
    m.content = content;
    return m;
}

// The state with its frame timer held, so each flush() is one frame.
struct StreamingAnswerFixture
{
    StreamingAnswerFixture()
    {
        // One hour, far longer than a test runs, so the timer cannot apply a text between two
        // checks.
        state.setFrameInterval(60 * 60 * 1000);
        // Needed before any text is set: outside a stream a text is applied at once, as
        // finishedTextsApplyAtOnce() shows.
        state.setStreaming(true);
        state.setShowCursor(true);
        state.setCitations(kCitations);
    }
    StreamingAnswerMarkdownState state;
};

} // namespace

class TstStreamingAnswerMarkdownState : public QObject
{
    Q_OBJECT

private slots:
    // The toast controller is shared by the whole process, so toasts of an earlier test would show
    // up in the next one.
    void init() { ToastController::instance().reset(); }

    void streamedAnswerEndsAsParsedWhole_data()
    {
        QTest::addColumn<int>("pieceSize");
        // One character at a time cuts every tag and marker in every place. Seven is the length of
        // "<think>", so the first piece is exactly the opening tag. Fifty brings several blocks in
        // one step.
        QTest::newRow("1") << 1;
        QTest::newRow("7") << 7;
        QTest::newRow("50") << 50;
    }

    // Thinking removed, citations linked, blocks as one parse of the whole
    // gives them; the model only grows and changes rows, never resets.
    void streamedAnswerEndsAsParsedWhole()
    {
        QFETCH(int, pieceSize);
        StreamingAnswerFixture f;
        QSignalSpy resets(f.state.blocks(), &QAbstractItemModel::modelReset);
        QString sent;
        for (qsizetype i = 0; i < kRawAnswer.size(); i += pieceSize) {
            sent += kRawAnswer.mid(i, pieceSize);
            f.state.setText(sent);
            f.state.flush();
            // The expectation is built anew from everything sent so far, so the state is checked
            // after every piece and not just at the end. A tag that is still incomplete, such as
            // "<thi", counts as text here and has to do so in the state.
            const QString expected = renderChatCitationMarkdown(withoutThinking(sent), kCitations);
            QCOMPARE(f.state.blocks()->items(), MarkdownDocument::parseWith(expected, kAnswerOptions));
        }
        f.state.setStreaming(false);
        // The visible text has lost its thinking but keeps the citation markers as written. Links
        // appear only in the blocks.
        QCOMPARE(f.state.visibleText(), withoutThinking(kRawAnswer));
        // Thinking that was never closed stays hidden even after the stream has ended.
        QVERIFY(!f.state.visibleText().contains(QStringLiteral("未闭合")));
        const auto &blocks = f.state.blocks()->items();
        // Without the thinking, block 0 is the heading, 1 the paragraph, and 2 and 3 the two list
        // items. Markers turn into bare numbers, whichever case they were written in.
        QCOMPARE(blocks.at(1).plainText, QStringLiteral("营收增长1，利润承压2。"));
        QVERIFY(blocks.at(1).richText.contains(QStringLiteral("href=\"https://b.example.test/2\"")));
        // There are two citations, so the marker with number 3 finds no source and stays as it was
        // written.
        QCOMPARE(blocks.at(3).plainText, QStringLiteral("风险二[citation:3]"));
        QCOMPARE(resets.count(), 0);
    }

    // Pieces within one frame are applied together; an append changes only
    // the rows it touches.
    void updatesOncePerFrameWithMinimalSignals()
    {
        StreamingAnswerFixture f;
        QSignalSpy updates(&f.state, &StreamingAnswerMarkdownState::blocksUpdated);
        f.state.setText(QStringLiteral("第一段\n\n第二"));
        f.state.setText(QStringLiteral("第一段\n\n第二段"));
        f.state.setText(QStringLiteral("第一段\n\n第二段继续"));
        // Three texts were set, but no frame has passed, so nothing has been parsed or signalled
        // yet.
        QCOMPARE(updates.count(), 0);
        QCOMPARE(f.state.blocks()->count(), 0);
        f.state.flush();
        QCOMPARE(updates.count(), 1);
        QCOMPARE(f.state.blocks()->count(), 2);

        QSignalSpy changed(f.state.blocks(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(f.state.blocks(), &QAbstractItemModel::rowsInserted);
        f.state.setText(QStringLiteral("第一段\n\n第二段继续写"));
        f.state.flush();
        QCOMPARE(changed.count(), 1);
        // Arguments 0 and 1 of dataChanged are the first and last changed index. Both are row 1,
        // so the untouched first paragraph is not redrawn.
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 1);
        QCOMPARE(inserted.count(), 0);
        f.state.setText(QStringLiteral("第一段\n\n第二段继续写\n\n# 第三"));
        f.state.flush();
        // Still the one change counted above: adding a heading after the paragraph leaves row 1
        // alone.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(inserted.count(), 1);
        // Argument 1 of rowsInserted is the first new row. The heading follows rows 0 and 1.
        QCOMPARE(inserted.at(0).at(1).toInt(), 2);

        // A shorter text removes the rows past it, once.
        QSignalSpy removed(f.state.blocks(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(f.state.blocks(), &QAbstractItemModel::modelReset);
        f.state.setText(QStringLiteral("第一段"));
        f.state.flush();
        QCOMPARE(removed.count(), 1);
        // Rows 1 to 2 go in one signal, which leaves the first paragraph in place.
        QCOMPARE(removed.at(0).at(1).toInt(), 1);
        QCOMPARE(removed.at(0).at(2).toInt(), 2);
        QCOMPARE(f.state.blocks()->count(), 1);
        QCOMPARE(resets.count(), 0);
        // Brings the three rows back, so that the timer check below has a heading in row 2 to
        // change.
        f.state.setText(QStringLiteral("第一段\n\n第二段继续写\n\n# 第三"));
        f.state.flush();

        // The frame timer fires by itself as well.
        f.state.setFrameInterval(0);
        // There is no flush() after this text, so only the timer can bring it into the blocks.
        f.state.setText(QStringLiteral("第一段\n\n第二段继续写\n\n# 第三节"));
        QTRY_COMPARE(f.state.blocks()->at(2).plainText, QStringLiteral("第三节"));
    }

    // Following a message of a list: its content is read once, then grows by
    // the pieces appended to that message, wherever rows move, and is read
    // again when it is replaced; other messages and a set text leave it alone;
    // a question's text is a role of its own, an answer's is not.
    void followsAMessageOfTheList()
    {
        ChatMessageListModel messages;
        messages.append(answerMessage(QStringLiteral("q1"), ChatMessageRole::user, QStringLiteral("问")));
        messages.append(answerMessage(QStringLiteral("a1"), ChatMessageRole::assistant, QStringLiteral("# 结论")));
        StreamingAnswerFixture f;
        // Set before the state follows a message, so this text has to give way to the content of
        // a1.
        f.state.setText(QStringLiteral("旧文本"));
        f.state.setMessages(&messages);
        f.state.setMessageId(QStringLiteral("a1"));
        f.state.flush();
        QCOMPARE(f.state.text(), QStringLiteral("# 结论"));
        QCOMPARE(f.state.blocks()->at(0).plainText, QStringLiteral("结论"));

        // Looks the row up by id on every call, because the rows move during the test. The
        // callback changes nothing more and reports no further roles.
        const auto append = [&](const QString &id, const QString &piece) {
            messages.appendText(messages.rowOf(id), piece, [](ChatMessage &) { return QList<int>{}; });
        };
        append(QStringLiteral("a1"), QStringLiteral("\n\n正文"));
        // While a message is followed, its content is the source, and a text set from outside has
        // no effect. The check after flush() covers this and the piece appended to the question.
        f.state.setText(QStringLiteral("被忽略"));
        append(QStringLiteral("q1"), QStringLiteral("？"));
        f.state.flush();
        QCOMPARE(f.state.text(), QStringLiteral("# 结论\n\n正文"));
        QCOMPARE(f.state.blocks()->count(), 2);

        // Rows inserted before it: still the same message.
        messages.resetMessages({answerMessage(QStringLiteral("q0"), ChatMessageRole::user, QStringLiteral("早")),
                                messages.at(0), messages.at(1)});
        // The answer has moved from row 1 to row 2. The piece still arrives, so the state follows
        // the id and not the row number.
        append(QStringLiteral("a1"), QStringLiteral("继续"));
        f.state.flush();
        QCOMPARE(f.state.blocks()->at(1).plainText, QStringLiteral("正文继续"));

        QSignalSpy changed(&messages, &QAbstractItemModel::dataChanged);
        append(QStringLiteral("q1"), QStringLiteral("！"));
        append(QStringLiteral("a1"), QStringLiteral("。"));
        QCOMPARE(changed.count(), 2);
        // Argument 2 of dataChanged lists the changed roles. The question reports its own text
        // role, while the answer leaves it out, so views bound to that role are not woken by every
        // streamed piece.
        QVERIFY(changed.at(0).at(2).value<QList<int>>().contains(ChatMessageListModel::UserTextRole));
        QVERIFY(!changed.at(1).at(2).value<QList<int>>().contains(ChatMessageListModel::UserTextRole));
        QCOMPARE(messages.data(messages.index(1), ChatMessageListModel::UserTextRole).toString(), QStringLiteral("问？！"));
        // Asked for the question role, an answer gives an empty string and not its content.
        QCOMPARE(messages.data(messages.index(2), ChatMessageListModel::UserTextRole).toString(), QString());
        QCOMPARE(messages.contentOf(QStringLiteral("a1")), QStringLiteral("# 结论\n\n正文继续。"));
        f.state.flush();
        QCOMPARE(f.state.text(), QStringLiteral("# 结论\n\n正文继续。"));

        // Replaced in another way: read again, and pieces grow the new text.
        QSignalSpy text(&messages, &ChatMessageListModel::answerTextChanged);
        messages.edit(messages.rowOf(QStringLiteral("a1")), [](ChatMessage &m) {
            m.content = QStringLiteral("# 新结论");
            return QList<int>{ChatMessageListModel::ContentRole};
        });
        QCOMPARE(text.count(), 1);
        // The flag in argument 2 is true when the whole content was replaced. For an appended
        // piece, argument 1 carries that piece alone, as the comparison below shows.
        QCOMPARE(text.at(0).at(2).toBool(), true);
        append(QStringLiteral("a1"), QStringLiteral("\n\n新正文"));
        QCOMPARE(text.at(1).at(1).toString(), QStringLiteral("\n\n新正文"));
        f.state.flush();
        QCOMPARE(f.state.text(), QStringLiteral("# 新结论\n\n新正文"));
        QCOMPARE(f.state.blocks()->at(1).plainText, QStringLiteral("新正文"));

        // The message gone: nothing to show.
        messages.resetMessages({});
        f.state.flush();
        QCOMPARE(f.state.blocks()->count(), 0);
    }

    // A finished answer shows at once, and the end of a stream applies the last text at once.
    void finishedTextsApplyAtOnce()
    {
        // Not streaming, as for an answer from the history. The frame timer is held, so the two
        // blocks can only come from setText() itself.
        StreamingAnswerMarkdownState history;
        history.setFrameInterval(60 * 60 * 1000);
        history.setText(QStringLiteral("# 标题\n\n正文"));
        QCOMPARE(history.blocks()->count(), 2);

        StreamingAnswerFixture f;
        f.state.setText(QStringLiteral("正文"));
        f.state.flush();
        QSignalSpy changed(f.state.blocks(), &QAbstractItemModel::dataChanged);
        // Left waiting for a frame that will not come, so that ending the stream has to apply it.
        f.state.setText(QStringLiteral("正文结束"));
        f.state.setStreaming(false);
        QCOMPARE(f.state.blocks()->at(0).plainText, QStringLiteral("正文结束"));
        // The waiting text is applied once, not a second time by the end of the stream.
        QCOMPARE(changed.count(), 1);
    }

    // The cursor blinks only while streaming with the cursor shown; a blink
    // touches nothing but the phase.
    void cursorBlinks()
    {
        StreamingAnswerFixture f;
        // A short interval lets three phase changes pass in a few milliseconds.
        f.state.setBlinkInterval(5);
        f.state.setText(QStringLiteral("正文"));
        f.state.flush();
        // isCursorOn() tells whether the cursor is in use at all, isCursorVisible() whether the
        // current phase of the blink shows it.
        QVERIFY(f.state.isCursorOn());
        QVERIFY(f.state.isCursorVisible());
        QSignalSpy phases(&f.state, &StreamingAnswerMarkdownState::cursorVisibleChanged);
        QSignalSpy updates(&f.state, &StreamingAnswerMarkdownState::blocksUpdated);
        QSignalSpy changed(f.state.blocks(), &QAbstractItemModel::dataChanged);
        QTRY_VERIFY(phases.count() >= 3);
        // The spies were created after flush(), so any count here would come from blinking alone.
        QCOMPARE(updates.count(), 0);
        QCOMPARE(changed.count(), 0);

        // Thinking (the cursor flag off) and the end of the stream stop it.
        f.state.setShowCursor(false);
        QVERIFY(!f.state.isCursorOn());
        QVERIFY(!f.state.isCursorVisible());
        // Switching the cursor off may itself have changed the phase, so counting starts again
        // before the wait. The 30 ms would hold six blinks of 5 ms.
        phases.clear();
        QTest::qWait(30);
        QCOMPARE(phases.count(), 0);
        f.state.setShowCursor(true);
        // Switched on again, the cursor starts in the visible phase and does not wait for a blink.
        QVERIFY(f.state.isCursorVisible());
        f.state.setStreaming(false);
        QVERIFY(!f.state.isCursorOn());
        QVERIFY(!f.state.isCursorVisible());
        QCOMPARE(StreamingAnswerMarkdownState::kBlinkIntervalMs, 520);
    }

    void copyTakesTheWholeAnswer()
    {
        StreamingAnswerFixture f;
        f.state.setText(QStringLiteral("<think>想</think>甲[citation:1]\n\n乙"));
        // Called without flush(), so the copy must not depend on the blocks, which are still
        // empty. The thinking is left out and the citation marker is copied as written.
        f.state.copyAll();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("甲[citation:1]\n\n乙"));
    }

    void links_data()
    {
        QTest::addColumn<QString>("href");
        // The address the opener should receive, empty if none should be opened. An empty error
        // means that opening succeeded.
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("error");
        const QString invalid = AnswerLink::kInvalidMessage;
        QTest::newRow("http") << "http://a.example.test/x" << "http://a.example.test/x" << "";
        QTest::newRow("https, trimmed") << "  https://a.example.test/x?q=1 " << "https://a.example.test/x?q=1" << "";
        QTest::newRow("mailto") << "mailto:ir@example.test" << "mailto:ir@example.test" << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << "" << invalid;
        QTest::newRow("file") << "file:///etc/passwd" << "" << invalid;
        QTest::newRow("relative") << "/reports/a.pdf" << "" << invalid;
        // A missing scheme is not filled in: an address that merely looks like a web site is
        // refused.
        QTest::newRow("no scheme") << "www.example.test/a" << "" << invalid;
        QTest::newRow("scheme-relative") << "//a.example.test/x" << "" << invalid;
        QTest::newRow("empty") << "" << "" << invalid;
        // A web address needs a host, whereas mailto above has none and is accepted.
        QTest::newRow("web without host") << "https:///x" << "" << invalid;
        QTest::newRow("storage, signed first") << "https://bucket.test/r.pdf" << "https://bucket.test/r.pdf?sig=s"
                                               << "";
        // The user sees the general message for a failed opening, not the text that the signing
        // returned.
        QTest::newRow("signing fails") << "https://bucket.test/fail.pdf" << "" << AnswerLink::kOpenFailedMessage;
        // The opener does receive this address and declines it, so the check below allows this one
        // case in which something was handed over.
        QTest::newRow("system refuses") << "https://refused.example.test/" << "" << AnswerLink::kOpenFailedMessage;
    }

    void links()
    {
        QFETCH(QString, href);
        QFETCH(QString, opened);
        QFETCH(QString, error);
        OssUrlSigning::setHosts({QStringLiteral("bucket.test")});
        QStringList signedPaths;
        // Plays the signing service: it notes the call and returns the address with "?sig=s"
        // added, or a failure if the address contains "fail".
        const HttpRequestFunction sign = [&signedPaths](HttpRequest request) -> QCoro::Task<HttpResult> {
            const QString address = QString::fromStdString(request.params.value("url", std::string()));
            signedPaths << request.url;
            if (address.contains(QLatin1String("fail")))
                co_return HttpResult::failure(QStringLiteral("签名失败"));
            co_return HttpResult::fromEnvelope(Json{{"state", 1}, {"data", {{"url", (address + "?sig=s").toStdString()}}}});
        };
        QStringList handed;
        // Notes what would go to the system. Its return value tells whether the system took the
        // address.
        const AnswerLink::UrlOpener opener = [&handed](const QUrl &url) {
            handed << url.toString();
            return url.host() != QLatin1String("refused.example.test");
        };

        const QString result = QCoro::waitFor(AnswerLink::open(href, opener, sign));
        QCOMPARE(result, error);
        if (opened.isEmpty())
            QVERIFY(handed.isEmpty() || handed.first().contains(QLatin1String("refused")));
        else
            QCOMPARE(handed, QStringList{opened});
        // Only storage addresses are sent for signing.
        QCOMPARE(signedPaths.isEmpty(), !href.contains(QLatin1String("bucket.test")));
        // Empties the process-wide host list, so that later tests do not sign by accident.
        OssUrlSigning::setHosts({});
    }

    // A tap shows its error as a toast, unless the answer left the screen meanwhile.
    void linkErrorsAreToasts()
    {
        auto state = std::make_unique<StreamingAnswerMarkdownState>();
        // This opener declines everything. The toast still shows the message for an invalid link,
        // so the address was refused before the opener had a say.
        state->setUrlOpener([](const QUrl &) { return false; });
        state->openLink(QStringLiteral("javascript:alert(1)"));
        QTRY_COMPARE(shownToasts(), QStringList{toastText(ToastController::Error, AnswerLink::kInvalidMessage)});

        ToastController::instance().reset();
        OssUrlSigning::setHosts({QStringLiteral("bucket.test")});
        bool answered = false;
        state->setRequestFunction([&answered](HttpRequest) -> QCoro::Task<HttpResult> {
            // The pause keeps the signing unfinished while the state is destroyed below.
            auto pause = QCoro::sleepFor(std::chrono::milliseconds(20));
            co_await std::move(pause);
            answered = true;
            co_return HttpResult::failure(QStringLiteral("签名失败"));
        });
        state->openLink(QStringLiteral("https://bucket.test/a.pdf"));
        // Destroys the state while its link is still waiting for the signature, as when the answer
        // leaves the screen.
        state.reset();
        // Shows that the signing ran to its end after the state was gone. Without this, an empty
        // toast list could simply mean that it was checked too early.
        QTRY_VERIFY(answered);
        // Lets work that was queued by the finished request run before the toasts are compared.
        QCoreApplication::processEvents();
        QCOMPARE(shownToasts(), QStringList{});
        OssUrlSigning::setHosts({});
    }
};

// copyTakesTheWholeAnswer() uses the clipboard of QGuiApplication, so this test needs a GUI
// application. The moc file is included below because the Q_OBJECT class is defined in a source
// file.
TVR_TEST_MAIN(TstStreamingAnswerMarkdownState)
#include "tst_streaming_answer_markdown_state.moc"
