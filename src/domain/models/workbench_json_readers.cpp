/*
 * Lenient converters that turn one JSON value of any kind into text, a number, a bool, a map or
 * tags, giving an empty or zero result where nothing usable is found. asTags and
 * asExpectedTimeText build on asString and add trimming and their own rules for empty values.
 */
#include "domain/models/workbench_json_readers.h"

#include "common/json_readers.h"

#include <cmath>
#include <limits>

namespace tvr::workbench {

QString asString(const Json &value)
{
    if (value.is_null())
        return {};
    return jsonText(value, true);
}

int asInt(const Json &value)
{
    if (value.is_number_integer()) {
        const auto wide = value.get<long long>();
        return int(std::clamp<long long>(wide, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    if (value.is_number_unsigned())
        return int(std::min<unsigned long long>(value.get<unsigned long long>(), std::numeric_limits<int>::max()));
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // NaN and infinity have no int value, so they are sorted out before the cast.
        if (!std::isfinite(number))
            return 0;
        // Clamping as a double keeps the cast in range: -2.7 gives -2 and 1e12 gives 2147483647.
        return int(std::clamp<double>(std::trunc(number), std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()));
    }
    if (value.is_null())
        return 0;
    bool ok = false;
    // Text is stricter than a number: "3.5" or text beyond the int range fails to parse and gives
    // 0, whereas the number 3.5 gives 3.
    const int parsed = jsonText(value).trimmed().toInt(&ok);
    return ok ? parsed : 0;
}

bool asBool(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    if (value.is_null())
        return false;
    const QString text = jsonText(value, true).toLower();
    return text == QLatin1String("true") || text == QLatin1String("1");
}

Json asMap(const Json &value)
{
    return value.is_object() ? value : Json::object();
}

// Fills in whichever half of a tag is missing from the other. The list ["A", {"key": "k"}, null]
// gives {A, A} and {k, k}.
QList<WorkbenchOutputTag> asTags(const Json &value)
{
    QList<WorkbenchOutputTag> tags;
    if (value.is_array()) {
        for (const Json &element : value) {
            WorkbenchOutputTag tag;
            if (element.is_object()) {
                tag.key = asString(json::valueAt(element, "key"));
                tag.label = asString(json::valueAt(element, "label")).trimmed();
            } else if (!element.is_null()) {
                tag.key = tag.label = asString(element).trimmed();
            }
            // Null elements also end here, since they leave both halves empty. The check must
            // precede the two fills below, which assume that one half has text.
            if (tag.key.isEmpty() && tag.label.isEmpty())
                continue;
            if (tag.key.isEmpty())
                tag.key = tag.label;
            if (tag.label.isEmpty())
                tag.label = tag.key;
            tags.append(tag);
        }
        return tags;
    }
    const QString text = asString(value).trimmed();
    if (!text.isEmpty())
        tags.append(WorkbenchOutputTag{text, text});
    return tags;
}

QString asExpectedTimeText(const Json &value)
{
    if (value.is_null())
        return {};
    const QString text = asString(value).trimmed();
    // The comparison follows the trimming, so " 0 " counts as no time too.
    return text == QLatin1String("0") ? QString() : text;
}

} // namespace tvr::workbench
