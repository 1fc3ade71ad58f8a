/*
 * Reads loosely typed JSON values into flags, integers, times, texts and lists, falling back to a
 * default or an empty result. Scalars are mostly turned into text by jsonText and then matched or
 * parsed. Integers in text form and all times go through parseInteger, so both follow the same
 * rule for what counts as a number. The list readers skip unusable elements and keep the rest in
 * order.
 */
#include "domain/models/chat_json_readers.h"

#include "common/json_readers.h"

#include <limits>

namespace tvr::chat {

namespace {

// "12abc", "1.5" and "" fail instead of reading as 0, which is a valid id.
std::optional<qint64> parseInteger(const QString &text)
{
    if (!json::isDecimalInteger(text))
        return std::nullopt;
    return json::asInt(Json(toStdString(text)));
}

} // namespace

bool asFlag(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return json::asBool(value, false);
    // Not trimmed, unlike in asBool: " true" is false here but true there.
    const QString text = jsonText(value).toLower();
    return text == u"1" || text == u"true" || text == u"yes";
}

bool asBool(const Json &value, bool fallback)
{
    if (value.is_null())
        return fallback;
    if (value.is_boolean() || value.is_number())
        return json::asBool(value, fallback);
    const QString text = jsonText(value).trimmed().toLower();
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    return fallback;
}

std::optional<qint64> asOptionalInt(const Json &value)
{
    if (value.is_number())
        return json::asInt(value);
    if (value.is_string())
        return parseInteger(jsonText(value).trimmed());
    return std::nullopt;
}

qint64 asInt(const Json &value, qint64 failure)
{
    return asOptionalInt(value).value_or(failure);
}

std::optional<QDateTime> asDateTime(const Json &value)
{
    const QString text = jsonText(value).trimmed();
    const std::optional<qint64> number = parseInteger(text);
    // A saturated value is beyond 64 bits: no time, not the end of time.
    if (!number || *number <= 0 || *number == std::numeric_limits<qint64>::max())
        return std::nullopt;
    qint64 msecs = *number;
    // The length of the text picks the unit, not its value: "1700000000" has ten characters and
    // becomes 1700000000000, while "1700000000000" is used as it is.
    if (text.size() == 10)
        msecs *= 1000; // ten digits are at most 9,999,999,999: no overflow
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(msecs);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QString> asNullableString(const Json &value)
{
    const QString text = jsonText(value);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QStringList asStringList(const Json &value)
{
    QStringList out;
    if (value.is_array()) {
        for (const Json &element : value) {
            const QString text = jsonText(element).trimmed();
            if (!text.isEmpty())
                out.append(text);
        }
        return out;
    }
    // Only a string may stand alone; a bare number or bool gives an empty list, although array
    // elements are not checked for their type.
    if (value.is_string()) {
        const QString text = jsonText(value).trimmed();
        if (!text.isEmpty())
            out.append(text);
    }
    return out;
}

std::vector<Json> objectElements(const Json &value)
{
    std::vector<Json> out;
    if (value.is_object()) {
        // Elements are copied, so the result does not depend on the lifetime of the source value.
        out.push_back(value);
    } else if (value.is_array()) {
        for (const Json &element : value) {
            if (element.is_object())
                out.push_back(element);
        }
    }
    return out;
}

} // namespace tvr::chat
