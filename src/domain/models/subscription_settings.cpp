/*
 * Reads a subscription catalogue from JSON into plain structs, and answers lookups and updates on
 * the result. SubscriptionSettings::fromJson goes through the tabs, then the sections with their
 * items, and after that checks what holds between them: unique keys and ids, and tabs that name
 * existing sections. The helpers in the unnamed namespace each check one kind of value and throw
 * through fail(), so a broken rule ends the read before any settings are returned. Updates work on
 * a finished catalogue and build a new one beside it.
 */
#include "domain/models/subscription_settings.h"

#include "common/json_readers.h"

#include <QHash>

namespace tvr {

std::optional<bool> subscriptionFlag(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // Numbers are compared as doubles, so 1.0 counts like 1, while 2 or 0.5 gives nothing.
    if (value.is_number()) {
        const double number = value.get<double>();
        if (number == 1)
            return true;
        if (number == 0)
            return false;
        return std::nullopt;
    }
    // The text is not trimmed: "TRUE" is taken, " true" is not.
    if (value.is_string()) {
        const QString text = toQString(value.get<std::string>());
        if (text.toLower() == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text.toLower() == QLatin1String("false") || text == QLatin1String("0"))
            return false;
    }
    return std::nullopt;
}

namespace {

// Being noreturn, it lets the checks below go straight on: requiredBool dereferences its optional
// right after the call.
[[noreturn]] void fail(const QString &message)
{
    throw SubscriptionSettingsFormatError(message);
}

// Null gives the empty text; anything else its text form, trimmed.
QString plainText(const Json &value)
{
    if (value.is_null())
        return {};
    return jsonText(value, true).trimmed();
}

// plainText trims and turns null into the empty text, so null and a text of blanks fail here just
// as "" does.
QString requiredString(const Json &value, const QString &label)
{
    const QString text = plainText(value);
    if (text.isEmpty())
        fail(label + QStringLiteral(" 不能为空"));
    return text;
}


bool requiredBool(const Json &value, const QString &label)
{
    const std::optional<bool> flag = subscriptionFlag(value);
    if (!flag)
        fail(label + QStringLiteral(" 必须是布尔值"));
    return *flag;
}

// Takes a whole number as an integer (12), a float without a fraction (12.0) or text ("12"). Null
// and text that is no whole number give the fallback, while a negative number fails the read.
int nonNegativeInt(const Json &value, int fallback)
{
    std::optional<long long> number;
    if (value.is_number_integer()) {
        number = value.get<long long>();
    } else if (value.is_number_float() && value.get<double>() == double(static_cast<long long>(value.get<double>()))) {
        number = static_cast<long long>(value.get<double>());
    } else if (!value.is_null()) {
        bool ok = false;
        const long long parsed = plainText(value).toLongLong(&ok);
        if (ok)
            number = parsed;
    }
    // The fallback is returned as given, without the checks below; fromJson passes the number of
    // items read.
    if (!number)
        return fallback;
    if (*number < 0)
        fail(QStringLiteral("订阅项数量不能为负数"));
    // The limit is applied as long long, before the narrowing: 3000000000 becomes 2147483647 and
    // does not wrap.
    return int(std::min<long long>(*number, std::numeric_limits<int>::max()));
}

// The pointers lead into `value`, which must outlive the list and stay unchanged. An empty array
// passes; where entries are required the caller has to check that itself.
QList<const Json *> requiredMapList(const Json &value, const QString &label)
{
    if (!value.is_array())
        fail(label + QStringLiteral(" 必须是数组"));
    QList<const Json *> out;
    for (const Json &element : value) {
        if (!element.is_object())
            fail(label + QStringLiteral(" 包含非对象元素"));
        out.append(&element);
    }
    return out;
}

// An empty array is accepted, so a tab may name no sections; a blank entry fails.
QStringList requiredStringList(const Json &value)
{
    if (!value.is_array())
        fail(QStringLiteral("tabs.sectionKeys 必须是数组"));
    QStringList out;
    for (const Json &element : value)
        out.append(requiredString(element, QStringLiteral("tabs.sectionKeys")));
    return out;
}

// Reports the first value that repeats an earlier one, in list order. The comparison is exact, so
// keys that differ in case are distinct.
void ensureUnique(const QString &label, const QStringList &values)
{
    QSet<QString> seen;
    for (const QString &value : values) {
        if (seen.contains(value))
            fail(label + QStringLiteral(" 存在重复值: ") + value);
        seen.insert(value);
    }
}

SubscriptionSettingItem readItem(const Json &map)
{
    SubscriptionSettingItem item;
    // Must be read before `enabled`, which falls back on it. The order of these reads also decides
    // which field the message names when several are bad.
    item.defaultEnabled = requiredBool(json::valueAt(map, "defaultEnabled"), QStringLiteral("sections.items.defaultEnabled"));
    item.id = requiredString(json::valueAt(map, "id"), QStringLiteral("sections.items.id"));
    item.rawName = requiredString(json::valueAt(map, "rawName"), QStringLiteral("sections.items.rawName"));
    item.displayName = requiredString(json::valueAt(map, "displayName"), QStringLiteral("sections.items.displayName"));
    // Description and priority are optional: null leaves them empty and does not fail.
    item.description = plainText(json::valueAt(map, "description"));
    item.priority = plainText(json::valueAt(map, "priority"));
    // An absent key takes the default; a present one must be a boolean, null included.
    item.enabled = map.contains("enabled")
        ? requiredBool(map.at("enabled"), QStringLiteral("sections.items.enabled"))
        : item.defaultEnabled;
    item.contentSubtype = requiredString(json::valueAt(map, "contentSubtype"), QStringLiteral("sections.items.contentSubtype"));
    return item;
}

} // namespace

bool SubscriptionSection::allEnabled() const
{
    // std::all_of is true for an empty range, so without this a section with no items would count
    // as on.
    if (items.isEmpty())
        return false;
    return std::all_of(items.begin(), items.end(), [](const SubscriptionSettingItem &i) { return i.enabled; });
}

// The keys written are snake case, unlike the camel-case ones readItem looks up, so an update does
// not read back as an item.
Json SubscriptionSettingUpdate::toJson() const
{
    Json out = Json::object();
    out["item_id"] = toStdString(itemId);
    out["is_enabled"] = isEnabled;
    return out;
}

// The per-field reads come first and the checks across tabs and sections after them, since a tab
// may refer to any section in the list.
SubscriptionSettings SubscriptionSettings::fromJson(const Json &data)
{
    // Static, so that `root` can refer to it without a copy; any value but an object is read as an
    // empty object.
    static const Json empty = Json::object();
    const Json &root = data.is_object() ? data : empty;
    SubscriptionSettings settings;

    for (const Json *tabJson : requiredMapList(json::valueAt(root, "tabs"), QStringLiteral("tabs"))) {
        SubscriptionTab tab;
        // Only checked: the tab struct has no id, so the value is dropped once it is known not to
        // be blank.
        requiredString(json::valueAt(*tabJson, "id"), QStringLiteral("tabs.id"));
        tab.key = requiredString(json::valueAt(*tabJson, "key"), QStringLiteral("tabs.key"));
        tab.label = requiredString(json::valueAt(*tabJson, "label"), QStringLiteral("tabs.label"));
        tab.sectionKeys = requiredStringList(json::valueAt(*tabJson, "sectionKeys"));
        settings.tabs.append(tab);
    }

    for (const Json *sectionJson : requiredMapList(json::valueAt(root, "sections"), QStringLiteral("sections"))) {
        SubscriptionSection section;
        // Items are read before the section's own fields, so a bad item is reported ahead of a bad
        // section id.
        for (const Json *itemJson : requiredMapList(json::valueAt(*sectionJson, "items"), QStringLiteral("sections.items")))
            section.items.append(readItem(*itemJson));
        section.id = requiredString(json::valueAt(*sectionJson, "id"), QStringLiteral("sections.id"));
        section.key = requiredString(json::valueAt(*sectionJson, "key"), QStringLiteral("sections.key"));
        section.tabLabel = requiredString(json::valueAt(*sectionJson, "tabLabel"), QStringLiteral("sections.tabLabel"));
        section.title = requiredString(json::valueAt(*sectionJson, "title"), QStringLiteral("sections.title"));
        section.description = plainText(json::valueAt(*sectionJson, "description"));
        // A count that is given is kept even where it differs from the number of items; only a
        // missing number is filled from the list.
        section.count = nonNegativeInt(json::valueAt(*sectionJson, "count"), int(section.items.size()));
        settings.sections.append(section);
    }

    // requiredMapList lets empty arrays through, so emptiness is refused here.
    if (settings.tabs.isEmpty())
        fail(QStringLiteral("订阅页签不能为空"));
    if (settings.sections.isEmpty())
        fail(QStringLiteral("订阅分组不能为空"));

    QStringList tabKeys;
    for (const SubscriptionTab &tab : settings.tabs)
        tabKeys.append(tab.key);
    ensureUnique(QStringLiteral("tabs.key"), tabKeys);
    // Item ids are gathered over all sections, so one id in two sections fails too. findItem and
    // findSection stop at the first match and rely on this uniqueness.
    QStringList sectionKeys;
    QStringList itemIds;
    for (const SubscriptionSection &section : settings.sections) {
        sectionKeys.append(section.key);
        for (const SubscriptionSettingItem &item : section.items)
            itemIds.append(item.id);
    }
    ensureUnique(QStringLiteral("sections.key"), sectionKeys);
    ensureUnique(QStringLiteral("sections.items.id"), itemIds);

    // Each tab's unknown keys are collected before failing, so the message lists them together:
    // keys a, x, y with only section a known give "x,y". A section that no tab names is accepted.
    const QSet<QString> known(sectionKeys.begin(), sectionKeys.end());
    for (const SubscriptionTab &tab : settings.tabs) {
        QStringList missing;
        for (const QString &key : tab.sectionKeys) {
            if (!known.contains(key))
                missing.append(key);
        }
        if (!missing.isEmpty())
            fail(QStringLiteral("页签 ") + tab.key + QStringLiteral(" 引用了不存在的分组: ") + missing.join(u','));
    }

    // The camel-case key wins here (the push-flag reply prefers the other one).
    const Json &flag = root.contains("pushEnabled") ? root.at("pushEnabled") : json::valueAt(root, "push_enabled");
    // Null means off; any other value that is not a flag fails the read.
    settings.pushEnabled = flag.is_null() ? false : requiredBool(flag, QStringLiteral("pushEnabled"));
    return settings;
}

// Gives a copy, so changing the result leaves the settings as they are.
std::optional<SubscriptionSettingItem> SubscriptionSettings::findItem(const QString &itemId) const
{
    for (const SubscriptionSection &section : sections) {
        for (const SubscriptionSettingItem &item : section.items) {
            if (item.id == itemId)
                return item;
        }
    }
    return std::nullopt;
}

// The pointer leads into `sections` and is good only while these settings live and that list is
// not changed; null when no key matches.
const SubscriptionSection *SubscriptionSettings::findSection(const QString &key) const
{
    for (const SubscriptionSection &section : sections) {
        if (section.key == key)
            return &section;
    }
    return nullptr;
}

// Rebuilds the sections in their order and notes which ids were met. An empty id set gives an
// equal copy.
SubscriptionSettings SubscriptionSettings::withItemsEnabled(const QSet<QString> &itemIds, bool enabled) const
{
    QSet<QString> found;
    QList<SubscriptionSection> rebuilt;
    rebuilt.reserve(sections.size());
    for (const SubscriptionSection &section : sections) {
        QList<SubscriptionSettingItem> items;
        items.reserve(section.items.size());
        for (const SubscriptionSettingItem &item : section.items) {
            if (itemIds.contains(item.id)) {
                items.append(item.copyWith(enabled));
                found.insert(item.id);
            } else {
                items.append(item);
            }
        }
        // copyWith replaces the items alone, so the section keeps its count.
        rebuilt.append(section.copyWith(std::move(items)));
    }
    // `found` holds only ids taken from `itemIds`, so equal sizes mean that each one matched. With
    // {a, z} and no item z, the exception carries {z} and the rebuilt list is discarded.
    if (found.size() != itemIds.size())
        throw SubscriptionItemsMissingError(itemIds - found);
    SubscriptionSettings copy;
    copy.pushEnabled = pushEnabled;
    copy.tabs = tabs;
    copy.sections = std::move(rebuilt);
    return copy;
}

QList<SubscriptionSection> SubscriptionSettings::visibleSectionsForTab(const SubscriptionTab &tab) const
{
    // The keys serve as a set: their order in the tab has no effect, a key listed twice shows its
    // section once, and a key without a section adds nothing.
    const QSet<QString> keys(tab.sectionKeys.begin(), tab.sectionKeys.end());
    QList<SubscriptionSection> out;
    for (const SubscriptionSection &section : sections) {
        if (keys.contains(section.key))
            out.append(section);
    }
    return out;
}

} // namespace tvr
