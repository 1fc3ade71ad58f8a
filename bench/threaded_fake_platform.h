#pragma once

#include "fake_platform/fake_platform.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>

#include <ctime>

namespace tvr::bench {

// The fake platform on a thread of its own, so writing its replies does not
// count as UI-thread time of the client under measurement.
class ThreadedFakePlatform
{
public:
    // Named, so that per-thread CPU figures can tell it from the client's threads.
    static constexpr const char *kThreadName = "fake platform";

    ThreadedFakePlatform()
    {
        m_thread.setObjectName(QString::fromLatin1(kThreadName));
        m_thread.start();
        m_context.moveToThread(&m_thread);
        onServerThread([this] {
            m_server = new fake::FakePlatform();
            m_server->start();
        });
    }
    ~ThreadedFakePlatform()
    {
        onServerThread([this] { delete m_server; });
        m_thread.quit();
        m_thread.wait();
    }
    ThreadedFakePlatform(const ThreadedFakePlatform &) = delete;
    ThreadedFakePlatform &operator=(const ThreadedFakePlatform &) = delete;

    QUrl baseUrl() const { return m_server->baseUrl(); }

    void setReply(const QByteArray &method, const QString &path, const fake::Reply &reply)
    {
        onServerThread([&] { m_server->setReply(method, path, reply); });
    }

    bool loadScenario(const QString &path)
    {
        bool loaded = false;
        onServerThread([&] { loaded = m_server->loadScenario(path); });
        return loaded;
    }

    QList<fake::RecordedRequest> requests()
    {
        QList<fake::RecordedRequest> recorded;
        onServerThread([&] { recorded = m_server->requests(); });
        return recorded;
    }

    void clearRequests()
    {
        onServerThread([this] { m_server->clearRequests(); });
    }

    // CPU time the server's thread has used, in ms: what a measurement of the
    // whole process takes off to count the client only.
    double threadCpuMs()
    {
        timespec ts{};
        onServerThread([&] { clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts); });
        return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
    }

private:
    template<typename F>
    void onServerThread(F &&work)
    {
        QMetaObject::invokeMethod(&m_context, std::forward<F>(work), Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    QObject m_context;
    fake::FakePlatform *m_server = nullptr;
};

} // namespace tvr::bench
