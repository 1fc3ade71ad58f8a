#include "views_models/home/desktop_user_dock_state.h"

#include "common/app_toast.h"
#include "common/auth_manager.h"
#include "common/build_config.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "views_models/home/desktop_sidebar_rules.h"

#include <QDesktopServices>

namespace tvr {

QHash<int, QByteArray> DesktopAgentListModel::roleNames() const
{
    return {{AgentIdRole, "agentId"}, {NameRole, "name"}};
}

QVariant DesktopAgentListModel::itemData(const CommonAgent &item, int role) const
{
    switch (role) {
    case AgentIdRole:
        return item.id;
    case NameRole:
        return item.name;
    default:
        return {};
    }
}

DesktopUserDockState::DesktopUserDockState(QObject *parent)
    : QObject(parent)
    , m_agents(new DesktopAgentListModel(this))
    , m_selectedAgentId(AuthManager::agentId())
    , m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
    , m_writeAgent([](QString id) { return AuthManager::updateAgentId(std::move(id)); })
{
    connect(AuthManager::notifier(), &AuthManager::sessionChanged, this, &DesktopUserDockState::readSession);
    readSession();
}

QUrl DesktopUserDockState::userManualUrl()
{
    static const QUrl url(QString::fromUtf8(build::userManualUrl));
    return url;
}

void DesktopUserDockState::readSession()
{
    if (m_agents->items() != AuthManager::commonAgents())
        m_agents->resetItems(AuthManager::commonAgents());
    emit sessionChanged();
    emit selectionChanged();
}

QString DesktopUserDockState::userName() const
{
    return desktopProfileValue(AuthManager::userProfile(), {QStringLiteral("uname")}).value_or(kNoUserName);
}

const CommonAgent *DesktopUserDockState::selectedDesktopAgent(const QList<CommonAgent> &agents, const QString &id)
{
    if (agents.isEmpty())
        return nullptr;
    for (const CommonAgent &agent : agents) {
        if (agent.id == id)
            return &agent;
    }
    return &agents.first();
}

QString DesktopUserDockState::shownAgentId() const
{
    const CommonAgent *agent = selectedDesktopAgent(m_agents->items(), m_selectedAgentId);
    return agent ? agent->id : QString();
}

QString DesktopUserDockState::shownAgentName() const
{
    const CommonAgent *agent = selectedDesktopAgent(m_agents->items(), m_selectedAgentId);
    return agent ? agent->name : kNoAgent;
}

void DesktopUserDockState::selectAgent(const QString &agentId)
{
    launchTask(runSelectAgent(agentId), QStringLiteral("desktop agent switch"));
}

QCoro::Task<void> DesktopUserDockState::runSelectAgent(QString agentId)
{
    if (agentId == m_selectedAgentId)
        co_return;
    m_selectedAgentId = agentId;
    emit selectionChanged();
    const auto alive = LatestRequest::ownerGuard(this);
    const QString id = agentId;
    co_await m_writeAgent(id);
    if (!alive)
        co_return;
    emit assistantChanged(agentId);
}

void DesktopUserDockState::openUserManual()
{
    bool opened = false;
    try {
        opened = m_openUrl(userManualUrl());
    } catch (...) {
        opened = false;
    }
    if (!opened)
        AppToast::error(kManualFailed);
}

} // namespace tvr
