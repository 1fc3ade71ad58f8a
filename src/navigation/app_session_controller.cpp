/*
 * Holds the login flag for routing and signals only real changes, after the new value is stored.
 */
#include "navigation/app_session_controller.h"

namespace tvr {

AppSessionController::AppSessionController(bool loggedIn, QObject *parent)
    : QObject(parent)
    , m_loggedIn(loggedIn)
{
}

void AppSessionController::setLoggedIn(bool loggedIn)
{
    if (m_loggedIn == loggedIn)
        return;
    m_loggedIn = loggedIn;
    emit loggedInChanged(loggedIn);
}

} // namespace tvr
