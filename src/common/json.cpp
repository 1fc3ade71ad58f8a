#include "common/json.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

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

namespace {

// Follows the strings of a JSON text one character at a time, so a pass over
// the text can tell what lies inside a string (its quotes included).
class StringTracker
{
public:
    bool inString(char c)
    {
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = false;
            return true;
        }
        m_inString = c == '"';
        return m_inString;
    }

private:
    bool m_inString = false;
    bool m_escaped = false;
};

// One pass over the text, brackets inside strings ignored; far cheaper than the
// parse itself, and it refuses before any of the document is built.
bool nestsTooDeep(std::string_view text)
{
    int depth = 0;
    StringTracker strings;
    for (const char c : text) {
        if (strings.inString(c))
            continue;
        switch (c) {
        case '[':
        case '{':
            if (++depth > kMaxJsonDepth)
                return true;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

// nlohmann's error id for a number whose value lies beyond the range of a double.
constexpr int kNumberOverflow = 406;

bool startsNumber(char c)
{
    return c == '-' || (c >= '0' && c <= '9');
}

bool continuesNumber(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// Whether the number token overflows a double as nlohmann reads it: strtod
// with the locale's decimal point in place of ".".
bool overflowsDouble(std::string_view token)
{
    std::string buffer(token);
    const char point = *std::localeconv()->decimal_point;
    std::replace(buffer.begin(), buffer.end(), '.', point);
    return !std::isfinite(std::strtod(buffer.c_str(), nullptr));
}

// The text with every number token outside strings that overflows a double
// replaced by null; other tokens, strings included, are copied unchanged.
std::string withOverflowingNumbersAsNull(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    StringTracker strings;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (strings.inString(c) || !startsNumber(c)) {
            result += c;
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() && continuesNumber(text[end]))
            ++end;
        const std::string_view token = text.substr(i, end - i);
        if (overflowsDouble(token))
            result += "null";
        else
            result += token;
        i = end;
    }
    return result;
}

} // namespace

std::optional<Json> parseJson(std::string_view text)
{
    if (nestsTooDeep(text))
        return std::nullopt;
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::out_of_range &error) {
        if (error.id != kNumberOverflow)
            return std::nullopt;
    } catch (const Json::exception &) {
        return std::nullopt;
    }
    // A number beyond the range of a double reads as absent, like a value the
    // reply left out, and the rest of the document stays; rare, so the text is
    // scanned again only here.
    const std::string patched = withOverflowingNumbersAsNull(text);
    Json parsed = Json::parse(patched, nullptr, false);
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
