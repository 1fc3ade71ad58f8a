#pragma once

#include <QNetworkReply>
#include <QObject>

namespace tvr {

// Says when the network is back after an outage, so that screens reload what
// failed meanwhile instead of waiting for the user's "重试". Two views feed
// it: the system's reachability (Qt's network information, where a backend
// for this platform loads) turning online again, and the API client reaching
// its host again after requests could not connect (the host or a link the
// system does not see was down). Tests call reportReturned() themselves.
class NetworkReachability final : public QObject
{
    Q_OBJECT

public:
    explicit NetworkReachability(QObject *parent = nullptr);

    // Follows the system's reachability from now on. Loads a backend plugin
    // on the calling thread (once per process), so it runs after the first
    // frame. False where no backend reports reachability.
    bool followSystem();
    // Follows the system's reachability once the API client could not reach
    // its host (at once if it already could not) and something waits for
    // returned(): only then did something fail that a return would reload.
    // Until then the backend, which maps its libraries and may connect to the
    // system bus, stays unloaded; the login page, offline, never loads it.
    void followSystemOnOutage();
    bool followsSystem() const { return m_followsSystem; }
    // The system's reachability changed: online after offline is a return.
    void setSystemOnline(bool online);
    // The network is back: emits returned().
    void reportReturned();

    // What the API client saw of its host: a request that could not connect,
    // or one that got a reply. The first reply after failed connections is a
    // return for every instance.
    static void noteRequestOutcome(QNetworkReply::NetworkError error, bool replied);
    // Errors that say the host could not be reached at all; a connection cut
    // in a reply, or the client's own time-out, is a fault of that request.
    static bool isUnreachableError(QNetworkReply::NetworkError error);

signals:
    void returned();
    // The API client's view: requests stopped reaching the host.
    void hostLost(QPrivateSignal);

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    struct ProcessView
    {
    };
    explicit NetworkReachability(ProcessView);
    // The API client's view, shared by the process.
    static NetworkReachability *apiHost();
    // Follows the system when armed, the host is unreachable and a return has a receiver.
    void followSystemIfAwaited();

    // Unknown until the system first reports.
    enum class SystemState { Unknown, Offline, Online };
    SystemState m_system = SystemState::Unknown;
    bool m_followsSystem = false;
    bool m_followsOnOutage = false;
};

} // namespace tvr
