#include "domain/models/feed_json_readers.h"

#include "domain/models/market_json_reader.h"

#include <cmath>
#include <limits>

namespace tvr::feed {

namespace {

constexpr qint64 kMaxInt = std::numeric_limits<qint64>::max();
constexpr qint64 kMinInt = std::numeric_limits<qint64>::min();

qint64 saturatedFromDouble(double value)
{
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    // 2^63 is exact as a double; anything at or beyond it does not fit.
    if (truncated >= 9223372036854775808.0)
        return kMaxInt;
    if (truncated < -9223372036854775808.0)
        return kMinInt;
    return qint64(truncated);
}

qint64 parseIntegerText(const QString &raw)
{
    const QString text = raw.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return 0;
    // Accumulate as a negative number so the minimum fits; saturate on overflow.
    qint64 acc = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return 0;
        const int digit = c.unicode() - u'0';
        if (!overflow) {
            if (acc < (kMinInt + digit) / 10)
                overflow = true;
            else
                acc = acc * 10 - digit;
        }
    }
    if (overflow)
        return negative ? kMinInt : kMaxInt;
    if (negative)
        return acc;
    return acc == kMinInt ? kMaxInt : -acc;
}

} // namespace

const Json &valueAt(const Json &map, const char *key)
{
    static const Json null;
    if (!map.is_object())
        return null;
    const auto it = map.find(key);
    return it == map.end() ? null : *it;
}

QString asString(const Json &value)
{
    return jsonText(value);
}

QString asString(const Json &map, const char *key)
{
    return jsonText(valueAt(map, key));
}

bool asBool(const Json &value, bool fallback)
{
    if (value.is_null())
        return fallback;
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number_integer())
        return value.get<qint64>() != 0;
    if (value.is_number_unsigned())
        return value.get<quint64>() != 0;
    if (value.is_number_float())
        return value.get<double>() != 0.0;
    const QString text = jsonText(value).toLower();
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    return fallback;
}

qint64 asInt(const Json &value)
{
    if (value.is_number_unsigned()) {
        const quint64 v = value.get<quint64>();
        return v > quint64(kMaxInt) ? kMaxInt : qint64(v);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float())
        return saturatedFromDouble(value.get<double>());
    if (value.is_string())
        return parseIntegerText(jsonText(value));
    return 0;
}

Json asDecodedMap(const Json &value)
{
    return market::asMap(market::decodeJsonValue(value));
}

QString firstNonEmptyText(std::initializer_list<QString> candidates)
{
    for (const QString &candidate : candidates) {
        const QString trimmed = candidate.trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return {};
}

} // namespace tvr::feed
