/*
 * Reads fields of loosely typed JSON as text, booleans and integers, falling back to a default
 * instead of failing. Lookups go through valueAt(), which answers a missing key with a shared
 * null, so the converters need to handle only null and not absence as well. Text comes from
 * jsonText(), and asInt() clamps reals and digit strings to the 64-bit range through the two
 * saturating helpers.
 */
#include "common/json_readers.h"

#include <cmath>
#include <limits>

namespace tvr::json {

namespace {

constexpr qint64 kMaxReadInt = std::numeric_limits<qint64>::max();
constexpr qint64 kMinReadInt = std::numeric_limits<qint64>::min();

// Static, so the reference that valueAt() and firstPresent() return stays valid after the call.
const Json &nullValue()
{
    static const Json null;
    return null;
}

qint64 saturatedFromReal(double value)
{
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    // 2^63 is exact as a double; anything at or beyond it does not fit.
    if (truncated >= 9223372036854775808.0)
        return kMaxReadInt;
    // Strictly less, because -2^63 itself fits. Infinities are caught by these two checks as well.
    if (truncated < -9223372036854775808.0)
        return kMinReadInt;
    return qint64(truncated);
}

qint64 saturatedFromText(const QString &raw)
{
    const QString text = raw.trimmed();
    // Past this check the text has at least one digit, so text[0] exists and the loop meets digits
    // only.
    if (!isDecimalInteger(text))
        return 0;
    qsizetype i = 0;
    const bool negative = text[0] == u'-';
    if (text[0] == u'+' || text[0] == u'-')
        ++i;
    // Accumulated as a negative number so the minimum fits; saturates on overflow.
    qint64 acc = 0;
    for (; i < text.size(); ++i) {
        const int digit = text[i].unicode() - u'0';
        // Tests whether acc * 10 - digit would fall below the minimum, without computing it. With
        // acc at -922337203685477580, a digit 8 gives a limit of -922337203685477580 and passes,
        // landing exactly on the minimum; a digit 9 gives -922337203685477579 and saturates.
        if (acc < (kMinReadInt + digit) / 10)
            return negative ? kMinReadInt : kMaxReadInt;
        acc = acc * 10 - digit;
    }
    if (negative)
        return acc;
    // The minimum has no positive counterpart, so unsigned text "9223372036854775808" gives the
    // maximum instead of an overflowing negation.
    return acc == kMinReadInt ? kMaxReadInt : -acc;
}

} // namespace

// The reference points into `map`, so it must not outlive it.
const Json &valueAt(const Json &map, const char *key)
{
    if (!map.is_object())
        return nullValue();
    const auto it = map.find(key);
    return it == map.end() ? nullValue() : *it;
}

// An empty string counts as present here, unlike in firstText(): for {"a": "", "b": "x"} and keys
// a, b this gives "" and firstText() gives "x".
const Json &firstPresent(const Json &map, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const Json &value = valueAt(map, key);
        if (!value.is_null())
            return value;
    }
    return nullValue();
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
    // Tested first because is_number_integer() is also true for unsigned values, and reading one
    // above the signed maximum as qint64 would turn it negative.
    if (value.is_number_unsigned()) {
        const quint64 v = value.get<quint64>();
        return v > quint64(kMaxReadInt) ? kMaxReadInt : qint64(v);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float())
        return saturatedFromReal(value.get<double>());
    if (value.is_string())
        return saturatedFromText(jsonText(value));
    return 0;
}

// Length is not limited: a thirty-digit text passes, and asInt() then saturates it.
bool isDecimalInteger(const QString &text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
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

QString firstText(const Json &map, std::initializer_list<const char *> keys, const QString &fallback)
{
    for (const char *key : keys) {
        const QString text = jsonText(valueAt(map, key)).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return fallback.trimmed();
}

} // namespace tvr::json
