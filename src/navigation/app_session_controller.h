#pragma once

#include <QObject>

namespace tvr {

// Whether a user is logged in, for routing. AuthManager holds the same fact for requests.
class AppSessionController final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loggedIn READ isLoggedIn NOTIFY loggedInChanged)

public:
    explicit AppSessionController(bool loggedIn, QObject *parent = nullptr);

    bool isLoggedIn() const { return m_loggedIn; }
    void setLoggedIn(bool loggedIn);

signals:
    void loggedInChanged(bool loggedIn);

private:
    bool m_loggedIn;
};

} // namespace tvr
