#pragma once

#include "common/json.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tvr {

class RoadshowReservationService;

// Roadshow reservations. The reply is accepted by the shared success test or
// by "result_code" "OK", which the reservation endpoint sends instead of a state.
class RoadshowReservationRepository
{
public:
    // A null service means one over the signed API client.
    explicit RoadshowReservationRepository(std::shared_ptr<RoadshowReservationService> service);
    virtual ~RoadshowReservationRepository() = default;

    // Trims both texts. True when the platform accepted the reservation, false
    // when it refused it or the request failed; throws only on cancellation.
    virtual QCoro::Task<bool> reserve(QString stockCode, QString message);

    static bool isAccepted(const Json &reply);

private:
    std::shared_ptr<RoadshowReservationService> m_service;
};

} // namespace tvr
