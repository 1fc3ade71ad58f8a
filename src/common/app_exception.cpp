/*
 * Builds exceptions that carry a failed request's message, result code and request id. Whichever
 * constructor runs, the code is stored as text and the message also as UTF-8, so that what() can
 * hand out a pointer that lives as long as the exception; the numeric code is worked out on
 * demand.
 */
#include "common/app_exception.h"

#include "common/http_result.h"

namespace tvr {

namespace {

QString envelopeRequestId(const Json &envelope)
{
    if (!envelope.is_object())
        return {};
    // "request_id" wins over "requestId"; a value that is neither text nor a number is passed over
    // and the next name tried.
    for (const char *key : {"request_id", "requestId"}) {
        const auto it = envelope.find(key);
        if (it != envelope.end() && (it->is_string() || it->is_number()))
            return jsonText(*it, true);
    }
    return {};
}

} // namespace

AppException::AppException(QString message, std::optional<int> resultCode, QString requestId)
    : m_message(std::move(message))
    , m_resultCode(resultCode ? std::optional<QString>(QString::number(*resultCode)) : std::nullopt)
    , m_requestId(std::move(requestId))
    , m_utf8(m_message.toUtf8())
{
}

AppException::AppException(QString message, CodeText resultCode, QString requestId)
    : m_message(std::move(message))
    , m_resultCode(std::move(resultCode.text))
    , m_requestId(std::move(requestId))
    , m_utf8(m_message.toUtf8())
{
}

std::optional<int> AppException::resultCode() const
{
    if (!m_resultCode)
        return std::nullopt;
    bool ok = false;
    const int code = m_resultCode->toInt(&ok);
    // "4031" gives 4031, while "E403" or a number too large for int gives none.
    return ok ? std::optional<int>(code) : std::nullopt;
}

AppException::AppException(const HttpResult &result, const QString &fallback)
    : AppException(result.message(fallback),
                   result.isEnvelope() ? envelopeCode(result.value()) : std::nullopt,
                   result.isEnvelope() ? envelopeRequestId(result.value()) : QString())
{
}

} // namespace tvr
