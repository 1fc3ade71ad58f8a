/*
 * Reads news flash items from loosely shaped JSON and picks the texts to show for them. Fields are
 * looked up through lists of aliases, and time and flags may sit either in the item or in its
 * "extras" map. The value readers in the telegraph namespace turn numbers, text and booleans into
 * dates and flags. The title methods work on the stored fields and trim only what they return.
 */
#include "domain/models/financial_telegraph_item.h"

#include "common/iso_date_time.h"
#include "domain/models/market_json_reader.h"

#include <cstdlib>

namespace tvr {

namespace {

const QString kDefaultTitle = QStringLiteral("财经电报");

// The first alias whose value is present and not null.
const Json *firstTelegraphField(const Json &map, std::initializer_list<const char *> aliases)
{
    // The pointer returned from here points into `map`, so it is valid only while that map lives
    // unchanged.
    if (!map.is_object())
        return nullptr;
    for (const char *key : aliases) {
        const auto it = map.find(key);
        if (it != map.end() && !it->is_null())
            return &*it;
    }
    return nullptr;
}

// Only null or absent values pass to the next alias; an empty string is present and ends the
// search.
QString telegraphText(const Json &map, std::initializer_list<const char *> aliases)
{
    return market::textValue(firstTelegraphField(map, aliases));
}

bool boolAt(const Json &map, const char *key)
{
    const Json *value = firstTelegraphField(map, {key});
    return value && telegraph::readBool(*value);
}

} // namespace

namespace telegraph {

std::optional<QDateTime> readDateTime(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    const QString raw = jsonText(value).trimmed();
    if (raw.isEmpty())
        return std::nullopt;
    // Integers are tried first, so digits that fit 64 bits never reach the ISO parser.
    bool isInteger = false;
    const qint64 number = raw.toLongLong(&isInteger);
    if (isInteger) {
        // 1700000000 is below the limit and becomes 1700000000000 ms, while 1700000000000 is kept
        // as it is. The absolute value lets negative times, before 1970, follow the same rule.
        const qint64 millis = std::llabs(number) < 100'000'000'000LL ? number * 1000 : number;
        return QDateTime::fromMSecsSinceEpoch(millis).toLocalTime();
    }
    const QDateTime parsed = parseIsoDateTime(raw);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.toLocalTime();
}

bool readBool(const Json &value)
{
    if (value.is_null())
        return false;
    if (value.is_boolean())
        return value.get<bool>();
    // Numbers are settled before the text comparison: the number 2 is true, but the text "2" is
    // false.
    if (value.is_number())
        return value.get<double>() != 0;
    const QString word = jsonText(value, true).trimmed().toLower();
    return word == u"1" || word == u"true" || word == u"yes";
}

std::optional<bool> readNullableBool(const Json *value)
{
    if (!value || value->is_null())
        return std::nullopt;
    return readBool(*value);
}

bool isSuccessValue(const Json &value)
{
    if (value.is_null())
        return false;
    // Compared as text, so unlike in readBool a number other than 1 or 200 is no success.
    const QString word = jsonText(value, true).trimmed().toLower();
    return word == u"1" || word == u"200" || word == u"true" || word == u"success";
}

} // namespace telegraph

FinancialTelegraphItem FinancialTelegraphItem::fromJson(const Json &map)
{
    FinancialTelegraphItem item;
    // The const operator[] needs an existing key, so contains() is checked first. The map is held
    // in a local because `time` below may point into it.
    const Json extras = market::asMap(map.is_object() && map.contains("extras") ? map["extras"] : Json());
    item.id = telegraphText(map, {"id", "go_index", "article_id"});
    item.title = telegraphText(map, {"d_title", "display_title", "headline"});
    // Summary and content share "desc" and "content" in opposite order, so an item with only one
    // of these fills both fields.
    item.summary = telegraphText(map, {"desc", "summary", "text", "content"});
    item.content = telegraphText(map, {"content", "full", "detail", "desc"});
    // The order is "time" in extras, "time" in the item, then "source_time" in the same two
    // places. The first value present decides: if it can't be read, the item has no time and later
    // keys are not tried.
    const Json *time = firstTelegraphField(extras, {"time"});
    if (!time)
        time = firstTelegraphField(map, {"time"});
    if (!time)
        time = firstTelegraphField(extras, {"source_time"});
    if (!time)
        time = firstTelegraphField(map, {"source_time"});
    if (time)
        item.time = telegraph::readDateTime(*time);
    // Any true flag is enough; a false in extras does not cancel a true in the item.
    item.important = boolAt(extras, "important") || boolAt(map, "important") || boolAt(map, "is_bold");
    item.fresh = boolAt(extras, "fresh") || boolAt(extras, "is_new") || boolAt(map, "fresh") || boolAt(map, "is_new");
    return item;
}

QString FinancialTelegraphItem::displayTitle() const
{
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() ? kDefaultTitle : trimmed;
}

QString FinancialTelegraphItem::collapsedTitle() const
{
    for (const QString &candidate : {title, summary, content}) {
        const QString trimmed = candidate.trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return kDefaultTitle;
}

QString FinancialTelegraphItem::hoverDescription() const
{
    const QString trimmed = summary.trimmed();
    return trimmed.isEmpty() ? content.trimmed() : trimmed;
}

} // namespace tvr
