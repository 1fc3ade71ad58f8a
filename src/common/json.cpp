#include "common/json.h"

namespace tvr {

QString jsonText(const Json &value, bool containers)
{
    switch (value.type()) {
    case Json::value_t::string:
        return toQString(value.get_ref<const std::string &>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return toQString(value.dump());
    case Json::value_t::object:
    case Json::value_t::array:
        return containers ? toQString(value.dump()) : QString();
    default:
        return {};
    }
}

std::optional<Json> parseJson(std::string_view text)
{
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

std::optional<Json> parseJson(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return parseJson(std::string_view(utf8.constData(), size_t(utf8.size())));
}

} // namespace tvr
