#pragma once

#include "domain/models/notification_record.h"

#include <QCoroTask>
#include <QList>

#include <memory>

namespace tvr {

class NotificationRecordsService;

// Reads the service's maps into records: those without an id are dropped,
// the rest come newest first.
class NotificationRecordsRepository
{
public:
    explicit NotificationRecordsRepository(std::shared_ptr<NotificationRecordsService> service);
    virtual ~NotificationRecordsRepository() = default;

    virtual QCoro::Task<QList<NotificationRecord>> fetchRecords();

    // The reading and ordering on their own.
    static QList<NotificationRecord> recordsFrom(const Json &maps);

private:
    std::shared_ptr<NotificationRecordsService> m_service;
};

} // namespace tvr
