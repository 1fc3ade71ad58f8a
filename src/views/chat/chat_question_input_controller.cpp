/*
 * Keeps the field's text and the model's in step in both directions and filters the composer's
 * keys. Nothing is wired until the component is complete and both editor and model are set;
 * replacing either one detaches and attaches again. An edit runs from the field's signals through
 * syncFromEditor into the model, and a correction returns through writeEditor; a change of the
 * model arrives through syncFromModel. The flags m_writing and m_applying keep the two directions
 * from re-entering each other. Chip formats follow separately, usually in a queued pass that ends
 * by measuring the chip's rectangle again.
 */
#include "chat_question_input_controller.h"

#include "common/text_input_composition.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QQuickTextDocument>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextDocument>

#include <algorithm>

namespace tvr {

// Lays the prefix out as the chip's slot: its first character (U+EEA9) gets the
// chip's width through letter spacing, the rest shrinks to nothing; all of it
// is transparent, the chip item draws over the slot. Every offset of the text
// stays where it is drawn.
class ChatQuestionChipHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

    // Only stores the values; text already laid out keeps its old formats until it is highlighted
    // again.
    void configure(const QString &prefix, qreal chipWidth, const QFont &font)
    {
        m_prefix = prefix;
        m_chipWidth = chipWidth;
        m_font = font;
    }

protected:
    void highlightBlock(const QString &text) override
    {
        // The prefix counts only whole and at the very start of the document; once part of it is
        // deleted, the remainder is shown as ordinary text.
        if (m_prefix.isEmpty() || currentBlock().position() != 0 || !text.startsWith(m_prefix))
            return;
        QFont tiny = m_font;
        tiny.setPixelSize(1);
        // Even at one pixel the rest has some width, so it is measured and taken off the slot.
        const qreal restWidth = QFontMetricsF(tiny).horizontalAdvance(m_prefix.mid(1));
        const qreal chipCharacterWidth = QFontMetricsF(m_font).horizontalAdvance(m_prefix.left(1));

        QTextCharFormat chip;
        chip.setForeground(Qt::transparent);
        chip.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        // With a chip of 80, a first character of 14 and a rest of 6, the spacing is 60, and 14 +
        // 60 + 6 fills the slot. Spacing stops at 0, so a very narrow chip cannot pull the text
        // backwards.
        chip.setFontLetterSpacing(std::max<qreal>(0, m_chipWidth - chipCharacterWidth - restWidth));
        setFormat(0, 1, chip);

        QTextCharFormat hidden;
        hidden.setForeground(Qt::transparent);
        hidden.setProperty(QTextFormat::FontPixelSize, 1);
        setFormat(1, int(m_prefix.size()) - 1, hidden);
    }

private:
    QString m_prefix;
    qreal m_chipWidth = 0;
    QFont m_font;
};

namespace {

bool isEnterKey(int key)
{
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The composition is drawn without the underline an input method asks for.
bool dropUnderlines(QList<QInputMethodEvent::Attribute> &attributes)
{
    bool changed = false;
    for (QInputMethodEvent::Attribute &attribute : attributes) {
        if (attribute.type != QInputMethodEvent::TextFormat)
            continue;
        QTextCharFormat format = attribute.value.value<QTextFormat>().toCharFormat();
        if (format.underlineStyle() == QTextCharFormat::NoUnderline)
            continue;
        format.setUnderlineStyle(QTextCharFormat::NoUnderline);
        attribute.value = QVariant::fromValue<QTextFormat>(format);
        changed = true;
    }
    return changed;
}

} // namespace

ChatQuestionInputController::ChatQuestionInputController(QObject *parent)
    : QObject(parent)
{
}

ChatQuestionInputController::~ChatQuestionInputController()
{
    // The highlighter belongs to the editor's document, so it would outlive the controller if it
    // were not removed here.
    detach();
}

void ChatQuestionInputController::setEditor(QQuickItem *editor)
{
    if (m_editor == editor)
        return;
    // Must run before the pointer changes, since detach takes the event filter off the editor that
    // m_editor still names.
    detach();
    m_editor = editor;
    attach();
    emit editorChanged();
}

void ChatQuestionInputController::setModel(ChatQuestionTextModel *model)
{
    if (m_model == model)
        return;
    detach();
    m_model = model;
    attach();
    emit modelChanged();
}

void ChatQuestionInputController::setAgentLabel(const QString &label)
{
    if (m_agentLabel == label)
        return;
    m_agentLabel = label;
    applyLeadingAgent();
    emit agentLabelChanged();
}

void ChatQuestionInputController::setInlineHint(const QString &hint)
{
    if (m_inlineHint == hint)
        return;
    m_inlineHint = hint;
    applyLeadingAgent();
    emit inlineHintChanged();
}

void ChatQuestionInputController::setChipWidth(qreal width)
{
    // The comparison is relative, so from the initial 0 every other width counts as a change.
    if (qFuzzyCompare(m_chipWidth, width))
        return;
    m_chipWidth = width;
    configureHighlighter();
    scheduleRehighlight();
    emit chipWidthChanged();
}

void ChatQuestionInputController::setCanSubmit(bool canSubmit)
{
    if (m_canSubmit == canSubmit)
        return;
    m_canSubmit = canSubmit;
    emit canSubmitChanged();
}

void ChatQuestionInputController::componentComplete()
{
    m_complete = true;
    attach();
}

void ChatQuestionInputController::attach()
{
    // Called from both setters and from componentComplete; whichever supplies the last missing
    // piece does the binding.
    if (!m_complete || !m_editor || !m_model)
        return;
    m_editor->installEventFilter(this);
    QQuickItem *editor = m_editor;
    // The editor is known here only as a QQuickItem, so its signals are connected by name, and the
    // receivers must stay declared as slots. One edit can raise several of them; syncFromEditor
    // drops the repeats.
    for (const char *signal : {SIGNAL(textChanged()), SIGNAL(cursorPositionChanged()), SIGNAL(selectionStartChanged()),
                               SIGNAL(selectionEndChanged()), SIGNAL(preeditTextChanged())})
        m_connections << connect(editor, signal, this, SLOT(syncFromEditor()));
    for (const char *signal : {SIGNAL(contentSizeChanged()), SIGNAL(widthChanged()), SIGNAL(heightChanged())})
        m_connections << connect(editor, signal, this, SLOT(updateChipRect()));
    m_connections << connect(editor, SIGNAL(fontChanged(QFont)), this, SLOT(scheduleRehighlight()));
    m_connections << connect(m_model, &ChatQuestionTextModel::valueChanged, this,
                             &ChatQuestionInputController::syncFromModel);
    m_connections << connect(m_model, &ChatQuestionTextModel::leadingAgentChanged, this,
                             &ChatQuestionInputController::scheduleRehighlight);

    if (auto *document = editor->property("textDocument").value<QQuickTextDocument *>())
        m_document = document->textDocument();
    if (m_document)
        m_highlighter = new ChatQuestionChipHighlighter(m_document);
    // Comes before the value is written, so that whatever it changes in the model is already in
    // the text the field receives.
    applyLeadingAgent();
    // The model holds the text; the field shows it.
    writeEditor(m_model->value());
    // The field's signals were ignored during the write, so its resulting text and caret are read
    // back once.
    syncFromEditor();
    rehighlight();
}

void ChatQuestionInputController::detach()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_editor)
        m_editor->removeEventFilter(this);
    // Deleting it also takes its formats off the document. If the document has already gone, the
    // QPointer is null and this does nothing.
    delete m_highlighter;
    m_document = nullptr;
}

void ChatQuestionInputController::applyLeadingAgent()
{
    if (m_complete && m_model)
        m_model->setLeadingAgent(m_agentLabel, m_inlineHint);
}

QString ChatQuestionInputController::editorText() const
{
    // The document, not the field's text property: during an edit the field
    // reports its moved caret before it refreshes its text.
    if (!m_document)
        return m_editor->property("text").toString();
    // One character replaces one character, so offsets in this string match the field's caret
    // positions.
    return m_document->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

ChatQuestionTextValue ChatQuestionInputController::readEditor() const
{
    ChatQuestionTextValue value;
    value.text = editorText();
    const int cursor = m_editor->property("cursorPosition").toInt();
    const int start = m_editor->property("selectionStart").toInt();
    const int end = m_editor->property("selectionEnd").toInt();
    if (start == end) {
        value.selectionBase = value.selectionExtent = cursor;
    } else {
        value.selectionExtent = cursor;
        // The field gives its selection in ascending order, so the caret tells the direction:
        // start 2, end 7 and caret 2 give extent 2 and base 7, a backward selection.
        value.selectionBase = cursor == start ? end : start;
    }
    value.composing = hasActiveComposingRegion(m_editor.data());
    return value;
}

void ChatQuestionInputController::syncFromEditor()
{
    if (m_writing || m_applying || !m_editor || !m_model)
        return;
    const ChatQuestionTextValue edited = readEditor();
    // Stops signals that bring nothing new, including those that follow a write the model already
    // knows.
    if (edited.sameContent(m_model->value()))
        return;
    // A valueChanged emitted during this call must not write to the field in the middle of its
    // edit.
    m_applying = true;
    const std::optional<ChatQuestionTextValue> correction = m_model->applyEditorChange(edited);
    m_applying = false;
    // The correction only tells that a write is due; what is written is the model's current value.
    // The model is checked again because it may have gone during the call.
    if (correction && m_model)
        writeEditor(m_model->value());
    updateChipRect();
}

void ChatQuestionInputController::syncFromModel()
{
    // Changes made while an edit is applied go back to the field with its correction.
    if (m_applying || m_writing || !m_editor || !m_model)
        return;
    writeEditor(m_model->value());
    // A text set without a caret: the model learns where the field put it.
    syncFromEditor();
}

void ChatQuestionInputController::writeEditor(const ChatQuestionTextValue &value)
{
    if (!m_editor)
        return;
    // Remove, insert and select each raise signals of the field; without the flag a half-replaced
    // text would reach the model as an edit.
    m_writing = true;
    const QString current = editorText();
    if (current != value.text) {
        // Only the changed range is replaced, so the field keeps its undo steps.
        const qsizetype shorter = std::min(current.size(), value.text.size());
        // Common start and end are kept: from "abcd" to "abXd" start is 2 and end is 1, so "c" is
        // removed and "X" inserted at 2.
        qsizetype start = 0;
        while (start < shorter && current.at(start) == value.text.at(start))
            ++start;
        qsizetype end = 0;
        // The limit keeps the common end from overlapping the common start: from "aa" to "aaa"
        // start is 2 and end stays 0, so one "a" is inserted at 2.
        while (end < shorter - start
               && current.at(current.size() - 1 - end) == value.text.at(value.text.size() - 1 - end))
            ++end;
        if (current.size() - end > start)
            QMetaObject::invokeMethod(m_editor, "remove", Q_ARG(int, int(start)), Q_ARG(int, int(current.size() - end)));
        const QString inserted = value.text.mid(start, value.text.size() - end - start);
        if (!inserted.isEmpty())
            QMetaObject::invokeMethod(m_editor, "insert", Q_ARG(int, int(start)), Q_ARG(QString, inserted));
    }
    const int length = int(value.text.size());
    // Set after the text, since the offsets refer to the new one. Without a valid selection the
    // caret goes to the end.
    const int base = value.hasValidSelection() ? std::clamp(value.selectionBase, 0, length) : length;
    const int extent = value.hasValidSelection() ? std::clamp(value.selectionExtent, 0, length) : length;
    // Base goes first, so the caret lands on the extent and a backward selection stays backward.
    QMetaObject::invokeMethod(m_editor, "select", Q_ARG(int, base), Q_ARG(int, extent));
    m_writing = false;
    updateChipRect();
}

bool ChatQuestionInputController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor || !m_model)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress)
        return handleKeyPress(static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::InputMethod) {
        auto *input = static_cast<QInputMethodEvent *>(event);
        QList<QInputMethodEvent::Attribute> attributes = input->attributes();
        if (!dropUnderlines(attributes))
            return false;
        // Attributes can only be given to the constructor, so a new event is built; the commit
        // text and its replacement range have to be copied or they would be lost.
        QInputMethodEvent plain(input->preeditString(), attributes);
        plain.setCommitString(input->commitString(), input->replacementStart(), input->replacementLength());
        // The new event passes this filter too, but has no underline left to drop, so it goes on
        // to the field.
        QCoreApplication::sendEvent(m_editor, &plain);
        event->setAccepted(plain.isAccepted());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool ChatQuestionInputController::handleKeyPress(QKeyEvent *event)
{
    const bool composing = hasActiveComposingRegion(m_editor.data());
    // During a composition or while the key is held, Backspace stays with the field; otherwise the
    // model decides whether to consume it.
    if (event->key() == Qt::Key_Backspace) {
        // A bare chip goes as a whole; the owner clears the skill.
        return !event->isAutoRepeat() && !composing && m_model->handleBackspace();
    }
    if (!isEnterKey(event->key()))
        return false;
    if (composing) {
        // Enter belongs to the input method: it commits, nothing is sent.
        QGuiApplication::inputMethod()->commit();
        return true;
    }
    // A held Enter neither sends again nor fills the field with line breaks.
    if (event->isAutoRepeat())
        return true;
    // The break is added through the model; returning true keeps the field from adding its own.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
        m_model->insertLineBreak();
        return true;
    }
    // The key is consumed even when sending is not allowed, so a plain Enter never adds a line
    // break.
    if (m_canSubmit)
        emit submitRequested();
    return true;
}

void ChatQuestionInputController::configureHighlighter()
{
    if (m_highlighter && m_editor && m_model)
        m_highlighter->configure(m_model->leadingPrefix(), m_chipWidth, m_editor->property("font").value<QFont>());
}

void ChatQuestionInputController::scheduleRehighlight()
{
    // The blocks the next edit touches are formatted with the new prefix at once.
    configureHighlighter();
    // Never inside the field's own change notification: formats are applied
    // once the edit has settled.
    if (m_rehighlightPending)
        return;
    // Further changes before the queued call runs share that one pass.
    m_rehighlightPending = true;
    QMetaObject::invokeMethod(this, &ChatQuestionInputController::rehighlight, Qt::QueuedConnection);
}

void ChatQuestionInputController::rehighlight()
{
    // Cleared before the early return, otherwise a pass that finds nothing attached would block
    // all later ones.
    m_rehighlightPending = false;
    if (!m_highlighter || !m_editor || !m_model)
        return;
    // Prefix, width or font may have changed since the pass was queued.
    configureHighlighter();
    m_highlighter->rehighlight();
    updateChipRect();
}

void ChatQuestionInputController::updateChipRect()
{
    if (!m_editor || !m_model)
        return;
    // Stays empty when there is no prefix or the text does not start with it.
    QRectF rect;
    const int prefixLength = m_model->leadingPrefixLength();
    if (prefixLength > 0 && editorText().startsWith(m_model->leadingPrefix())) {
        QRectF start;
        QRectF end;
        QMetaObject::invokeMethod(m_editor, "positionToRectangle", Q_RETURN_ARG(QRectF, start), Q_ARG(int, 0));
        QMetaObject::invokeMethod(m_editor, "positionToRectangle", Q_RETURN_ARG(QRectF, end),
                                  Q_ARG(int, prefixLength));
        // A slot from x 4 to x 84 is 80 wide; if the prefix's end lies further left, as after a
        // wrap, the width is 0 instead of negative.
        rect = QRectF(start.x(), start.y(), std::max<qreal>(0, end.x() - start.x()), start.height());
    }
    if (rect == m_chipRect)
        return;
    m_chipRect = rect;
    emit chipRectChanged();
}

} // namespace tvr
