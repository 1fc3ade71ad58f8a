/*
 * Drives the QML question input in a real window with synthesized keys, clicks and input-method
 * events, then compares what the field holds with what the text model holds. A single window and
 * engine serve the whole run, while each case builds its own model and input through create()
 * before sending events, and cleanup() destroys both. The agent label puts a prefix at the head of
 * the field's text, so positions in the field are offset from positions in the user's text by the
 * prefix length. Expected texts are mostly written in the notation of written(), which shows chip,
 * text and caret in one string. Geometry is checked by comparing caret positions with the chip's
 * own width.
 */
#include "support/quick_items.h"
#include "support/test_main.h"
#include "views_models/chat/chat_question_text_model.h"

#include <QInputMethodEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

// The field's text with '@' for the chip character and '|' at the caret.
QString written(const QQuickItem *field)
{
    // The caret goes in at its index in the real text, chip prefix included: "abc" with the cursor
    // at 2 reads "ab|c". A typed '@' would look the same as a chip here, so the cases type only
    // letters.
    QString text = field->property("text").toString();
    text.insert(field->property("cursorPosition").toInt(), u'|');
    return text.replace(ChatQuestionTextModel::chipCharacter, u'@');
}

// Left edge of the caret at a text position, in the field's coordinates. The difference between
// two positions on one line is the width drawn between them, which is how the cases measure the
// chip's slot.
qreal xAt(QQuickItem *field, int position)
{
    QRectF rect;
    QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, position));
    return rect.x();
}

} // namespace

// The question input: keys of the composer, the chip drawn over the prefix,
// the caret kept behind it, and the hint.
class TstChatQuestionInput : public QObject
{
    Q_OBJECT

private:
    QQuickWindow m_window;
    QQmlEngine m_engine;
    // Declared before the input so that it is destroyed after it: the input keeps a plain pointer
    // to this model.
    std::unique_ptr<ChatQuestionTextModel> m_model;
    std::unique_ptr<QQuickItem> m_input;
    // Points into the tree owned by m_input, so it is valid only as long as that input lives;
    // create() sets it anew.
    QQuickItem *m_field = nullptr;

    void create(const QString &label, bool canSubmit = true)
    {
        // The old input must go before its model is replaced, or it would be left bound to a
        // deleted object.
        m_input.reset();
        m_model = std::make_unique<ChatQuestionTextModel>();
        QQmlComponent component(&m_engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/chat/ChatQuestionInput.qml")));
        // The properties are set before creation completes, so the input's bindings find their
        // model and label from the start.
        m_input.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("textModel"), QVariant::fromValue(m_model.get())},
             {QStringLiteral("agentLabel"), label},
             {QStringLiteral("canSubmit"), canSubmit}})));
        QVERIFY2(m_input, qPrintable(component.errorString()));
        // This sets only the visual parent, which brings the item into the window to receive focus
        // and keys; m_input remains the owner.
        m_input->setParentItem(m_window.contentItem());
        m_input->setWidth(360);
        m_field = test::findItem(m_input.get(), QStringLiteral("chat-question-input"));
        QVERIFY(m_field);
        m_field->forceActiveFocus();
        // Keys are sent to the window and reach whichever item has active focus, so no case may
        // type before the field has it.
        QTRY_VERIFY(m_field->hasActiveFocus());
    }

    void type(const char *keys)
    {
        for (const char *key = keys; *key; ++key)
            QTest::keyClick(&m_window, *key);
    }

    QQuickItem *item(const QString &name) { return test::findItem(m_input.get(), name); }

private slots:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.resize(480, 320);
        m_window.show();
        m_window.requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        // An item gets active focus only in an active window, so being exposed is not enough for
        // the key events that follow.
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
    }

    void cleanup()
    {
        m_input.reset();
        m_model.reset();
    }

    // Each row types "ab" and then presses one key. With the label "X" the prefix is five
    // characters: the chip character, a space, the label and two spaces.
    void enterKeys_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("canSubmit");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("submits");
        QTest::addColumn<QString>("expected");

        QTest::newRow("Enter sends") << "" << true << int(Qt::Key_Return) << 0 << 1 << "ab|";
        // The keypad key carries a modifier of its own, which must not be taken for one that
        // breaks the line.
        QTest::newRow("keypad Enter sends") << "" << true << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1 << "ab|";
        QTest::newRow("Enter that may not send does nothing") << "" << false << int(Qt::Key_Return) << 0 << 0 << "ab|";
        QTest::newRow("Shift+Enter breaks the line")
            << "" << true << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 0 << "ab\n|";
        QTest::newRow("Ctrl+Enter breaks the line")
            << "" << true << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0 << "ab\n|";
        QTest::newRow("Shift+Enter behind a chip")
            << "X" << true << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 0 << "@ X  ab\n|";
    }

    void enterKeys()
    {
        QFETCH(QString, label);
        QFETCH(bool, canSubmit);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, submits);
        QFETCH(QString, expected);
        create(label, canSubmit);
        // The signal is declared in QML and has no C++ member to point at, hence the string form.
        // The spy also covers the typing, so a submit caused by a letter would be counted.
        QSignalSpy submitted(m_input.get(), SIGNAL(submitRequested()));
        type("ab");

        QTest::keyClick(&m_window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(submitted.size(), submits);
        QCOMPARE(written(m_field), expected);
        QCOMPARE(m_model->text(), m_field->property("text").toString());
    }

    // Enter during an input-method composition belongs to the input method.
    void enterDuringComposition()
    {
        create(QString());
        QSignalSpy submitted(m_input.get(), SIGNAL(submitRequested()));
        type("ab");
        // Sets composition text without committing anything: the field shows "ni" as preedit while
        // its text property stays "ab".
        QInputMethodEvent composing(QStringLiteral("ni"), {});
        QCoreApplication::sendEvent(m_field, &composing);
        QCOMPARE(m_field->property("preeditText").toString(), QStringLiteral("ni"));

        QTest::keyClick(&m_window, Qt::Key_Return);
        QTest::keyClick(&m_window, Qt::Key_Return, Qt::ShiftModifier);

        QCOMPARE(submitted.size(), 0);
        QCOMPARE(m_field->property("text").toString(), QStringLiteral("ab"));
        QCOMPARE(m_model->text(), QStringLiteral("ab"));
    }

    // A composition behind the chip: drawn without underline, the chip's slot kept.
    void compositionBehindChip()
    {
        create(QStringLiteral("X"));
        type("ab");
        QQuickItem *chip = item(QStringLiteral("chat-question-chip"));
        const int prefix = m_model->leadingPrefixLength();
        // Waits for the chip and the slot to settle, so that the same check after the composition
        // starts from a known good layout.
        QTRY_VERIFY(qAbs(xAt(m_field, prefix) - xAt(m_field, 0) - chip->implicitWidth()) < 1.5);

        QTextCharFormat underlined;
        underlined.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        // Asks for an underline over both composed characters, as input methods commonly do; the
        // field has to override it.
        QInputMethodEvent composing(QStringLiteral("ni"),
                                    {{QInputMethodEvent::TextFormat, 0, 2, QVariant::fromValue<QTextFormat>(underlined)}});
        QCoreApplication::sendEvent(m_field, &composing);
        QCOMPARE(m_field->property("preeditText").toString(), QStringLiteral("ni"));

        auto *document = m_field->property("textDocument").value<QQuickTextDocument *>()->textDocument();
        const QList<QTextLayout::FormatRange> formats = document->firstBlock().layout()->formats();
        // Without a format the loop below would pass having checked nothing.
        QVERIFY(!formats.isEmpty());
        for (const QTextLayout::FormatRange &range : formats)
            QCOMPARE(range.format.underlineStyle(), QTextCharFormat::NoUnderline);
        // Checked at once, without retrying: the composition must not disturb the slot even
        // briefly.
        QVERIFY(qAbs(xAt(m_field, prefix) - xAt(m_field, 0) - chip->implicitWidth()) < 1.5);
        QCOMPARE(m_model->userText(), QStringLiteral("ab"));
    }

    // Backspace takes a bare chip as a whole; with user text it deletes text.
    void backspaceOnChip()
    {
        create(QStringLiteral("X"));
        QSignalSpy removed(m_model.get(), &ChatQuestionTextModel::leadingAgentRemoved);
        type("a");
        QTest::keyClick(&m_window, Qt::Key_Backspace);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(written(m_field), QStringLiteral("@ X  |"));

        // The screen answers by dropping the skill and clearing the input.
        connect(m_model.get(), &ChatQuestionTextModel::leadingAgentRemoved, m_input.get(), [this] {
            // Connected only after the first Backspace, which has to delete the "a" and leave the
            // chip alone.
            m_input->setProperty("agentLabel", QString());
            m_model->clearLeadingAgent();
        });
        QTest::keyClick(&m_window, Qt::Key_Backspace);
        QCOMPARE(removed.size(), 1);
        QVERIFY(!m_model->hasLeadingAgent());
        QCOMPARE(written(m_field), QStringLiteral("|"));
        QTRY_VERIFY(!item(QStringLiteral("chat-question-chip"))->isVisible());
    }

    // The prefix takes exactly the chip's width; the caret never enters it.
    void chipAndCaret()
    {
        create(QStringLiteral("公告解读"));
        type("abc");
        // For this label the prefix is 8 long: chip character, space, four characters and two
        // spaces. "abc" therefore occupies positions 8 to 11.
        const int prefix = m_model->leadingPrefixLength();
        QCOMPARE(written(m_field), QStringLiteral("@ 公告解读  abc|"));

        QQuickItem *chip = item(QStringLiteral("chat-question-chip"));
        QVERIFY(chip);
        QTRY_VERIFY(chip->isVisible());
        QTRY_VERIFY(chip->implicitWidth() > 20); // laid out once its text is shaped
        QTRY_VERIFY(qAbs(xAt(m_field, prefix) - xAt(m_field, 0) - chip->implicitWidth()) < 1.5);
        QCOMPARE(chip->x(), xAt(m_field, 0));

        // Home and Left both stop at the prefix's end instead of position 0, and select all below
        // starts there too.
        QTest::keyClick(&m_window, Qt::Key_Home);
        QCOMPARE(m_field->property("cursorPosition").toInt(), prefix);
        QTest::keyClick(&m_window, Qt::Key_Left);
        QCOMPARE(m_field->property("cursorPosition").toInt(), prefix);
        // Backspace right behind the chip leaves chip and text whole.
        QTest::keyClick(&m_window, Qt::Key_Backspace);
        QCOMPARE(written(m_field), QStringLiteral("@ 公告解读  |abc"));
        QTest::keyClick(&m_window, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(m_field->property("selectionStart").toInt(), prefix);
        QCOMPARE(m_field->property("selectionEnd").toInt(), prefix + 3);

        // Moves the caret to the far end and drops the selection, so that finding it at the prefix
        // afterwards is the click's doing.
        QTest::keyClick(&m_window, Qt::Key_End);
        const QPointF onChip = chip->mapToScene(QPointF(chip->width() / 3, chip->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, onChip.toPoint());
        QCOMPARE(m_field->property("cursorPosition").toInt(), prefix);
        type("z");
        QCOMPARE(m_model->userText(), QStringLiteral("zabc"));
    }

    // Selecting and clearing a skill keeps the typed text and the caret in it.
    void skillFollowsSelection()
    {
        create(QString());
        type("abc");
        QTest::keyClick(&m_window, Qt::Key_Left);
        m_input->setProperty("agentLabel", QStringLiteral("X"));
        // The caret stays between "b" and "c" as the prefix shifts it from 2 to 7; clearing the
        // label takes it back to 2.
        QCOMPARE(written(m_field), QStringLiteral("@ X  ab|c"));
        // Formatted as the text changes, not a frame later: the raw prefix never shows.
        const qreal slot = xAt(m_field, m_model->leadingPrefixLength()) - xAt(m_field, 0);
        QVERIFY2(qAbs(slot - item(QStringLiteral("chat-question-chip"))->implicitWidth()) < 1.5,
                 qPrintable(QString::number(slot)));
        m_input->setProperty("agentLabel", QString());
        QCOMPARE(written(m_field), QStringLiteral("ab|c"));
    }

    void hints()
    {
        create(QStringLiteral("X"));
        QQuickItem *inlineHint = item(QStringLiteral("chat-question-inline-hint"));
        QVERIFY(inlineHint);
        const QString wideHint = QStringLiteral("请输入问题，可通过shift/Ctrl + 回车换行");
        QTRY_VERIFY(inlineHint->isVisible());
        QCOMPARE(inlineHint->property("text").toString(), wideHint);
        // With a chip the field's text is not empty even when the user has typed nothing, so a
        // placeholder could not show; a separate item placed behind the prefix carries the hint
        // instead.
        QCOMPARE(m_field->property("placeholderText").toString(), QString());
        QTRY_COMPARE(inlineHint->x(), xAt(m_field, m_model->leadingPrefixLength()));
        type("a");
        QVERIFY(!inlineHint->isVisible());

        m_input->setProperty("agentLabel", QString());
        // The typed "a" is still in the field, so this checks which placeholder is set, not that
        // it is visible.
        QCOMPARE(m_field->property("placeholderText").toString(), wideHint);
        m_input->setProperty("wide", false);
        QCOMPARE(m_field->property("placeholderText").toString(), QStringLiteral("请输入问题"));
        // Uploading replaces the hint and also disables the field.
        m_input->setProperty("uploading", true);
        QCOMPARE(m_field->property("placeholderText").toString(), QStringLiteral("附件上传中…"));
        QVERIFY(!m_field->isEnabled());
    }

    // The field takes no more than 5000 characters, the chip's prefix counted.
    void lengthLimit()
    {
        create(QStringLiteral("X"));
        const int room = ChatQuestionTextModel::maximumLength - m_model->leadingPrefixLength();
        // Leaves room for exactly one character. With a limit of 5000 and a prefix of 5, the user
        // text is filled to 4994; "a" makes 4995 and fills the field, and "b" is refused.
        m_model->setUserText(QString(room - 1, u'u'));
        type("ab");
        QCOMPARE(m_field->property("text").toString().size(), ChatQuestionTextModel::maximumLength);
        QVERIFY(m_model->userText().endsWith(u'a'));
    }
};

// The test class is declared in this source file, so its generated meta-object code has to be
// included here as well.
TVR_TEST_MAIN(TstChatQuestionInput)
#include "tst_chat_question_input.moc"
