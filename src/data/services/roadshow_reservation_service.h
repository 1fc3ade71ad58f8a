#pragma once

#include "common/http_utils.h"

#include <QCoroTask>
#include <QString>

namespace tvr {

// Books a roadshow: one POST whose whole envelope comes back.
class RoadshowReservationService
{
public:
    static inline const QString kPath = QStringLiteral("/api/v2/roadshow/reservations");

    explicit RoadshowReservationService(HttpRequestFunction request = apiRequestFunction());

    QCoro::Task<HttpResult> reserve(QString stockCode, QString message);

private:
    HttpRequestFunction m_request;
};

} // namespace tvr
