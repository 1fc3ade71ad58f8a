#pragma once

#include "domain/models/common_agent.h"
#include "common/item_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

namespace tvr {

class AppServices;
class SessionProfile;

// The agents of the desktop user dock's menu, roles "agentId" and "name".
class DesktopAgentListModel : public ItemListModel<CommonAgent>
{
    Q_OBJECT

public:
    enum Role {
        AgentIdRole = Qt::UserRole + 1,
        NameRole,
    };
    using ItemListModel::ItemListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const CommonAgent &item, int role) const override;
};

// The desktop user dock: the user's name, the agent chip with its menu and
// the user manual. The chosen agent lives as long as the dock; choosing one
// persists it and reports assistantChanged once it is stored.
class DesktopUserDockState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString userName READ userName NOTIFY sessionChanged)
    Q_PROPERTY(tvr::DesktopAgentListModel *agents READ agents CONSTANT)
    Q_PROPERTY(QString selectedAgentId READ selectedAgentId NOTIFY selectionChanged)
    // The agent the chip shows: the chosen one, else the first; empty without agents.
    Q_PROPERTY(QString shownAgentId READ shownAgentId NOTIFY selectionChanged)
    Q_PROPERTY(QString shownAgentName READ shownAgentName NOTIFY selectionChanged)
    Q_PROPERTY(bool hasAgents READ hasAgents NOTIFY sessionChanged)
    Q_PROPERTY(int agentCount READ agentCount NOTIFY sessionChanged)
    // Where a dock made by QML takes the session's profile from.
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_MOC_INCLUDE("app/app_services.h")

public:
    static inline const QString kNoUserName = QStringLiteral("---");
    static inline const QString kNoAgent = QStringLiteral("暂无助手");
    static inline const QString kManualFailed = QStringLiteral("无法打开用户手册");

    using UrlOpener = std::function<bool(const QUrl &)>;
    using AgentWriter = std::function<QCoro::Task<void>(QString)>;

    explicit DesktopUserDockState(QObject *parent = nullptr);

    AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    // Whose name and agents the dock shows (the services' profile); it
    // follows the session's changes from then on.
    void setSessionProfile(SessionProfile *profile);

    // For tests: the external browser and the persistence of the agent choice.
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    void setAgentWriter(AgentWriter writer) { m_writeAgent = std::move(writer); }
    static QUrl userManualUrl();

    QString userName() const;
    DesktopAgentListModel *agents() const { return m_agents; }
    QString selectedAgentId() const { return m_selectedAgentId; }
    QString shownAgentId() const;
    QString shownAgentName() const;
    bool hasAgents() const { return !m_agents->isEmpty(); }
    int agentCount() const { return m_agents->count(); }

    // The first agent with the id, else the first of the list; none for an empty list.
    static const CommonAgent *selectedDesktopAgent(const QList<CommonAgent> &agents, const QString &id);

    Q_INVOKABLE void selectAgent(const QString &agentId);
    QCoro::Task<void> runSelectAgent(QString agentId);
    Q_INVOKABLE void openUserManual();

signals:
    void servicesChanged();
    void sessionChanged();
    void selectionChanged();
    void assistantChanged(const QString &agentId);

private:
    void readSession();

    QPointer<AppServices> m_services;
    QPointer<SessionProfile> m_sessionProfile;
    DesktopAgentListModel *m_agents;
    QString m_selectedAgentId;
    UrlOpener m_openUrl;
    AgentWriter m_writeAgent;
};

} // namespace tvr
