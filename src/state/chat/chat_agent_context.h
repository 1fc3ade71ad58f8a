#pragma once

#include "domain/models/chat_agent_option.h"
#include "domain/models/chat_mode.h"
#include "state/chat/chat_agent_option_list_model.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tvr {

// Who answers and how: the conversation's mode, deep research, the selected
// skill among the offered ones, the agent a preset conversation talks to
// (its name, model, plugin and tvt) and the question it puts into the input.
class ChatAgentContext final : public QObject
{
    Q_OBJECT

public:
    explicit ChatAgentContext(QObject *parent = nullptr);

    ChatAgentOptionListModel *options() const { return m_options; }
    ChatMode mode() const { return m_mode; }
    bool deepResearch() const { return m_deepResearch; }
    const std::optional<QString> &selectedKey() const { return m_selectedKey; }
    std::optional<ChatAgentOption> selectedOption() const;
    bool selectedNeedsQuestion() const;
    bool selectedNeedsFile() const;
    const QString &modelTypeOverride() const { return m_modelTypeOverride; }
    const QString &pluginOverride() const { return m_pluginOverride; }
    const QString &tvt() const { return m_tvt; }
    const std::optional<QString> &agentName() const { return m_agentName; }
    const QString &presetQuestion() const { return m_presetQuestion; }
    int presetQuestionRevision() const { return m_presetQuestionRevision; }

    void setOptions(QList<ChatAgentOption> options);
    void setDeepResearch(bool on);
    void setMode(ChatMode mode);
    // The offered skill of that key; none for an unknown or blank key.
    // True when the selection changed.
    bool select(const QString &key);
    bool clearSelection();
    // The agent a conversation talks to; a blank name shows none.
    void setAgent(const std::optional<QString> &name, const QString &modelType, const QString &plugin,
                  const QString &tvt);
    // True when there was an agent.
    bool clearAgent();
    // A new question for the input, even the same text again.
    void offerPresetQuestion(const QString &question);
    // A new conversation: selection, agent and preset question go.
    void reset();

signals:
    void modeChanged();
    void agentChanged();
    void presetQuestionChanged();

private:
    ChatAgentOptionListModel *m_options;
    ChatMode m_mode = ChatMode::chat;
    bool m_deepResearch = false;
    std::optional<QString> m_selectedKey;
    QString m_modelTypeOverride;
    QString m_pluginOverride;
    QString m_tvt;
    std::optional<QString> m_agentName;
    QString m_presetQuestion;
    int m_presetQuestionRevision = 0;
};

} // namespace tvr
