/*
 * Reads response envelopes leniently and wraps them as results. The yes/no tests look a code up by
 * key and compare it in envelopeCodeMatches. HttpResult adds the kind: data counts as a success
 * without being inspected, while an envelope is judged by those same tests. One envelope can pass
 * several of them, as {"state": 0, "code": 200} is both a success and a failure, so the order in
 * which a caller asks decides.
 */
#include "common/http_result.h"

#include <cmath>

namespace tvr {

namespace {

bool keyMatches(const Json &envelope, const char *key, int code)
{
    if (!envelope.is_object())
        return false;
    const auto it = envelope.find(key);
    return it != envelope.end() && envelopeCodeMatches(*it, code);
}

bool anyKeyMatches(const Json &envelope, int code)
{
    return keyMatches(envelope, "state", code) || keyMatches(envelope, "status", code)
        || keyMatches(envelope, "code", code);
}

} // namespace

bool envelopeCodeMatches(const Json &value, int code)
{
    if (value.is_number())
        return value.get<double>() == double(code);
    if (value.is_null())
        return false;
    bool ok = false;
    // Parsed as 64 bits, so a long number in text is compared at its full value and not wrapped
    // into an int. Text such as "1.0" does not parse and matches nothing, although the number 1.0
    // equals 1.
    const qlonglong parsed = jsonText(value).trimmed().toLongLong(&ok);
    return ok && parsed == code;
}

std::optional<int> envelopeCode(const Json &envelope)
{
    if (!envelope.is_object())
        return std::nullopt;
    for (const char *key : {"state", "status", "code"}) {
        const auto it = envelope.find(key);
        if (it == envelope.end() || it->is_null())
            continue;
        if (it->is_number()) {
            const double value = it->get<double>();
            // The range is checked before the cast, because converting a double outside int is
            // undefined. A number like 1.5 fails the second test, and the search goes on with the
            // next key.
            if (std::abs(value) <= 2147483647.0 && value == std::trunc(value))
                return int(value);
            continue;
        }
        bool ok = false;
        const int parsed = jsonText(*it).trimmed().toInt(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

bool envelopeIsSuccess(const Json &envelope)
{
    return anyKeyMatches(envelope, 1) || keyMatches(envelope, "code", 200);
}

bool envelopeIsWarning(const Json &envelope)
{
    return keyMatches(envelope, "state", 2);
}

bool envelopeIsFailure(const Json &envelope)
{
    return anyKeyMatches(envelope, 0);
}

bool envelopeIsAuthError(const Json &envelope)
{
    return anyKeyMatches(envelope, 403);
}

QString envelopeMessage(const Json &envelope, const QString &fallback)
{
    if (!envelope.is_object())
        return fallback;
    const auto it = envelope.find("msg");
    if (it == envelope.end())
        return fallback;
    const QString text = jsonText(*it).trimmed();
    return text.isEmpty() ? fallback : text;
}

HttpResult HttpResult::fromData(Json data)
{
    return HttpResult(Kind::Data, std::move(data));
}

HttpResult HttpResult::fromEnvelope(Json envelope)
{
    return HttpResult(Kind::Envelope, std::move(envelope));
}

HttpResult HttpResult::failure(const QString &message)
{
    Json envelope = Json::object();
    envelope["state"] = 0;
    envelope["msg"] = toStdString(message);
    return fromEnvelope(std::move(envelope));
}

bool HttpResult::isSuccess() const
{
    return isData() || envelopeIsSuccess(m_value);
}

bool HttpResult::isAuthError() const
{
    return isEnvelope() && envelopeIsAuthError(m_value);
}

bool HttpResult::isTimeout() const
{
    if (!isEnvelope() || !m_value.is_object())
        return false;
    const auto it = m_value.find("error_type");
    // The type test must come first: get_ref throws when the value is not a string.
    return it != m_value.end() && it->is_string() && it->get_ref<const std::string &>() == "timeout";
}

QString HttpResult::message(const QString &fallback) const
{
    return isEnvelope() ? envelopeMessage(m_value, fallback) : fallback;
}

} // namespace tvr
