#pragma once

#include <QObject>
#include <QPointer>

namespace tvr {

// The check after every co_await in a QObject: the owner still lives and the
// request is still the latest of its kind. One tracker per kind of request
// (member of the owner); each load takes a ticket and tests it on resumption:
//
//     const auto ticket = m_quoteRequests.start();
//     auto quote = co_await repository->fetchStockQuote(code);
//     if (!ticket)
//         co_return; // owner gone, or a newer load started, or invalidated
class LatestRequest
{
public:
    class Ticket
    {
    public:
        // The owner lives and no newer request started nor was the tracker invalidated.
        bool isCurrent() const
        {
            return m_owner && (!m_tracker || m_tracker->m_serial == m_serial);
        }
        explicit operator bool() const { return isCurrent(); }
        bool ownerAlive() const { return !m_owner.isNull(); }

    private:
        friend class LatestRequest;
        Ticket(QObject *owner, const LatestRequest *tracker, quint64 serial)
            : m_owner(owner)
            , m_tracker(tracker)
            , m_serial(serial)
        {
        }

        QPointer<QObject> m_owner;
        // Lives as long as the owner; read only after the owner was found alive.
        const LatestRequest *m_tracker;
        quint64 m_serial;
    };

    explicit LatestRequest(QObject *owner)
        : m_owner(owner)
    {
    }
    LatestRequest(const LatestRequest &) = delete;
    LatestRequest &operator=(const LatestRequest &) = delete;

    // A new request: every earlier ticket of this tracker goes stale.
    Ticket start() { return Ticket(m_owner, this, ++m_serial); }
    // Joins the latest request without superseding it.
    Ticket current() const { return Ticket(m_owner, this, m_serial); }
    // Every outstanding ticket goes stale (a reset, a dispose, a logout).
    void invalidate() { ++m_serial; }

    // Only "the owner still lives", for work that nothing supersedes.
    static Ticket ownerGuard(QObject *owner) { return Ticket(owner, nullptr, 0); }

private:
    QObject *m_owner;
    quint64 m_serial = 0;
};

} // namespace tvr
