/*
 * Shows the session's user and agents in the desktop dock. A new services object passes its
 * profile to setSessionProfile, which connects to sessionChanged and calls readSession to refresh
 * the list and notify. The chosen id is kept apart from the list, so the shown agent is worked out
 * on each read. Choosing an agent changes the selection at once, awaits the writer and then
 * reports assistantChanged.
 */
#include "views_models/home/desktop_user_dock_state.h"

#include "app/app_services.h"
#include "common/app_toast.h"
#include "common/build_config.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "state/session_profile.h"
#include "views_models/home/desktop_sidebar_rules.h"

#include <QDesktopServices>

namespace tvr {

namespace {

// Gives the default writer a task to return without a session profile: awaiting it stores nothing,
// and runSelectAgent still goes on to emit assistantChanged.
QCoro::Task<void> storeNoDockAgentWithoutSession()
{
    co_return;
}

} // namespace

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
    , m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
    , m_writeAgent([this](QString id) {
        // The profile is looked up when the writer is called, so one set after construction is the
        // one written to.
        return m_sessionProfile ? m_sessionProfile->updateAgentId(std::move(id)) : storeNoDockAgentWithoutSession();
    })
{
}

void DesktopUserDockState::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    setSessionProfile(services ? services->sessionProfile() : nullptr);
    emit servicesChanged();
}

void DesktopUserDockState::setSessionProfile(SessionProfile *profile)
{
    if (m_sessionProfile == profile)
        return;
    if (m_sessionProfile)
        disconnect(m_sessionProfile, nullptr, this, nullptr);
    m_sessionProfile = profile;
    // Must come before readSession, whose selectionChanged makes readers fetch the id. Later
    // session changes do not read it again, so they leave the user's choice alone.
    m_selectedAgentId = profile ? profile->agentId() : QString();
    if (profile)
        connect(profile, &SessionProfile::sessionChanged, this, &DesktopUserDockState::readSession);
    readSession();
}

QUrl DesktopUserDockState::userManualUrl()
{
    static const QUrl url(QString::fromUtf8(build::userManualUrl));
    return url;
}

void DesktopUserDockState::readSession()
{
    const QList<CommonAgent> agents = m_sessionProfile ? m_sessionProfile->commonAgents() : QList<CommonAgent>{};
    if (m_agents->items() != agents)
        m_agents->resetItems(agents);
    emit sessionChanged();
    emit selectionChanged();
}

QString DesktopUserDockState::userName() const
{
    const Json profile = m_sessionProfile ? m_sessionProfile->userProfile() : Json::object();
    return desktopProfileValue(profile, {QStringLiteral("uname")}).value_or(kNoUserName);
}

const CommonAgent *DesktopUserDockState::selectedDesktopAgent(const QList<CommonAgent> &agents, const QString &id)
{
    if (agents.isEmpty())
        return nullptr;
    // With agents "a" and "b", the id "c" gives "a". The result points into the given list, so it
    // is valid only while that list lives unchanged.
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
    // Compares with the chosen id, not the shown one: with nothing chosen and "a" shown as the
    // first agent, picking "a" is still written.
    if (agentId == m_selectedAgentId)
        co_return;
    m_selectedAgentId = agentId;
    emit selectionChanged();
    const auto alive = LatestRequest::ownerGuard(this);
    const QString id = agentId;
    co_await m_writeAgent(id);
    // The dock can be destroyed during the write, so its members are off limits until this check.
    // A writer that throws skips assistantChanged but leaves the new selection in place.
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
        // An opener that throws counts as one that returned false, so both end in the same toast.
        opened = false;
    }
    if (!opened)
        AppToast::error(kManualFailed);
}

} // namespace tvr
