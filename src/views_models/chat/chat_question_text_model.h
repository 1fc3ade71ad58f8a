#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tvr {

// What the question editor holds: the text, the selection as base (anchor) and
// extent (caret) offsets, and whether an input-method composition is open.
// A negative offset is an invalid selection (a text set without a caret).
struct ChatQuestionTextValue
{
    QString text;
    int selectionBase = -1;
    int selectionExtent = -1;
    bool composing = false;

    bool hasValidSelection() const { return selectionBase >= 0 && selectionExtent >= 0; }
    int selectionStart() const { return qMin(selectionBase, selectionExtent); }
    int selectionEnd() const { return qMax(selectionBase, selectionExtent); }
    // Text and selection; the composition belongs to the editor.
    bool sameContent(const ChatQuestionTextValue &other) const
    {
        return text == other.text && selectionBase == other.selectionBase
            && selectionExtent == other.selectionExtent;
    }
};

// The text model of the chat question input. The selected skill is a prefix
// of the text (U+EEA9, a space, the label, two spaces) that the editor draws as
// a chip; the prefix stays whole, the caret and every selection stay behind it,
// and an edit that deletes it is reported through leadingAgentRemoved. The
// editor hands every change to applyEditorChange and shows what the model holds
// afterwards (valueChanged).
class ChatQuestionTextModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY valueChanged)
    Q_PROPERTY(QString userText READ userText WRITE setUserText NOTIFY valueChanged)
    Q_PROPERTY(bool hasLeadingAgent READ hasLeadingAgent NOTIFY leadingAgentChanged)
    Q_PROPERTY(QString leadingAgentLabel READ leadingAgentLabel NOTIFY leadingAgentChanged)
    Q_PROPERTY(QString inlineHintText READ inlineHintText NOTIFY leadingAgentChanged)
    Q_PROPERTY(int leadingPrefixLength READ leadingPrefixLength NOTIFY leadingAgentChanged)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)

public:
    static constexpr QChar chipCharacter = QChar(0xEEA9);
    static constexpr int maximumLength = 5000;

    explicit ChatQuestionTextModel(QObject *parent = nullptr);

    const ChatQuestionTextValue &value() const { return m_value; }
    QString text() const { return m_value.text; }
    // A text set directly (no caret); a chip gets its prefix put in front.
    void setText(const QString &text);
    QString userText() const;
    // Prefix + the text, caret at the end.
    void setUserText(const QString &text);

    bool hasLeadingAgent() const { return !m_label.isEmpty(); }
    QString leadingAgentLabel() const { return m_label; }
    QString inlineHintText() const { return m_hint; }
    QString leadingPrefix() const;
    int leadingPrefixLength() const { return int(leadingPrefix().size()); }
    int maxLength() const { return maximumLength; }

    // Shows the skill `label` (none when blank after trimming) as the chip, the
    // typed text and the caret kept behind it; `hint` is drawn behind a bare chip.
    Q_INVOKABLE void setLeadingAgent(const QString &label, const QString &hint);
    Q_INVOKABLE void clearLeadingAgent();

    // Takes a change the editor made, runs the length limit and the prefix
    // rules over it, and returns the value the editor must show instead when
    // the model corrected it.
    std::optional<ChatQuestionTextValue> applyEditorChange(const ChatQuestionTextValue &edited);

    // Backspace with a bare chip: reports the chip removed and returns true
    // (the key is used up); otherwise false and the key goes to the editor.
    Q_INVOKABLE bool handleBackspace();
    // Replaces the selection by a line break, caret behind it, as an edit.
    Q_INVOKABLE void insertLineBreak();

signals:
    void valueChanged();
    void leadingAgentChanged();
    // An edit deleted the chip; the owner clears the skill.
    void leadingAgentRemoved();

private:
    void setValue(const ChatQuestionTextValue &value);
    void runEditRules(const QString &previousText);
    void handleLeadingAgentDeletion();
    void normalizeLeadingAgent(const QString &previousText);
    void enforceLeadingAgentSelection();
    ChatQuestionTextValue limitLength(const ChatQuestionTextValue &edited) const;
    void finishChange(const ChatQuestionTextValue &before, const QString &labelBefore, const QString &hintBefore);

    ChatQuestionTextValue m_value{QString(), 0, 0, false};
    QString m_label;
    QString m_hint;
    QString m_lastText;
    bool m_applyingValue = false;
};

} // namespace tvr
