/*
 * Checks a chat input that carries a skill chip in front of the user's text, mostly by writing its
 * states as short strings with the caret or selection marked. parseQuestion turns such a string
 * into a value, written turns a value back, and prepare brings a model into a state before the
 * step under test. Signal spies are attached after that setup, so they count just what the step
 * emits. Table rows give the state before, the step and the outcome; the other tests run a fixed
 * sequence.
 */
#include "support/test_main.h"
#include "views_models/chat/chat_question_text_model.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

// Values written as text: '@' is the chip character, '|' a collapsed caret,
// '[' the selection base and ']' its extent; no marker is no selection.
ChatQuestionTextValue parseQuestion(const QString &written)
{
    ChatQuestionTextValue value;
    for (const QChar c : written) {
        // The index is taken before anything is appended, so a marker takes up no position itself:
        // "@ X  ab|c" gives eight characters and a caret at 7, behind the five of the prefix and
        // "ab".
        const int at = int(value.text.size());
        if (c == u'|') {
            value.selectionBase = value.selectionExtent = at;
        } else if (c == u'[') {
            value.selectionBase = at;
        } else if (c == u']') {
            value.selectionExtent = at;
        } else {
            value.text += c == u'@' ? ChatQuestionTextModel::chipCharacter : c;
        }
    }
    return value;
}

QString written(const ChatQuestionTextValue &value)
{
    QString out;
    // Runs one step past the last character, since a caret at the end of the text stands at index
    // size() and would otherwise not be printed.
    for (int i = 0; i <= value.text.size(); ++i) {
        if (i == value.selectionBase && i == value.selectionExtent)
            out += u'|';
        else if (i == value.selectionBase)
            out += u'[';
        else if (i == value.selectionExtent)
            out += u']';
        if (i < value.text.size()) {
            const QChar c = value.text.at(i);
            out += c == ChatQuestionTextModel::chipCharacter ? QChar(u'@') : c;
        }
    }
    return out;
}

// The model holding `state`, taken as an edit, with the chip `label` set first.
void prepare(ChatQuestionTextModel &model, const QString &label, const QString &state)
{
    model.setLeadingAgent(label, QStringLiteral("请输入问题"));
    // The state has to be one the model accepts unchanged, so with a chip it must hold the full
    // prefix and keep the selection behind it; "@ X|  abc" would come back corrected and fail
    // here.
    const auto correction = model.applyEditorChange(parseQuestion(state));
    QVERIFY2(!correction, qPrintable(written(*correction)));
    QCOMPARE(written(model.value()), state);
}

} // namespace

// The question text model keeps the skill chip whole at the start of the text,
// the caret behind it, and reports edits that delete it.
class TstChatQuestionTextModel : public QObject
{
    Q_OBJECT

private slots:
    void editorChanges_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("expected");
        // Counts leadingAgentRemoved signals. An expected text equal to the edited one means no
        // correction, and one equal to the state before means no valueChanged.
        QTest::addColumn<int>("removals");

        QTest::newRow("typing behind the chip") << "X" << "@ X  ab|" << "@ X  abc|" << "@ X  abc|" << 0;
        QTest::newRow("no chip: any edit stands") << "" << "ab|" << "|" << "|" << 0;
        QTest::newRow("select-all and delete leaves the bare chip")
            << "X" << "@ X  [abc]" << "@ X  |" << "@ X  |" << 0;
        QTest::newRow("select-all covers the user text only") << "X" << "@ X  ab|c" << "[@ X  abc]" << "@ X  [abc]" << 0;
        QTest::newRow("click into the chip") << "X" << "@ X  abc|" << "@ X|  abc" << "@ X  |abc" << 0;
        QTest::newRow("Home") << "X" << "@ X  abc|" << "|@ X  abc" << "@ X  |abc" << 0;
        // The base lies at 7 and the extent at 3, inside the prefix. Only the extent moves, to 5,
        // so it still precedes the base.
        QTest::newRow("selection dragged into the chip keeps its direction")
            << "X" << "@ X  ab|c" << "@ X]  ab[c" << "@ X  ]ab[c" << 0;
        // With no user text left, damage to the prefix counts as a request to remove the chip. The
        // model signals this once and yet puts the prefix back, leaving the removal to whoever
        // listens.
        QTest::newRow("chip's last space deleted without user text")
            << "X" << "@ X  |" << "@ X |" << "@ X  |" << 1;
        QTest::newRow("chip's spaces cut without user text") << "X" << "@ X  |" << "@ X|" << "@ X  |" << 1;
        QTest::newRow("chip's label cut without user text") << "X" << "@ X  |" << "@ |" << "@ X  |" << 1;
        QTest::newRow("whole chip cut without user text") << "X" << "@ X  |" << "|" << "@ X  |" << 1;
        // A damaged prefix comes back whole; the text behind it stays user text.
        QTest::newRow("Backspace behind the chip with user text")
            << "X" << "@ X  |abc" << "@ X |abc" << "@ X  |abc" << 0;
        // The damage is a missing character in the middle of the label, so looking at the two
        // spaces behind it would not reveal it.
        QTest::newRow("a space of a two-word chip deleted")
            << "AI 问答" << "@ AI 问答  |ab" << "@ AI问答  |ab" << "@ AI 问答  |ab" << 0;
        // The 'q' typed at 3 is taken out of the prefix and placed at 5, ahead of "abc"; the caret
        // goes with it, from 4 to 6.
        QTest::newRow("typing inside the chip goes behind it")
            << "X" << "@ X  abc|" << "@ Xq|  abc" << "@ X  q|abc" << 0;
        QTest::newRow("line break typed behind the chip") << "X" << "@ X  ab|" << "@ X  ab\n|" << "@ X  ab\n|" << 0;
    }

    void editorChanges()
    {
        QFETCH(QString, label);
        QFETCH(QString, before);
        QFETCH(QString, edited);
        QFETCH(QString, expected);
        QFETCH(int, removals);
        ChatQuestionTextModel model;
        prepare(model, label, before);
        QSignalSpy removed(&model, &ChatQuestionTextModel::leadingAgentRemoved);
        QSignalSpy changed(&model, &ChatQuestionTextModel::valueChanged);

        const auto correction = model.applyEditorChange(parseQuestion(edited));

        QCOMPARE(written(model.value()), expected);
        QCOMPARE(correction.has_value(), expected != edited);
        if (correction)
            QCOMPARE(written(*correction), expected);
        QCOMPARE(removed.size(), removals);
        // A change of the selection alone also counts, as in the select-all row, while a restored
        // prefix that brings back the state before emits nothing.
        QCOMPARE(changed.size(), expected == before ? 0 : 1);
    }

    // The owner answers a removed chip by clearing it: the input is empty.
    void removedChipClearedByOwner()
    {
        ChatQuestionTextModel model;
        prepare(model, QStringLiteral("X"), QStringLiteral("@ X  |"));
        // Sender and receiver are the same object, so the slot runs directly inside
        // applyEditorChange. The chip is gone before the call returns, and the correction must
        // reflect that: "|" instead of the restored "@ X  |".
        connect(&model, &ChatQuestionTextModel::leadingAgentRemoved, &model, &ChatQuestionTextModel::clearLeadingAgent);
        const auto correction = model.applyEditorChange(parseQuestion(QStringLiteral("@ X |")));
        QVERIFY(correction);
        QCOMPARE(written(*correction), QStringLiteral("|"));
        QVERIFY(!model.hasLeadingAgent());
        // No chip any more: the next edit is the user's own.
        QVERIFY(!model.applyEditorChange(parseQuestion(QStringLiteral("a|"))));
        QCOMPARE(model.userText(), QStringLiteral("a"));
    }

    void setLeadingAgent_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("newLabel");
        QTest::addColumn<QString>("expected");

        QTest::newRow("chip put in front, caret kept in the text") << "" << "ab|c" << "X" << "@ X  ab|c";
        QTest::newRow("chip cleared, caret kept in the text") << "X" << "@ X  ab|c" << "" << "ab|c";
        // The caret shifts by the difference of the two prefixes, 8 less 5, which takes it from 7
        // to 10.
        QTest::newRow("chip replaced") << "X" << "@ X  ab|c" << "Long" << "@ Long  ab|c";
        QTest::newRow("label trimmed") << "" << "abc|" << "  X \t" << "@ X  abc|";
        QTest::newRow("blank label is no chip") << "" << "abc|" << "   " << "abc|";
        // The hint differs from the one prepare sets, but it is not part of the value, so no
        // valueChanged is expected.
        QTest::newRow("same chip again changes nothing") << "X" << "@ X  a[bc]" << "X" << "@ X  a[bc]";
        QTest::newRow("chip on an empty input") << "" << "|" << "X" << "@ X  |";
    }

    void setLeadingAgent()
    {
        QFETCH(QString, label);
        QFETCH(QString, before);
        QFETCH(QString, newLabel);
        QFETCH(QString, expected);
        ChatQuestionTextModel model;
        prepare(model, label, before);
        QSignalSpy changed(&model, &ChatQuestionTextModel::valueChanged);

        model.setLeadingAgent(newLabel, QStringLiteral("hint"));

        QCOMPARE(written(model.value()), expected);
        QCOMPARE(model.hasLeadingAgent(), !newLabel.trimmed().isEmpty());
        QCOMPARE(model.leadingAgentLabel(), newLabel.trimmed());
        QCOMPARE(model.inlineHintText(), QStringLiteral("hint"));
        // The four characters around the label are the chip character, the space after it and the
        // two spaces that end the prefix.
        QCOMPARE(model.leadingPrefixLength(), model.hasLeadingAgent() ? newLabel.trimmed().size() + 4 : 0);
        QCOMPARE(changed.size(), expected == before ? 0 : 1);
    }

    void userTextReadAndWrite()
    {
        ChatQuestionTextModel model;
        prepare(model, QStringLiteral("X"), QStringLiteral("@ X  ab|c"));
        QCOMPARE(model.userText(), QStringLiteral("abc"));

        model.setUserText(QStringLiteral("t u"));
        QCOMPARE(written(model.value()), QStringLiteral("@ X  t u|"));
        QCOMPARE(model.userText(), QStringLiteral("t u"));

        // Drops the user text along with the chip, so "t u" is gone. Setting a blank label through
        // setLeadingAgent differs, since that keeps the text behind the chip.
        model.clearLeadingAgent();
        QCOMPARE(written(model.value()), QStringLiteral("|"));
        model.setUserText(QStringLiteral("plain"));
        QCOMPARE(written(model.value()), QStringLiteral("plain|"));
        QCOMPARE(model.userText(), QStringLiteral("plain"));
    }

    // A text set directly (the preset question) gets the chip put in front.
    void textSetDirectly()
    {
        ChatQuestionTextModel model;
        prepare(model, QStringLiteral("X"), QStringLiteral("@ X  old|"));
        // Unlike setUserText, this leaves the caret directly behind the prefix, at 5, not after
        // the new text.
        model.setText(QStringLiteral("preset"));
        QCOMPARE(written(model.value()), QStringLiteral("@ X  |preset"));
        QCOMPARE(model.userText(), QStringLiteral("preset"));
        model.setText(QString());
        QCOMPARE(written(model.value()), QStringLiteral("@ X  |"));
    }

    void backspaceOnBareChip_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("consumed");
        QTest::newRow("bare chip") << "X" << "@ X  |" << true;
        QTest::newRow("chip with user text") << "X" << "@ X  a|" << false;
        QTest::newRow("no chip, empty") << "" << "|" << false;
    }

    void backspaceOnBareChip()
    {
        QFETCH(QString, label);
        QFETCH(QString, state);
        QFETCH(bool, consumed);
        ChatQuestionTextModel model;
        prepare(model, label, state);
        QSignalSpy removed(&model, &ChatQuestionTextModel::leadingAgentRemoved);
        QCOMPARE(model.handleBackspace(), consumed);
        QCOMPARE(removed.size(), consumed ? 1 : 0);
        QCOMPARE(written(model.value()), state); // the owner clears the chip, not the key
    }

    void lineBreak_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("expected");
        QTest::newRow("at the caret") << "X" << "@ X  ab|c" << "@ X  ab\n|c";
        // A backward selection, base 8 and extent 6: the break goes in at the lower of the two,
        // and the caret ends collapsed at 7.
        QTest::newRow("replaces the selection") << "X" << "@ X  a]bc[" << "@ X  a\n|";
        QTest::newRow("no chip") << "" << "ab|" << "ab\n|";
        QTest::newRow("no selection: at the end") << "" << "ab" << "ab\n|";
    }

    void lineBreak()
    {
        QFETCH(QString, label);
        QFETCH(QString, before);
        QFETCH(QString, expected);
        ChatQuestionTextModel model;
        model.setLeadingAgent(label, QString());
        if (parseQuestion(before).hasValidSelection())
            prepare(model, label, before);
        else
            model.setText(parseQuestion(before).text);
        QSignalSpy changed(&model, &ChatQuestionTextModel::valueChanged);
        model.insertLineBreak();
        QCOMPARE(written(model.value()), expected);
        QCOMPARE(changed.size(), 1);
    }

    // At most 5000 characters over the whole text, the chip's prefix included:
    // the inserted part is cut, the text behind the caret stays.
    void lengthLimit_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("typed");     // user characters before the edit
        QTest::addColumn<QString>("insert"); // inserted at the caret after the first user character
        QTest::addColumn<int>("keptInsert"); // characters of it that stay

        const int prefix = 4 + 1; // "X"
        QTest::newRow("fits") << "" << 10 << "abc" << 3;
        QTest::newRow("paste cut to the limit") << "" << 4998 << "abcd" << 2;
        // The prefix takes five of the 5000, so 4993 user characters already make 4998 and two
        // more fit.
        QTest::newRow("paste cut to the limit, chip counted") << "X" << 4998 - prefix << "abcd" << 2;
        QTest::newRow("full: typing refused") << "" << 5000 << "a" << 0;
        QTest::newRow("full with chip: typing refused") << "X" << 5000 - prefix << "a" << 0;
        // Sizes count UTF-16 units and the emoji takes two. One unit of room is left, and half a
        // pair would be an invalid character, so nothing is kept.
        QTest::newRow("surrogate pair not split") << "" << 4999 << QString::fromUtf8("😀") << 0;
        QTest::newRow("surrogate pair that fits") << "" << 4998 << QString::fromUtf8("😀😀") << 2;
    }

    void lengthLimit()
    {
        QFETCH(QString, label);
        QFETCH(int, typed);
        QFETCH(QString, insert);
        QFETCH(int, keptInsert);
        ChatQuestionTextModel model;
        model.setLeadingAgent(label, QString());
        const QString prefix = model.leadingPrefix();
        model.setUserText(QString(typed, u'u'));
        const int at = int(prefix.size()) + 1;
        const QString before = model.text();
        ChatQuestionTextValue edited{before.left(at) + insert + before.mid(at), 0, 0, false};
        // The editor reports the caret behind the whole inserted part. After the cut it has to sit
        // behind the kept part: for "abcd" without a chip it goes from 5 to 3.
        edited.selectionBase = edited.selectionExtent = at + int(insert.size());

        model.applyEditorChange(edited);

        const QString expected = before.left(at) + insert.left(keptInsert) + before.mid(at);
        QCOMPARE(model.text(), expected);
        QVERIFY(model.text().size() <= ChatQuestionTextModel::maximumLength);
        QCOMPARE(model.value().selectionBase, at + keptInsert);
        QCOMPARE(model.value().selectionExtent, at + keptInsert);
    }

    // Deleting from a text over the limit (set by the program) stays possible.
    void deletingOverTheLimit()
    {
        ChatQuestionTextModel model;
        model.setUserText(QString(5010, u'u'));
        // The 5010 characters set by the program were not cut to the limit, otherwise 5009 would
        // be a longer text and would be shortened. An edit that only removes stands, even though
        // the result is still above 5000.
        const auto correction = model.applyEditorChange({QString(5009, u'u'), 5009, 5009, false});
        QVERIFY(!correction);
        QCOMPARE(model.text().size(), 5009);
    }
};

// Q_OBJECT is used in a class defined in this .cpp file, so the moc output has to be included
// here, behind the class definition.
TVR_TEST_GUILESS_MAIN(TstChatQuestionTextModel)
#include "tst_chat_question_text_model.moc"
