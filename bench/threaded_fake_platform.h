#pragma once

#include "fake_platform/fake_platform.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>

namespace tvr::bench {

// The fake platform on a thread of its own, so writing its replies does not
// count as UI-thread time of the client under measurement.
class ThreadedFakePlatform
{
public:
    ThreadedFakePlatform()
    {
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
