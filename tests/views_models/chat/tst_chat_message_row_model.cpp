#include "support/test_main.h"
#include "state/chat/chat_message_list_model.h"
#include "views_models/chat/chat_message_row_model.h"
#include "views_models/chat/streaming_answer_markdown_state.h"
#include "views_models/documents/markdown_table_row_list_model.h"

#include <QAbstractItemModelTester>
#include <QQmlEngine>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using Kind = ChatMessageRowModel::RowKind;

namespace {

const QString kAnswer = QStringLiteral(
    "<think>先看公告</think># 结论\n\n"
    "营收增长[citation:1]，利润承压。\n\n"
    "- 风险一\n- 风险二\n  - 细项\n\n"
    "| 指标 | 同比 |\n|---|---|\n| 营收 | +12% |\n| 利润 | -3% |\n\n"
    "```python\nprint(1)\nprint(2)\n```\n\n"
    "1. 第一\n2. 第二\n\n"
    "> 引用一段\n\n"
    "完");

const QList<int> kBlockRoles{ChatMessageRowModel::BlockKindRole,  ChatMessageRowModel::HeadingLevelRole,
                             ChatMessageRowModel::ListDepthRole,  ChatMessageRowModel::ListMarkerRole,
                             ChatMessageRowModel::QuoteDepthRole, ChatMessageRowModel::RichTextRole,
                             ChatMessageRowModel::PlainTextRole,  ChatMessageRowModel::TableRowsRole};

ChatMessage message(const QString &id, ChatMessageRole role, const QString &content, bool complete)
{
    ChatMessage m;
    m.id = id;
    m.role = role;
    m.content = content;
    m.isComplete = complete;
    m.citations = {{QStringLiteral("公告"), QStringLiteral("https://a.example.test/1")}};
    return m;
}

QList<int> kinds(const ChatMessageRowModel &rows)
{
    QList<int> out;
    for (int row = 0; row < rows.count(); ++row)
        out << rows.data(rows.index(row), ChatMessageRowModel::RowKindRole).toInt();
    return out;
}

// Every row's block roles, as the list's delegates read them.
QList<QVariantList> blockRows(const ChatMessageRowModel &rows)
{
    QList<QVariantList> out;
    for (int row = 0; row < rows.count(); ++row) {
        QVariantList values;
        for (int role : kBlockRoles)
            values << rows.data(rows.index(row), role);
        out << values;
    }
    return out;
}

// A conversation of a question and an answer, over its row model; the
// answers' frames are flushed by hand.
struct Conversation
{
    Conversation()
    {
        rows.setFrameInterval(60 * 60 * 1000);
        rows.setMessages(&messages);
    }
    void ask(const QString &answerText, bool complete)
    {
        messages.append(message(QStringLiteral("q") + QString::number(messages.count()), ChatMessageRole::user,
                                QStringLiteral("问题"), true));
        messages.append(message(QStringLiteral("a") + QString::number(messages.count()), ChatMessageRole::assistant,
                                answerText, complete));
    }
    // A streamed piece, as the chat view model folds it in.
    void stream(const QString &piece)
    {
        messages.appendText(messages.count() - 1, piece, [](ChatMessage &) { return QList<int>{}; });
    }
    void complete()
    {
        messages.edit(messages.count() - 1, [](ChatMessage &m) {
            m.isComplete = true;
            return QList<int>{ChatMessageListModel::IsCompleteRole};
        });
    }
    StreamingAnswerMarkdownState *last() { return rows.answerState(messages.at(messages.count() - 1).id); }

    ChatMessageListModel messages;
    ChatMessageRowModel rows;
    QAbstractItemModelTester tester{&rows, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

} // namespace

class TstChatMessageRowModel : public QObject
{
    Q_OBJECT

private slots:
    // A question is one row; an answer a head, a row per block and an end.
    void rowsPerMessage()
    {
        Conversation c;
        c.ask(QStringLiteral("# 结论\n\n正文\n\n- 一"), true);
        c.ask(QString(), false);
        QCOMPARE(kinds(c.rows), (QList<int>{Kind::MessageRow, Kind::MessageRow, Kind::AnswerBlockRow,
                                            Kind::AnswerBlockRow, Kind::AnswerBlockRow, Kind::AnswerEndRow,
                                            Kind::MessageRow, Kind::MessageRow, Kind::AnswerEndRow}));
        QCOMPARE(c.rows.firstRowOf(0), 0);
        QCOMPARE(c.rows.firstRowOf(1), 1);
        QCOMPARE(c.rows.firstRowOf(2), 6);
        QCOMPARE(c.rows.firstRowOf(3), 7);
        QCOMPARE(c.rows.firstRowOf(4), -1);
        // Rows carry their message and their block's place.
        QCOMPARE(c.rows.data(c.rows.index(3), ChatMessageListModel::IdRole).toString(), QStringLiteral("a1"));
        QCOMPARE(c.rows.data(c.rows.index(3), ChatMessageRowModel::MessageIndexRole).toInt(), 1);
        QCOMPARE(c.rows.data(c.rows.index(3), ChatMessageRowModel::BlockIndexRole).toInt(), 1);
        QCOMPARE(c.rows.data(c.rows.index(3), ChatMessageRowModel::IsLastBlockRole).toBool(), false);
        QCOMPARE(c.rows.data(c.rows.index(4), ChatMessageRowModel::IsLastBlockRole).toBool(), true);
        QCOMPARE(c.rows.data(c.rows.index(3), ChatMessageRowModel::RichTextRole).toString(), QStringLiteral("正文"));
        QVERIFY(c.rows.data(c.rows.index(0), ChatMessageRowModel::MarkdownStateRole).value<QObject *>() == nullptr);
        QVERIFY(c.rows.data(c.rows.index(1), ChatMessageRowModel::MarkdownStateRole).value<QObject *>() != nullptr);
        // The finished answer is not streaming; the open one is.
        QVERIFY(!c.rows.answerState(QStringLiteral("a1"))->isStreaming());
        QVERIFY(c.last()->isCursorOn());
    }

    // Pieces of any size end with the rows of one render; every frame leaves
    // the finished blocks' rows alone and the new blocks are inserted at the
    // end of the answer.
    void streamedPiecesEndAsOneRender_data()
    {
        QTest::addColumn<int>("piece");
        QTest::newRow("1") << 1;
        QTest::newRow("7") << 7;
        QTest::newRow("50") << 50;
    }
    void streamedPiecesEndAsOneRender()
    {
        QFETCH(int, piece);
        Conversation once;
        once.ask(QStringLiteral("早先的回答\n\n第二段"), true);
        once.ask(kAnswer, true);

        Conversation streamed;
        streamed.ask(QStringLiteral("早先的回答\n\n第二段"), true);
        streamed.ask(QString(), false);
        const QList<QVariantList> before = blockRows(streamed.rows).mid(0, 5);
        int openRow = streamed.rows.count() - 1; // the end row, while no block exists
        QString touched;
        connect(&streamed.rows, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex &top, const QModelIndex &, const QList<int> &roles) {
                    if (roles.contains(ChatMessageRowModel::RichTextRole) && top.row() < openRow)
                        touched += QStringLiteral("row %1 ").arg(top.row());
                });
        connect(&streamed.rows, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int first, int) {
                    if (first < openRow)
                        touched += QStringLiteral("insert at %1 ").arg(first);
                });
        for (qsizetype at = 0; at < kAnswer.size(); at += piece) {
            streamed.stream(kAnswer.mid(at, piece));
            streamed.last()->flush();
            // The open block is the last block row (the one before the end row).
            openRow = std::max(openRow, streamed.rows.count() - 2);
        }
        streamed.complete();
        QVERIFY2(touched.isEmpty(), qPrintable(touched));
        QVERIFY(!streamed.last()->isStreaming());
        QCOMPARE(kinds(streamed.rows), kinds(once.rows));
        QCOMPARE(blockRows(streamed.rows), blockRows(once.rows));
        // The earlier answer's rows never moved.
        QCOMPARE(blockRows(streamed.rows).mid(0, 5), before);
        const int lastBlock = streamed.rows.count() - 2;
        QVERIFY(streamed.rows.data(streamed.rows.index(lastBlock), ChatMessageRowModel::IsLastBlockRole).toBool());
        QVERIFY(!streamed.rows.data(streamed.rows.index(lastBlock - 1), ChatMessageRowModel::IsLastBlockRole).toBool());
    }

    // A streamed piece reaches the rows through the answer's blocks alone: the
    // head and end rows hear nothing of it, the open block once per frame, and
    // the frame's update is announced only while the answer streams. Flags and
    // the disclaimer they decide still reach the head and end rows.
    void aStreamedPieceTouchesOnlyTheOpenBlock()
    {
        Conversation c;
        c.ask(QString(), false);
        c.stream(QStringLiteral("第一段"));
        c.last()->flush();
        const int head = c.rows.firstRowOf(1);
        QCOMPARE(c.rows.count(), head + 3);
        QSignalSpy rowChanges(&c.rows, &QAbstractItemModel::dataChanged);
        QSignalSpy messageChanges(&c.messages, &QAbstractItemModel::dataChanged);
        QSignalSpy frames(&c.rows, &ChatMessageRowModel::answerBlocksUpdated);

        c.messages.appendText(1, QStringLiteral("，接着写"), [](ChatMessage &m) {
            m.responseSegments.append({ChatMessageSegmentType::answer, QStringLiteral("，接着写")});
            return QList<int>{ChatMessageListModel::SegmentsRole};
        });
        QCOMPARE(rowChanges.count(), 0);
        QCOMPARE(messageChanges.count(), 1);
        QVERIFY(!messageChanges.at(0).at(2).value<QList<int>>().contains(ChatMessageListModel::ShowsDisclaimerRole));
        c.last()->flush();
        QCOMPARE(frames.count(), 1);
        QCOMPARE(rowChanges.count(), 1);
        QCOMPARE(rowChanges.at(0).at(0).toModelIndex().row(), head + 1);
        QCOMPARE(rowChanges.at(0).at(1).toModelIndex().row(), head + 1);
        QCOMPARE(c.rows.data(c.rows.index(head + 1), ChatMessageRowModel::RichTextRole).toString(),
                 QStringLiteral("第一段，接着写"));

        rowChanges.clear();
        messageChanges.clear();
        c.stream(QStringLiteral("。"));
        c.complete();
        // The last frame lands with the answer complete, not as a streamed one.
        QCOMPARE(frames.count(), 1);
        QVERIFY(messageChanges.last().at(2).value<QList<int>>().contains(ChatMessageListModel::ShowsDisclaimerRole));
        QVERIFY(c.rows.data(c.rows.index(head + 2), ChatMessageListModel::ShowsDisclaimerRole).toBool());
        QList<int> announced;
        for (const QList<QVariant> &change : std::as_const(rowChanges)) {
            const int row = change.at(0).toModelIndex().row();
            if ((row == head || row == head + 2)
                && change.at(2).value<QList<int>>().contains(ChatMessageListModel::ShowsDisclaimerRole))
                announced << row;
        }
        QCOMPARE(announced, (QList<int>{head, head + 2}));
    }

    // A frame announces on the open block's row the roles that changed and
    // no other, and the row then reads the new values: a paragraph or list
    // item that grows changes its text, a table its rows, a paragraph that
    // turns into a heading its kind and level too.
    void aFrameAnnouncesTheRolesThatChanged_data()
    {
        using R = ChatMessageRowModel;
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QList<int>>("roles");
        QTest::newRow("paragraph") << QStringLiteral("第一段") << QStringLiteral("，接着写")
                                   << QList<int>{R::RichTextRole, R::PlainTextRole};
        QTest::newRow("list item") << QStringLiteral("- 风险") << QStringLiteral("一")
                                   << QList<int>{R::RichTextRole, R::PlainTextRole};
        QTest::newRow("open code") << QStringLiteral("```python\nprint(1)") << QStringLiteral("\nprint(2)")
                                   << QList<int>{R::RichTextRole, R::PlainTextRole};
        QTest::newRow("table row") << QStringLiteral("| 指标 | 同比 |\n|---|---|\n| 营收 | +1")
                                   << QStringLiteral("2% |")
                                   << QList<int>{R::TableRowsRole};
        QTest::newRow("heading") << QStringLiteral("结论") << QStringLiteral("\n===")
                                 << QList<int>{R::BlockKindRole, R::HeadingLevelRole};
    }
    void aFrameAnnouncesTheRolesThatChanged()
    {
        QFETCH(QString, before);
        QFETCH(QString, piece);
        QFETCH(QList<int>, roles);
        Conversation c;
        c.ask(QString(), false);
        c.stream(before);
        c.last()->flush();
        const int open = c.rows.count() - 2;
        QCOMPARE(c.rows.data(c.rows.index(open), ChatMessageRowModel::RowKindRole).toInt(), int(Kind::AnswerBlockRow));
        const QVariantList was = blockRows(c.rows).at(open);
        QSignalSpy rowChanges(&c.rows, &QAbstractItemModel::dataChanged);
        c.stream(piece);
        c.last()->flush();

        QCOMPARE(c.rows.count(), open + 2);
        QCOMPARE(rowChanges.count(), 1);
        QCOMPARE(rowChanges.at(0).at(0).toModelIndex().row(), open);
        QCOMPARE(rowChanges.at(0).at(1).toModelIndex().row(), open);
        QList<int> announced = rowChanges.at(0).at(2).value<QList<int>>();
        std::sort(announced.begin(), announced.end());
        std::sort(roles.begin(), roles.end());
        QCOMPARE(announced, roles);
        // What the row reads now is the block as the state has it; the roles
        // not announced read as before.
        const MarkdownBlock &block = c.last()->document().blocks().constLast();
        QCOMPARE(c.rows.data(c.rows.index(open), ChatMessageRowModel::RichTextRole).toString(), block.richText);
        QCOMPARE(c.rows.data(c.rows.index(open), ChatMessageRowModel::PlainTextRole).toString(), block.plainText);
        QCOMPARE(c.rows.data(c.rows.index(open), ChatMessageRowModel::TableRowsRole).value<MarkdownTableRows>().rows,
                 block.tableRows);
        const QVariantList now = blockRows(c.rows).at(open);
        for (qsizetype i = 0; i < kBlockRoles.size(); ++i) {
            if (!roles.contains(kBlockRoles.at(i)))
                QVERIFY2(now.at(i) == was.at(i), qPrintable(QString::number(kBlockRoles.at(i))));
        }
    }

    // A change that is not an append (a rewritten answer) re-renders from the
    // block it touches; the rows follow, fewer or more.
    void aRewrittenAnswerReplacesItsRows()
    {
        Conversation c;
        c.ask(QStringLiteral("一\n\n二\n\n三\n\n四"), true);
        QCOMPARE(c.rows.count(), 1 + 1 + 4 + 1);
        c.messages.edit(1, [](ChatMessage &m) {
            m.content = QStringLiteral("一\n\n改");
            return QList<int>{ChatMessageListModel::ContentRole};
        });
        QCOMPARE(c.rows.count(), 1 + 1 + 2 + 1);
        QCOMPARE(c.rows.data(c.rows.index(3), ChatMessageRowModel::RichTextRole).toString(), QStringLiteral("改"));
        QVERIFY(c.rows.data(c.rows.index(3), ChatMessageRowModel::IsLastBlockRole).toBool());
    }

    // Flags reach the answer's state: thinking or complete stops the cursor;
    // sources arriving with the last piece turn markers into links.
    void flagsReachTheState()
    {
        Conversation c;
        c.ask(QStringLiteral("见[citation:2]"), false);
        StreamingAnswerMarkdownState *state = c.last();
        QVERIFY(state->isCursorOn());
        c.messages.edit(1, [](ChatMessage &m) {
            m.isThinking = true;
            return QList<int>{ChatMessageListModel::IsThinkingRole};
        });
        QVERIFY(!state->isCursorOn());
        c.messages.edit(1, [](ChatMessage &m) {
            m.isThinking = false;
            m.isComplete = true;
            m.citations << ChatCitation{QStringLiteral("研报"), QStringLiteral("https://b.example.test/2")};
            return QList<int>{ChatMessageListModel::IsThinkingRole, ChatMessageListModel::IsCompleteRole,
                              ChatMessageListModel::CitationsRole};
        });
        QVERIFY(!state->isStreaming());
        QVERIFY(c.rows.data(c.rows.index(2), ChatMessageRowModel::RichTextRole)
                    .toString()
                    .contains(QStringLiteral("https://b.example.test/2")));
    }

    // Leaving the conversation drops every row and every answer's state.
    // Asked for no row (an index before the first or past the last row is
    // none), the messages and their rows answer nothing and say nothing, as
    // Qt's own models do; an index kept from before its row went is still a
    // fault they report.
    void rowsOutsideTheModel_data()
    {
        QTest::addColumn<bool>("ofRows"); // the row model, else the messages
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("warns");
        for (const bool ofRows : {false, true}) {
            const char *model = ofRows ? "rows" : "messages";
            QTest::addRow("%s, no index", model) << ofRows << "none" << false;
            QTest::addRow("%s, before the first row", model) << ofRows << "before" << false;
            QTest::addRow("%s, past the last row", model) << ofRows << "past" << false;
            QTest::addRow("%s, a row that went", model) << ofRows << "gone" << true;
        }
    }
    void rowsOutsideTheModel()
    {
        QFETCH(bool, ofRows);
        QFETCH(QString, asked);
        QFETCH(bool, warns);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        Conversation conversation;
        conversation.ask(QStringLiteral("答"), true);
        QAbstractItemModel &model = ofRows ? static_cast<QAbstractItemModel &>(conversation.rows)
                                           : static_cast<QAbstractItemModel &>(conversation.messages);
        const int count = model.rowCount();
        QVERIFY(count >= 2);
        const QModelIndex index = asked == u"before" ? model.index(-1, 0)
                                  : asked == u"past" ? model.index(count, 0)
                                  : asked == u"gone" ? model.index(count - 1, 0)
                                                     : QModelIndex();
        if (asked == u"gone")
            conversation.messages.resetMessages({message(QStringLiteral("q"), ChatMessageRole::user, QStringLiteral("问题"), true)});
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("out of range row %1").arg(count - 1)));
        QVERIFY(!model.data(index, ChatMessageListModel::IdRole).isValid());
    }

    void aNewConversationDropsTheAnswers()
    {
        Conversation c;
        c.ask(QStringLiteral("# 一\n\n二"), true);
        c.ask(QStringLiteral("三"), false);
        QPointer<StreamingAnswerMarkdownState> state = c.last();
        QSignalSpy counted(&c.rows, &ChatMessageRowModel::countChanged);
        c.messages.resetMessages({});
        QCOMPARE(c.rows.count(), 0);
        QVERIFY(counted.count() > 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(state.isNull());
        // A history conversation opens with its answers rendered at once.
        c.messages.resetMessages({message(QStringLiteral("q"), ChatMessageRole::user, QStringLiteral("问"), true),
                                  message(QStringLiteral("a"), ChatMessageRole::assistant, QStringLiteral("一\n\n二"), true)});
        QCOMPARE(kinds(c.rows), (QList<int>{Kind::MessageRow, Kind::MessageRow, Kind::AnswerBlockRow,
                                            Kind::AnswerBlockRow, Kind::AnswerEndRow}));
    }

    // What the views of a conversation left to the script engine (role
    // values, wrappers of the rows deleted) goes when the conversation is
    // left: the engine that showed it collects then, instead of whenever it
    // next runs short, which a quiet screen may not do for a long time.
    void aNewConversationCollectsTheScriptValuesOfItsRows()
    {
        QQmlEngine engine;
        Conversation c;
        QQmlEngine::setContextForObject(&c.rows, engine.rootContext());
        c.ask(QStringLiteral("# 一\n\n二"), true);
        // Held by nothing but the script heap's garbage.
        QPointer<QObject> garbage = new QObject;
        QJSEngine::setObjectOwnership(garbage, QJSEngine::JavaScriptOwnership);
        engine.newQObject(garbage);
        QCoreApplication::processEvents();
        QVERIFY(garbage);
        c.messages.resetMessages({});
        QTRY_VERIFY(garbage.isNull());
    }
};

TVR_TEST_MAIN(TstChatMessageRowModel)
#include "tst_chat_message_row_model.moc"
