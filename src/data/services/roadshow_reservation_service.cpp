/*
 * Posts a roadshow booking made of a stock code and a message, and returns the reply without
 * testing its shape. Neither text is checked first, so an empty message is still sent, and judging
 * the reply is left to the caller.
 */
#include "data/services/roadshow_reservation_service.h"

namespace tvr {

RoadshowReservationService::RoadshowReservationService(HttpRequestFunction request)
    : m_request(request ? std::move(request) : apiRequestFunction())
{
}

QCoro::Task<HttpResult> RoadshowReservationService::reserve(QString stockCode, QString message)
{
    HttpRequest request;
    request.url = kPath;
    request.params = Json::object();
    request.params["stock_code"] = toStdString(stockCode);
    request.params["message"] = toStdString(message);
    request.returnWhole = true;
    // A copy: the service may go away while the call waits.
    const HttpRequestFunction send = m_request;
    QCoro::Task<HttpResult> pending = send(std::move(request));
    HttpResult result = co_await std::move(pending);
    co_return result;
}

} // namespace tvr
