/*
 * Reads loosely typed JSON values as texts, maps, lists, integers and booleans, giving a default
 * where the type does not fit. The overloads that take a key look the value up and pass it to the
 * single-value form, so both follow the same rules. Numbers and booleans are tried by JSON type
 * first, and only then through their trimmed text.
 */
#include "domain/models/special_card_json_readers.h"

#include "common/json_readers.h"

#include <cmath>
#include <limits>

namespace tvr::special_card {

namespace {

// The limits are tested before the cast because casting a double outside the range of qint64 is
// undefined. NaN goes first, since it fails both comparisons.
qint64 truncated(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lo = double(std::numeric_limits<qint64>::min());
    constexpr double hi = double(std::numeric_limits<qint64>::max());
    if (value <= lo)
        return std::numeric_limits<qint64>::min();
    // The largest qint64 rounds up to 2^63 as a double, which no longer fits, so equality must
    // clamp too.
    if (value >= hi)
        return std::numeric_limits<qint64>::max();
    return qint64(std::trunc(value));
}

} // namespace

QString stringValue(const Json &value)
{
    return jsonText(value).trimmed();
}

QString stringValue(const Json &map, const char *key)
{
    return stringValue(json::valueAt(map, key));
}

QString firstString(const Json &map, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        QString text = stringValue(map, key);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

Json mapValue(const Json &value)
{
    return value.is_object() ? value : Json::object();
}

Json mapValue(const Json &map, const char *key)
{
    return mapValue(json::valueAt(map, key));
}

Json listValue(const Json &value)
{
    return value.is_array() ? value : Json::array();
}

Json listValue(const Json &map, const char *key)
{
    return listValue(json::valueAt(map, key));
}

qint64 intValue(const Json &value, qint64 fallback)
{
    // An unsigned number above the signed maximum is clamped. A plain conversion would turn
    // 18446744073709551615 into -1.
    if (value.is_number_integer())
        return value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max())
            ? std::numeric_limits<qint64>::max()
            : value.get<qint64>();
    if (value.is_number_float())
        return truncated(value.get<double>());
    bool ok = false;
    const qint64 parsed = stringValue(value).toLongLong(&ok);
    // Null has an empty text, which does not parse, so it gives the fallback.
    return ok ? parsed : fallback;
}

bool boolValue(const Json &value, bool fallback)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    const QString text = stringValue(value).toLower();
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    return fallback;
}

std::optional<bool> nullableBoolValue(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_boolean() || value.is_number())
        return boolValue(value);
    // The texts are compared again here because boolValue has to answer true or false and could
    // not report an unreadable text.
    const QString text = stringValue(value).toLower();
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    return std::nullopt;
}

bool hasKey(const Json &map, const char *key)
{
    return map.is_object() && map.contains(key);
}

} // namespace tvr::special_card
