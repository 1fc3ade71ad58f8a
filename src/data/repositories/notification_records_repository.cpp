/*
 * Fetches the notification records through the service and hands a plain data reply to
 * recordsFrom, which filters and sorts without any state of its own.
 */
#include "data/repositories/notification_records_repository.h"

#include "data/services/notification_records_service.h"

#include <algorithm>

namespace tvr {

NotificationRecordsRepository::NotificationRecordsRepository(std::shared_ptr<NotificationRecordsService> service)
    : m_service(std::move(service))
{
}

QCoro::Task<QList<NotificationRecord>> NotificationRecordsRepository::fetchRecords()
{
    // Kept alive across the wait: the repository may go first.
    const std::shared_ptr<NotificationRecordsService> service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchRecords();
    const HttpResult reply = co_await std::move(pending);
    // An envelope is a failure and holds no records.
    co_return reply.isData() ? recordsFrom(reply.value()) : QList<NotificationRecord>();
}

QList<NotificationRecord> NotificationRecordsRepository::recordsFrom(const Json &maps)
{
    QList<NotificationRecord> records;
    // Anything but a list gives no records rather than an error.
    if (maps.is_array()) {
        for (const Json &map : maps) {
            NotificationRecord record = NotificationRecord::fromMap(map);
            if (!record.id.isEmpty())
                records.append(std::move(record));
        }
    }
    // Stable, so records with equal times keep the server's order: 5a, 9, 5b become 9, 5a, 5b. The
    // comparison must stay strict, as the sort requires; >= would break it.
    std::stable_sort(records.begin(), records.end(), [](const NotificationRecord &a, const NotificationRecord &b) {
        return a.timestamp > b.timestamp;
    });
    return records;
}

} // namespace tvr
