/*
 * Carries a session's start and end through the stock context, the push queue, the login state and
 * the navigation. Login updates them in turn and then opens the landing page. The logout,
 * revocation and cancellation flows are coroutines that deal with the server first, then clear the
 * stored authentication and finally call endSession(). Each takes an owner guard before its first
 * wait and tests it before touching the service again.
 */
#include "navigation/session_service.h"

#include "app/app_services.h"
#include "common/app_toast.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/latest_request.h"
#include "common/system_actions.h"
#include "common/task_launcher.h"
#include "data/repositories/auth_repository.h"
#include "navigation/app_navigation.h"
#include "navigation/app_route_locations.h"
#include "navigation/app_session_controller.h"
#include "navigation/push_open_coordinator.h"
#include "state/stock_context.h"

#include <QUrl>
#include <QUrlQuery>

namespace tvr {

// Null services leave the stock context and the account repository null. The navigation is kept as
// a plain pointer, so unlike the QPointer members it must outlive this object.
SessionService::SessionService(AppServices *services, PushOpenCoordinator *pushCoordinator,
                               AppSessionController *session, AppNavigation *navigation, QObject *parent)
    : QObject(parent)
    , m_stockContext(services ? services->stockContext() : nullptr)
    , m_authRepository(services ? services->authRepository() : nullptr)
    , m_pushCoordinator(pushCoordinator)
    , m_session(session)
    , m_navigation(navigation)
{
}

SessionService::~SessionService() = default;

void SessionService::completeLogin(const QString &loginLocation)
{
    // The new profile names the bound company.
    if (m_stockContext)
        m_stockContext->syncFromAuth();
    if (m_pushCoordinator)
        m_pushCoordinator->setAuthenticated(true);
    if (m_session)
        m_session->setLoggedIn(true);
    if (!m_navigation)
        return;
    const QUrlQuery query{QUrl(loginLocation)};
    std::optional<QString> redirect;
    // An absent parameter stays nullopt, distinct from an empty one. For
    // "/login?redirect=%2Fstocks%2Fsearch" the decoded value is "/stocks/search", which still has
    // to pass safeAppRedirectTarget().
    if (query.hasQueryItem(QStringLiteral("redirect")))
        redirect = query.queryItemValue(QStringLiteral("redirect"), QUrl::FullyDecoded);
    m_navigation->go(safeAppRedirectTarget(redirect).value_or(kDefaultLandingPath));
}

// Waits for nothing and leaves the stored authentication alone; the flows below clear that before
// they call it.
void SessionService::endSession()
{
    if (m_stockContext)
        m_stockContext->clearLocal();
    if (m_pushCoordinator) {
        m_pushCoordinator->dropQueued();
        m_pushCoordinator->setAuthenticated(false);
    }
    if (m_session)
        m_session->setLoggedIn(false);
    if (m_navigation)
        m_navigation->go(kLoginPath);
}

void SessionService::logout()
{
    launchTask(runLogout(), QStringLiteral("logout"), QStringLiteral("退出登录失败，请稍后重试"));
}

void SessionService::revokePrivacyAuthorization()
{
    launchTask(runPrivacyRevocation(), QStringLiteral("privacy revocation"));
}

QCoro::Task<void> SessionService::notifyServerLogout()
{
    if (m_logoutNotice) {
        // Function and task are both kept in this coroutine's frame: a coroutine lambda reads its
        // captures from the function object, which must survive even if the member is replaced
        // during the wait.
        const LogoutNotice notice = m_logoutNotice;
        QCoro::Task<void> sending = notice();
        co_await std::move(sending);
        co_return;
    }
    HttpRequest request;
    request.url = QStringLiteral("/login/app_logout");
    request.returnWhole = true;
    request.options = HttpRequestOptions::logoutNotice();
    request.options.timeout = m_logoutNoticeTimeout;
    try {
        co_await HttpUtils::request(std::move(request));
    } catch (...) {
        // The notice never stands in the way of ending the session.
    }
}

QCoro::Task<void> SessionService::runLogout()
{
    // The guard is local to the coroutine, so it can still be tested after the service is
    // destroyed.
    const auto alive = LatestRequest::ownerGuard(this);
    co_await notifyServerLogout();
    // Runs even when the service is gone by now; only the local end needs it.
    co_await AuthManager::clearAuth();
    if (alive)
        endSession();
}

QCoro::Task<void> SessionService::runPrivacyRevocation()
{
    const auto alive = LatestRequest::ownerGuard(this);
    // The notice goes out with the session it ends, and is waited for (bounded
    // by its time-out) so that the server session does not outlive the consent.
    co_await notifyServerLogout();
    co_await AuthManager::clearAuth();
    if (!alive)
        co_return;
    endSession();
    if (m_closeApplication)
        m_closeApplication();
    else
        exitApplication();
}

QCoro::Task<bool> SessionService::runAccountCancellation()
{
    const auto alive = LatestRequest::ownerGuard(this);
    // An own reference, so the repository lives through logOff() even if the service does not.
    const std::shared_ptr<AuthRepository> repository = m_authRepository;
    bool cancelled = false;
    try {
        // A missing repository takes the same path as a failed request: an error toast and a
        // finished signal with false.
        if (!repository)
            throw std::runtime_error("no account repository");
        const LoginActionFeedback feedback = co_await repository->logOff();
        if (!alive)
            co_return false;
        if (!feedback.success) {
            AppToast::error(feedback.message);
        } else {
            co_await AuthManager::clearAuth();
            cancelled = true;
            if (alive)
                endSession();
        }
    } catch (const std::exception &) {
        if (alive)
            AppToast::error(QStringLiteral("注销账号失败，请稍后重试"));
    }
    if (alive)
        emit accountCancellationFinished(cancelled);
    co_return cancelled;
}

} // namespace tvr
