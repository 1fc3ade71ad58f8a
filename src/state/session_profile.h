#pragma once

#include "common/json.h"
#include "domain/models/common_agent.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

namespace tvr {

// Who is signed in, as the pages see it: the user profile (with the bound
// company), the common agents and the selected one. One per application,
// owned by AppServices and handed to the view models. It reads the process's
// login session (AuthManager, which keeps and stores it) and passes its
// changes on: sessionChanged when the credentials change (login, logout),
// agentIdChanged on an agent switch, userProfileChanged when the stored
// profile is rewritten (a company switch).
class SessionProfile final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn NOTIFY sessionChanged)
    Q_PROPERTY(QString agentId READ agentId NOTIFY agentIdChanged)

public:
    explicit SessionProfile(QObject *parent = nullptr);

    bool isLoggedIn() const;
    // The session's token, blank when signed out; for requests and digests, never shown.
    QString token() const;
    const Json &userProfile() const;
    const QList<CommonAgent> &commonAgents() const;
    QString agentId() const;
    // The common agent whose id is the selected one; null when none matches.
    const CommonAgent *selectedCommonAgent() const;
    bool isInvestmentResearchAssistant() const;
    // Changes whenever the session's credentials change.
    quint64 sessionGeneration() const;

    // The user id a profile names (top level, then "user" and "profile"); empty when none.
    static QString aliasUserId(const Json &profile);

    // Select and store another agent (agentIdChanged when it differs).
    QCoro::Task<void> updateAgentId(QString id);
    // Store a rewritten profile (userProfileChanged).
    QCoro::Task<void> updateUserProfile(Json profile);

signals:
    void sessionChanged();
    void agentIdChanged(const QString &agentId);
    void userProfileChanged();
};

} // namespace tvr
