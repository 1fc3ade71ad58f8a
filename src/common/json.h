#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace tvr {

// Ordered JSON keeps key order and number spelling, which signing and the
// answer stream need byte for byte.
using Json = nlohmann::ordered_json;

inline QString toQString(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

inline std::string toStdString(const QString &s)
{
    return s.toUtf8().toStdString();
}

// The text form of a JSON value: strings as they are, numbers and booleans as
// written, null and containers as empty text unless `containers` asks for their dump.
QString jsonText(const Json &value, bool containers = false);

// The deepest nesting of arrays and objects that parseJson accepts. Reading
// and copying a document recurses once per level, so a hostile reply nested
// tens of thousands of levels deep would overflow the stack.
inline constexpr int kMaxJsonDepth = 512;

// Parses text as JSON; nullopt when it is not valid JSON or nests deeper than
// kMaxJsonDepth. Every JSON the client reads from outside goes through here.
std::optional<Json> parseJson(std::string_view text);
std::optional<Json> parseJson(const QString &text);

} // namespace tvr
