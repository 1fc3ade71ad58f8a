#include "common/app_exception.h"

#include "common/http_result.h"

namespace tvr {

namespace {

std::optional<int> envelopeCode(const Json &envelope)
{
    if (!envelope.is_object())
        return std::nullopt;
    for (const char *key : {"state", "status", "code"}) {
        const auto it = envelope.find(key);
        if (it == envelope.end())
            continue;
        if (it->is_number_integer())
            return int(it->get<long long>());
        if (it->is_string()) {
            bool ok = false;
            const int code = QString::fromStdString(it->get<std::string>()).trimmed().toInt(&ok);
            if (ok)
                return code;
        }
    }
    return std::nullopt;
}

QString envelopeRequestId(const Json &envelope)
{
    if (!envelope.is_object())
        return {};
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
    , m_resultCode(resultCode)
    , m_requestId(std::move(requestId))
    , m_utf8(m_message.toUtf8())
{
}

AppException::AppException(const HttpResult &result, const QString &fallback)
    : AppException(result.message(fallback),
                   result.isEnvelope() ? envelopeCode(result.value()) : std::nullopt,
                   result.isEnvelope() ? envelopeRequestId(result.value()) : QString())
{
}

} // namespace tvr
