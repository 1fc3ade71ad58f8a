/*
 * Turns request outcomes and the system's reachability into one returned() signal.
 * noteRequestOutcome() keeps the process-wide hostUnreachable flag and announces its changes
 * through the shared apiHost() object, whose signals every public instance relays or acts on. A
 * lost host can make an armed instance start following the system, after which a change from
 * offline to online also emits returned().
 */
#include "common/network_reachability.h"

#include <QMetaMethod>
#include <QNetworkInformation>

namespace tvr {

namespace {

// A request could not reach the API host, and none has reached it since.
bool hostUnreachable = false;

} // namespace

NetworkReachability::NetworkReachability(QObject *parent)
    : QObject(parent)
{
    connect(apiHost(), &NetworkReachability::returned, this, &NetworkReachability::returned);
    connect(apiHost(), &NetworkReachability::hostLost, this, &NetworkReachability::followSystemIfAwaited);
}

// Makes no connections: apiHost() runs this while initializing its static, and calling apiHost()
// again from here would re-enter that initialization.
NetworkReachability::NetworkReachability(ProcessView)
    : QObject(nullptr)
{
}

NetworkReachability *NetworkReachability::apiHost()
{
    static NetworkReachability *view = new NetworkReachability(ProcessView{});
    return view;
}

bool NetworkReachability::followSystem()
{
    if (m_followsSystem)
        return true;
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        qInfo("network: no reachability backend; the API client's replies alone tell a return");
        // m_followsSystem stays false, so a later call tries again.
        return false;
    }
    QNetworkInformation *information = QNetworkInformation::instance();
    if (!information || !information->supports(QNetworkInformation::Feature::Reachability))
        return false;
    m_followsSystem = true;
    const auto follow = [this](QNetworkInformation::Reachability reachability) {
        // Unknown is skipped and keeps the last state, so offline, unknown, online still counts as
        // a return. Local and site-only reachability count as offline.
        if (reachability != QNetworkInformation::Reachability::Unknown)
            setSystemOnline(reachability == QNetworkInformation::Reachability::Online);
    };
    connect(information, &QNetworkInformation::reachabilityChanged, this, follow);
    // The signal reports only changes, so the present state is read once here. Starting online
    // emits nothing; starting offline lets the next online count as a return.
    follow(information->reachability());
    return true;
}

void NetworkReachability::followSystemOnOutage()
{
    m_followsOnOutage = true;
    followSystemIfAwaited();
}

// Arming, the loss of the host and a new receiver can come in any order. Each of them leads here,
// and whichever completes the set starts the following.
void NetworkReachability::followSystemIfAwaited()
{
    if (m_followsOnOutage && hostUnreachable && isSignalConnected(QMetaMethod::fromSignal(&NetworkReachability::returned)))
        followSystem();
}

void NetworkReachability::connectNotify(const QMetaMethod &signal)
{
    // Runs for every signal connected on this object; the queued call is worth making only for
    // returned(), once armed and not yet following.
    if (signal != QMetaMethod::fromSignal(&NetworkReachability::returned) || !m_followsOnOutage || m_followsSystem)
        return;
    // Not inside the connecting screen's set-up: following the system loads a plugin.
    QMetaObject::invokeMethod(this, &NetworkReachability::followSystemIfAwaited, Qt::QueuedConnection);
}

void NetworkReachability::setSystemOnline(bool online)
{
    const SystemState before = m_system;
    m_system = online ? SystemState::Online : SystemState::Offline;
    if (online && before == SystemState::Offline)
        reportReturned();
}

void NetworkReachability::reportReturned()
{
    emit returned();
}

bool NetworkReachability::isUnreachableError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

// Acts only when the flag flips: five failed connections in a row announce one loss, and the first
// reply after them one return. A failure of another kind without a reply changes nothing.
void NetworkReachability::noteRequestOutcome(QNetworkReply::NetworkError error, bool replied)
{
    if (replied) {
        if (!hostUnreachable)
            return;
        hostUnreachable = false;
        // After the reply in hand is dealt with: the reloads start from a clean stack.
        QMetaObject::invokeMethod(apiHost(), &NetworkReachability::reportReturned, Qt::QueuedConnection);
    } else if (isUnreachableError(error) && !hostUnreachable) {
        // Set before the queued call, which leads to followSystemIfAwaited() reading it. If a
        // reply clears it first, no backend is loaded for that outage.
        hostUnreachable = true;
        // Not inside the failed reply's handling: following the system loads a plugin.
        QMetaObject::invokeMethod(
            apiHost(), [] { emit apiHost()->hostLost(QPrivateSignal()); }, Qt::QueuedConnection);
    }
}

} // namespace tvr
