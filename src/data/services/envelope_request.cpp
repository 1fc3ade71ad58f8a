/*
 * Awaits one POST and passes on only an envelope that holds an object, so callers can look up keys
 * without testing the shape.
 */
#include "data/services/envelope_request.h"

namespace tvr {

QCoro::Task<HttpResult> requestEnvelope(HttpRequestFunction send, QString path, Json params,
                                        QString badReplyMessage)
{
    HttpRequest request;
    request.url = std::move(path);
    request.params = std::move(params);
    request.returnWhole = true;
    // Started outside the co_await expression (g++ 12 mishandles temporaries inside it).
    QCoro::Task<HttpResult> pending = send(std::move(request));
    HttpResult result = co_await std::move(pending);
    // Only the shape is tested: an envelope that reports an error passes too, and its code is left
    // to the caller.
    if (result.isEnvelope() && result.value().is_object())
        co_return result;
    co_return HttpResult::failure(badReplyMessage);
}

} // namespace tvr
