/*
 * Sends a roadshow reservation and reduces the reply to yes or no, by the shared success test
 * first and the result code second.
 */
#include "data/repositories/roadshow_reservation_repository.h"

#include "common/http_result.h"
#include "data/services/roadshow_reservation_service.h"

namespace tvr {

RoadshowReservationRepository::RoadshowReservationRepository(std::shared_ptr<RoadshowReservationService> service)
    : m_service(std::move(service))
{
}

bool RoadshowReservationRepository::isAccepted(const Json &reply)
{
    if (!reply.is_object())
        return false;
    if (envelopeIsSuccess(reply))
        return true;
    const auto code = reply.find("result_code");
    // The type test must come first, because get_ref throws when the value is not a string. The
    // comparison is exact: "ok" is refused.
    return code != reply.end() && code->is_string() && code->get_ref<const std::string &>() == "OK";
}

QCoro::Task<bool> RoadshowReservationRepository::reserve(QString stockCode, QString message)
{
    // Keeps the service alive until the reply is in.
    const std::shared_ptr<RoadshowReservationService> service = m_service;
    QCoro::Task<HttpResult> pending = service->reserve(stockCode.trimmed(), message.trimmed());
    const HttpResult result = co_await std::move(pending);
    // A data result means the shared test already passed.
    co_return result.isData() || isAccepted(result.value());
}

} // namespace tvr
