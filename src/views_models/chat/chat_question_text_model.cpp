/*
 * Holds a chat question that may start with a chip prefix for the chosen agent, and keeps that
 * prefix whole while the user edits around it. Editor changes enter through applyEditorChange, are
 * cut to the length limit and then pass the edit rules. Setters such as setUserText build the full
 * value themselves and store it with setValue. A change copies the old value first, and
 * finishChange compares against it to decide which signals go out.
 */
#include "views_models/chat/chat_question_text_model.h"

#include <algorithm>

namespace tvr {

namespace {

// Lengths of the common start and the common end of two texts; the end never
// overlaps the start, so an edit is old[start, old - end) -> new[start, new - end).
std::pair<qsizetype, qsizetype> commonEnds(const QString &before, const QString &after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < shorter && before.at(start) == after.at(start))
        ++start;
    qsizetype end = 0;
    // The bound stops characters from being counted twice: "aa" to "aaa" gives start 2 and end 0,
    // one character inserted at 2.
    while (end < shorter - start && before.at(before.size() - 1 - end) == after.at(after.size() - 1 - end))
        ++end;
    return {start, end};
}

int clampOffset(qsizetype offset, qsizetype low, qsizetype high)
{
    // std::clamp needs low <= high, so a `high` below `low` counts as `low`.
    return int(std::clamp(offset, low, std::max(low, high)));
}

} // namespace

ChatQuestionTextModel::ChatQuestionTextModel(QObject *parent)
    : QObject(parent)
{
}

QString ChatQuestionTextModel::leadingPrefix() const
{
    if (m_label.isEmpty())
        return {};
    // The label plus 4 characters: "Plan" makes a prefix of 8. Without a label the prefix is
    // empty, which turns the edit rules off.
    return QString(chipCharacter) + u' ' + m_label + QStringLiteral("  ");
}

QString ChatQuestionTextModel::userText() const
{
    const QString prefix = leadingPrefix();
    if (!prefix.isEmpty() && m_value.text.startsWith(prefix))
        return m_value.text.mid(prefix.size());
    return m_value.text;
}

void ChatQuestionTextModel::setUserText(const QString &text)
{
    const ChatQuestionTextValue before = m_value;
    const QString full = leadingPrefix() + text;
    // The prefix is put in front here, so the edit rules need not run; the caret goes to the end.
    setValue({full, int(full.size()), int(full.size()), m_value.composing});
    finishChange(before, m_label, m_hint);
}

void ChatQuestionTextModel::setText(const QString &text)
{
    const ChatQuestionTextValue before = m_value;
    const QString labelBefore = m_label;
    const QString hintBefore = m_hint;
    // There is no selection here, so a prefix the edit rules restore leaves the caret right behind
    // it.
    m_value = {text, -1, -1, false};
    runEditRules(before.text);
    finishChange(before, labelBefore, hintBefore);
}

// Swaps the prefix and keeps the user text with the caret at the same place in it: caret 10 behind
// a prefix of 8 is offset 2, and becomes 12 behind a prefix of 10. A label of only spaces removes
// the chip but keeps the text, unlike clearLeadingAgent, which drops both.
void ChatQuestionTextModel::setLeadingAgent(const QString &label, const QString &hint)
{
    const ChatQuestionTextValue before = m_value;
    const QString labelBefore = m_label;
    const QString hintBefore = m_hint;

    const QString prefix = leadingPrefix();
    const QString &text = m_value.text;
    QString body = text;
    if (!prefix.isEmpty() && text.startsWith(prefix))
        body = text.mid(prefix.size());
    else if (!prefix.isEmpty() && prefix.startsWith(text))
        body.clear();
    const int caret = clampOffset(m_value.selectionBase - prefix.size(), 0, body.size());

    m_label = label.trimmed();
    m_hint = hint;

    const QString newPrefix = leadingPrefix();
    const int newCaret = caret + int(newPrefix.size());
    if (text != newPrefix + body || m_value.selectionBase != newCaret)
        setValue({newPrefix + body, newCaret, newCaret, m_value.composing});
    finishChange(before, labelBefore, hintBefore);
}

void ChatQuestionTextModel::clearLeadingAgent()
{
    const ChatQuestionTextValue before = m_value;
    const QString labelBefore = m_label;
    m_label.clear();
    setValue({QString(), 0, 0, m_value.composing});
    finishChange(before, labelBefore, m_hint);
}

std::optional<ChatQuestionTextValue> ChatQuestionTextModel::applyEditorChange(const ChatQuestionTextValue &edited)
{
    const ChatQuestionTextValue before = m_value;
    const QString labelBefore = m_label;
    const QString hintBefore = m_hint;
    // The limit comes first, as limitLength compares the edit with the old m_value.
    m_value = limitLength(edited);
    runEditRules(before.text);
    finishChange(before, labelBefore, hintBefore);
    if (m_value.sameContent(edited))
        return std::nullopt;
    return m_value;
}

// True means the key press is used up. Only the signal goes out; label and text are left to its
// listener.
bool ChatQuestionTextModel::handleBackspace()
{
    if (!hasLeadingAgent() || !userText().isEmpty())
        return false;
    emit leadingAgentRemoved();
    return true;
}

// Replaces the selection, or appends at the end when there is none. It takes the editor's path, so
// the length limit and the prefix rules apply to the break too.
void ChatQuestionTextModel::insertLineBreak()
{
    const QString &text = m_value.text;
    const qsizetype length = text.size();
    qsizetype start = length;
    qsizetype end = length;
    if (m_value.hasValidSelection()) {
        start = std::clamp<qsizetype>(m_value.selectionStart(), 0, length);
        end = std::clamp<qsizetype>(m_value.selectionEnd(), start, length);
    }
    const int caret = int(start) + 1;
    applyEditorChange({text.left(start) + u'\n' + text.mid(end), caret, caret, false});
}

void ChatQuestionTextModel::setValue(const ChatQuestionTextValue &value)
{
    m_applyingValue = true;
    m_value = value;
    m_applyingValue = false;
    m_lastText = value.text;
}

void ChatQuestionTextModel::runEditRules(const QString &previousText)
{
    // The order matters: the deletion check must see the text before the
    // prefix is restored.
    handleLeadingAgentDeletion();
    normalizeLeadingAgent(previousText);
    enforceLeadingAgentSelection();
}

// Reports a deletion that cuts into a chip with no user text behind it: for "Plan", the last text
// was the prefix of 8 and the new one is its first 7. If a listener clears the label at once, the
// next rules find no prefix; otherwise normalizeLeadingAgent restores it.
void ChatQuestionTextModel::handleLeadingAgentDeletion()
{
    if (m_applyingValue)
        return;
    const QString prefix = leadingPrefix();
    const QString text = m_value.text;
    const bool chipCut = !prefix.isEmpty() && m_lastText == prefix && text.size() < prefix.size()
        && prefix.startsWith(text);
    // Stored before the signal, as a listener may call back and set it again.
    m_lastText = text;
    if (chipCut)
        emit leadingAgentRemoved();
}

void ChatQuestionTextModel::normalizeLeadingAgent(const QString &previousText)
{
    const QString prefix = leadingPrefix();
    const QString text = m_value.text;
    if (m_applyingValue || prefix.isEmpty() || text.startsWith(prefix))
        return;

    QString body;
    int caret = m_value.selectionBase;
    if (!text.isEmpty() && prefix.startsWith(text) && prefix.mid(text.size()).trimmed().isEmpty()) {
        // Only the chip's trailing spaces were cut: the bare chip comes back.
    } else if (text.isEmpty() || text.at(0) != chipCharacter) {
        body = text; // a text with no part of the prefix, set directly
    } else if (previousText.startsWith(prefix)) {
        // A damaged prefix: keep what the edit inserted and the user text that
        // survived behind it; the caret goes behind the inserted part.
        const auto [start, end] = commonEnds(previousText, text);
        const qsizetype previousUserLength = previousText.size() - prefix.size();
        const QString inserted = text.mid(start, text.size() - end - start);
        // With "Plan" and "hello" behind it, typing X over the "a" gives start 4, end 8 and
        // inserted "X". Only 5 of the 8 common characters are user text, so the body is "Xhello"
        // and the caret 9.
        body = inserted + text.right(std::min(end, previousUserLength));
        caret = int(prefix.size() + inserted.size());
    } else {
        // The old text had no whole prefix to compare with, so only the chip character is dropped.
        body = text.mid(1);
    }
    const QString full = prefix + body;
    caret = clampOffset(caret, prefix.size(), full.size());
    setValue({full, caret, caret, m_value.composing});
}

// Moves both ends out of the prefix separately, which keeps the selection's direction: with a
// prefix of 8, selecting 0 to 12 becomes 8 to 12.
void ChatQuestionTextModel::enforceLeadingAgentSelection()
{
    const qsizetype prefixLength = leadingPrefix().size();
    if (m_applyingValue || prefixLength == 0 || !m_value.hasValidSelection())
        return;
    const qsizetype length = m_value.text.size();
    const int base = clampOffset(m_value.selectionBase, prefixLength, length);
    const int extent = clampOffset(m_value.selectionExtent, prefixLength, length);
    if (base != m_value.selectionBase || extent != m_value.selectionExtent)
        setValue({m_value.text, base, extent, m_value.composing});
}

ChatQuestionTextValue ChatQuestionTextModel::limitLength(const ChatQuestionTextValue &edited) const
{
    const QString &text = edited.text;
    // A text already over the limit may still be edited as long as it does not grow.
    if (text.size() <= maximumLength || text.size() <= m_value.text.size())
        return edited;
    // Cut what the edit inserted, not the text behind the caret.
    const auto [start, end] = commonEnds(m_value.text, text);
    const qsizetype inserted = text.size() - end - start;
    // With a limit of 10, pasting "12345" into the middle of "abcdefgh" makes 13 characters; 10 -
    // (13 - 5) = 2 are allowed, giving "abcd12efgh" with the caret at 6.
    qsizetype allowed = std::clamp<qsizetype>(maximumLength - (text.size() - inserted), 0, inserted);
    if (allowed > 0 && text.at(start + allowed - 1).isHighSurrogate())
        --allowed; // never half a surrogate pair
    const int caret = int(start + allowed);
    return {text.left(caret) + text.right(end), caret, caret, edited.composing};
}

void ChatQuestionTextModel::finishChange(const ChatQuestionTextValue &before, const QString &labelBefore,
                                         const QString &hintBefore)
{
    if (labelBefore != m_label || hintBefore != m_hint)
        emit leadingAgentChanged();
    if (!m_value.sameContent(before))
        emit valueChanged();
}

} // namespace tvr
