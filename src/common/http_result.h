#pragma once

#include "common/json.h"

#include <QString>

#include <optional>

namespace tvr {

// The shared, lenient outcome tests of a response envelope. A code is read
// under "state", "status" or "code" as a number or as numeric text.

// A number equal to `code`, or text that trimmed parses as that integer.
bool envelopeCodeMatches(const Json &value, int code);
// 1 under "state", "status" or "code", or 200 under "code".
bool envelopeIsSuccess(const Json &envelope);
// 2 under "state".
bool envelopeIsWarning(const Json &envelope);
// 0 under "state", "status" or "code".
bool envelopeIsFailure(const Json &envelope);
// 403 under "state", "status" or "code".
bool envelopeIsAuthError(const Json &envelope);
// The first code under "state", "status" or "code" that is a whole number or
// numeric text; nothing without one.
std::optional<int> envelopeCode(const Json &envelope);
// "msg" trimmed; `fallback` when it is missing or blank.
QString envelopeMessage(const Json &envelope, const QString &fallback = {});

// What a request hands back: either the data of a successful envelope, or an
// envelope (a success asked for whole, one without data, or a failure).
class HttpResult
{
public:
    enum class Kind { Data, Envelope };

    HttpResult() = default;
    static HttpResult fromData(Json data);
    static HttpResult fromEnvelope(Json envelope);
    // {"state": 0, "msg": message}
    static HttpResult failure(const QString &message);

    Kind kind() const { return m_kind; }
    bool isData() const { return m_kind == Kind::Data; }
    bool isEnvelope() const { return m_kind == Kind::Envelope; }

    // The data or the envelope, whichever this is.
    const Json &value() const & { return m_value; }
    Json takeValue() && { return std::move(m_value); }

    // Data, or an envelope that passes the success test.
    bool isSuccess() const;
    bool isAuthError() const;
    // The envelope the client builds when the time-out elapsed.
    bool isTimeout() const;
    // The envelope's message, or `fallback` for data and blank messages.
    QString message(const QString &fallback = {}) const;

    bool operator==(const HttpResult &) const = default;

private:
    HttpResult(Kind kind, Json value)
        : m_kind(kind)
        , m_value(std::move(value))
    {
    }

    Kind m_kind = Kind::Envelope;
    Json m_value = Json::object();
};

} // namespace tvr
