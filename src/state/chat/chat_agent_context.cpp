/*
 * Keeps who answers and how as plain fields and signals their changes. The skill selection is
 * stored as a key rather than a copy of the option, so its needs are looked up in the current
 * option list at each call. The mode, selection and agent setters return early on an unchanged
 * value, while a preset question signals each time. Selection and agent fields share agentChanged;
 * mode and deep research share modeChanged.
 */
#include "state/chat/chat_agent_context.h"

namespace tvr {

ChatAgentContext::ChatAgentContext(QObject *parent)
    : QObject(parent)
    , m_options(new ChatAgentOptionListModel(this))
{
}

std::optional<ChatAgentOption> ChatAgentContext::selectedOption() const
{
    if (!m_selectedKey)
        return std::nullopt;
    for (const ChatAgentOption &option : m_options->items()) {
        if (ChatAgentOptionListModel::keyOf(option) == *m_selectedKey)
            return option;
    }
    // A key can outlive its option: setOptions keeps the selected key even when the new list no
    // longer offers it.
    return std::nullopt;
}

bool ChatAgentContext::selectedNeedsQuestion() const
{
    // When no option resolves, a question counts as needed, while selectedNeedsFile answers false
    // in the same case.
    const auto option = selectedOption();
    return !option || option->needQuestion;
}

bool ChatAgentContext::selectedNeedsFile() const
{
    const auto option = selectedOption();
    return option && option->needFile;
}

void ChatAgentContext::setOptions(QList<ChatAgentOption> options)
{
    m_options->resetItems(std::move(options));
    // The selected skill's needs and label follow the offered options.
    if (m_selectedKey)
        emit agentChanged();
}

void ChatAgentContext::setDeepResearch(bool on)
{
    if (m_deepResearch == on)
        return;
    m_deepResearch = on;
    emit modeChanged();
}

void ChatAgentContext::setMode(ChatMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged();
}

bool ChatAgentContext::select(const QString &key)
{
    const QString trimmed = key.trimmed();
    // Stays empty unless an offered option matches, so an unknown key also clears: with "7"
    // selected, selecting an unoffered "99" drops the selection and returns true.
    std::optional<QString> selected;
    for (const ChatAgentOption &option : m_options->items()) {
        if (!trimmed.isEmpty() && ChatAgentOptionListModel::keyOf(option) == trimmed) {
            selected = trimmed;
            break;
        }
    }
    if (selected == m_selectedKey)
        return false;
    m_selectedKey = selected;
    emit agentChanged();
    return true;
}

bool ChatAgentContext::clearSelection()
{
    if (!m_selectedKey)
        return false;
    m_selectedKey.reset();
    emit agentChanged();
    return true;
}

void ChatAgentContext::setAgent(const std::optional<QString> &name, const QString &modelType, const QString &plugin,
                                const QString &tvt)
{
    if (m_agentName == name && m_modelTypeOverride == modelType && m_pluginOverride == plugin && m_tvt == tvt)
        return;
    m_agentName = name;
    m_modelTypeOverride = modelType;
    m_pluginOverride = plugin;
    m_tvt = tvt;
    emit agentChanged();
}

bool ChatAgentContext::clearAgent()
{
    if (!m_agentName && m_modelTypeOverride.isEmpty() && m_pluginOverride.isEmpty() && m_tvt.isEmpty())
        return false;
    setAgent(std::nullopt, QString(), QString(), QString());
    return true;
}

void ChatAgentContext::offerPresetQuestion(const QString &question)
{
    m_presetQuestion = question;
    // Rises even when the text repeats, so an observer can tell a second offer from the first.
    ++m_presetQuestionRevision;
    emit presetQuestionChanged();
}

void ChatAgentContext::reset()
{
    // The selection and the agent each emit agentChanged if they were set, so one reset can signal
    // twice. Mode, deep research and the offered options stay.
    clearSelection();
    clearAgent();
    if (!m_presetQuestion.isEmpty()) {
        m_presetQuestion.clear();
        emit presetQuestionChanged();
    }
}

} // namespace tvr
