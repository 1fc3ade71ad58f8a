#include "domain/models/market_json_reader.h"

namespace tvr::market {

const Json *firstPresent(const Json &map, std::initializer_list<const char *> aliases)
{
    if (!map.is_object())
        return nullptr;
    for (const char *key : aliases) {
        const auto it = map.find(key);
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

double seriesNumber(const Json *value)
{
    if (!value || value->is_null())
        return 0;
    if (value->is_number())
        return value->get<double>();
    QString text = jsonText(*value, true);
    text.remove(QLatin1Char(','));
    bool ok = false;
    const double parsed = text.trimmed().toDouble(&ok);
    return ok ? parsed : 0;
}

double seriesNumber(const Json &map, std::initializer_list<const char *> aliases)
{
    return seriesNumber(firstPresent(map, aliases));
}

double snapshotNumber(const QString &text)
{
    QString cleaned = text;
    cleaned.remove(QLatin1Char('%'));
    cleaned.remove(QLatin1Char(','));
    bool ok = false;
    const double parsed = cleaned.trimmed().toDouble(&ok);
    return ok ? parsed : 0;
}

Json decodeJsonValue(const Json &value)
{
    if (!value.is_string())
        return value;
    const QString trimmed = toQString(value.get_ref<const std::string &>()).trimmed();
    if (trimmed.isEmpty())
        return value;
    if (auto decoded = parseJson(trimmed))
        return *decoded;
    return value;
}

Json asMap(const Json &value)
{
    return value.is_object() ? value : Json::object();
}

} // namespace tvr::market
