/*
 * Finds a field under one of several names and converts it without ever reporting an error: what
 * is missing or unusable comes back as nullptr, an empty text, nullopt or 0. The overloads that
 * take a map look the field up with firstPresent() and pass it to the overload for a single value.
 * The number readers share finiteNumber(), which keeps NaN and the infinities out.
 */
#include "domain/models/market_json_reader.h"

#include <cmath>
#include <cstdlib>

namespace tvr::market {

const Json *firstPresent(const Json &map, std::initializer_list<const char *> aliases)
{
    if (!map.is_object())
        return nullptr;
    // The order of the aliases decides, and a null stops the search: with {"a", "b"}, {"a": null,
    // "b": 5} gives the null.
    for (const char *key : aliases) {
        const auto it = map.find(key);
        // Points into `map`, so it is valid only as long as the map lives unchanged.
        if (it != map.end())
            return &*it;
    }
    return nullptr;
}

const Json *elementAt(const Json &list, size_t index)
{
    return list.is_array() && index < list.size() ? &list[index] : nullptr;
}

QString textValue(const Json *value)
{
    if (!value || value->is_null())
        return {};
    return jsonText(*value, true).trimmed();
}

QString textValue(const Json &map, std::initializer_list<const char *> aliases)
{
    return textValue(firstPresent(map, aliases));
}

bool isNonFiniteNumberText(const QString &text)
{
    QString word = text.trimmed().toLower();
    if (word.startsWith(QLatin1Char('+')) || word.startsWith(QLatin1Char('-')))
        word.remove(0, 1);
    if (word == QLatin1String("nan") || word == QLatin1String("inf") || word == QLatin1String("infinity"))
        return true;
    // Also what overflows a double ("1e999"), which toDouble only reports as a failure.
    QString digits = text.trimmed();
    digits.remove(QLatin1Char(','));
    const QByteArray latin = digits.toLatin1();
    if (latin.isEmpty())
        return false;
    char *end = nullptr;
    const double parsed = std::strtod(latin.constData(), &end);
    // The whole text must be used up: "1e999" is read to its end as infinity and gives true,
    // "12abc" stops after "12" and gives false.
    return end == latin.constData() + latin.size() && !std::isfinite(parsed);
}

std::optional<double> finiteNumber(const QString &text, QStringView strip)
{
    QString cleaned = text;
    for (const QChar c : strip)
        cleaned.remove(c);
    bool ok = false;
    const double parsed = cleaned.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

std::optional<double> finiteNumber(const Json *value, QStringView strip)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_number()) {
        const double number = value->get<double>();
        return std::isfinite(number) ? std::optional(number) : std::nullopt;
    }
    return finiteNumber(jsonText(*value, true), strip);
}

QString numericText(const Json *value)
{
    // Tested as a number first, so the result does not depend on how jsonText writes such a value.
    if (value && value->is_number_float() && !std::isfinite(value->get<double>()))
        return {};
    const QString text = textValue(value);
    return isNonFiniteNumberText(text) ? QString() : text;
}

QString numericText(const Json &map, std::initializer_list<const char *> aliases)
{
    return numericText(firstPresent(map, aliases));
}

double seriesNumber(const Json *value)
{
    return finiteNumber(value).value_or(0);
}

double seriesNumber(const Json &map, std::initializer_list<const char *> aliases)
{
    return seriesNumber(firstPresent(map, aliases));
}

double snapshotNumber(const QString &text)
{
    // "1,234.5%" gives 1234.5; finiteNumber's default strip would leave the '%' and fail.
    return finiteNumber(text, u"%,").value_or(0);
}

Json decodeJsonValue(Json value)
{
    if (!value.is_string())
        return value;
    const QString trimmed = toQString(value.get_ref<const std::string &>()).trimmed();
    if (trimmed.isEmpty())
        return value;
    // Any JSON is accepted, so the text "12" becomes a number; callers that need an object can
    // pass the result to asMap().
    if (auto decoded = parseJson(trimmed))
        return std::move(*decoded);
    return value;
}

Json asMap(Json value)
{
    return value.is_object() ? std::move(value) : Json::object();
}

} // namespace tvr::market
