/*
 * Carries chosen materials between the application's own type, the variant maps that QML pages use
 * and the JSON sent as an agent source. toVariantMap and fromVariantMap are counterparts, and both
 * pass the type through a converter so that a number stays a number on the way.
 * workbenchMaterialsFromPageResult takes a page's whole result and uses fromVariantMap for entries
 * that are not yet materials.
 */
#include "domain/models/workbench_material_item.h"

#include <QJSValue>

namespace tvr {

namespace {

// Brings a type into one form, so that 5, 5.0 and " 5 " all become the integer 5. Otherwise the
// text "5" and the number 5 would make two equal materials compare as different. Text that is not
// a whole number, such as "3,7", stays text.
Json typeFromVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Json(value.toLongLong());
    case QMetaType::Double: {
        // QML numbers arrive as doubles; whole ones are sent as integers.
        const double number = value.toDouble();
        if (number == double(qint64(number)))
            return Json(qint64(number));
        return Json(number);
    }
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    bool numeric = false;
    const qint64 number = text.toLongLong(&numeric);
    return numeric ? Json(number) : Json(toStdString(text));
}

QVariant typeToVariant(const Json &type)
{
    // Integers are tested first because is_number is true of them as well and would turn them into
    // doubles.
    if (type.is_number_integer())
        return QVariant::fromValue(type.get<qint64>());
    if (type.is_number())
        return type.get<double>();
    return jsonText(type);
}

} // namespace

QString workbenchMaterialOriginName(WorkbenchMaterialOrigin origin)
{
    return origin == WorkbenchMaterialOrigin::upload ? QStringLiteral("upload") : QStringLiteral("announcement");
}

// The type is part of the key, so the same id under two types gives two keys, such as "5::12" and
// "3::12".
QString WorkbenchMaterialItem::key() const
{
    return jsonText(type) + QStringLiteral("::") + id;
}

Json WorkbenchMaterialItem::toAgentSource() const
{
    return Json{{"id", toStdString(id)}, {"type", type}};
}

QVariantMap WorkbenchMaterialItem::toVariantMap() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("type"), typeToVariant(type)},
            {QStringLiteral("title"), title},
            {QStringLiteral("origin"), workbenchMaterialOriginName(origin)},
            {QStringLiteral("typeLabel"), typeLabel}};
}

std::optional<WorkbenchMaterialItem> WorkbenchMaterialItem::fromVariantMap(const QVariantMap &map)
{
    WorkbenchMaterialItem item;
    item.id = map.value(QStringLiteral("id")).toString().trimmed();
    // The id is already trimmed, so one made only of blanks counts as missing.
    if (item.id.isEmpty())
        return std::nullopt;
    item.origin = map.value(QStringLiteral("origin")).toString() == QLatin1String("upload")
                      ? WorkbenchMaterialOrigin::upload
                      : WorkbenchMaterialOrigin::announcement;
    // The origin must be known by now, because it decides the default for a missing type: the
    // upload type for an upload, empty text for an announcement.
    const QVariant type = map.value(QStringLiteral("type"));
    item.type = type.isValid() ? typeFromVariant(type)
                               : (item.origin == WorkbenchMaterialOrigin::upload ? Json(kUploadType) : Json(""));
    item.title = map.value(QStringLiteral("title")).toString();
    item.typeLabel = map.value(QStringLiteral("typeLabel")).toString();
    return item;
}

std::optional<QList<WorkbenchMaterialItem>> workbenchMaterialsFromPageResult(const QVariant &result)
{
    // A list that is already typed is returned unchanged. Its metatype is not QVariantList, so the
    // check further down would otherwise report it as no list.
    if (result.metaType() == QMetaType::fromType<QList<WorkbenchMaterialItem>>())
        return result.value<QList<WorkbenchMaterialItem>>();
    // A QML page pops a JavaScript array.
    const QVariant plain = result.metaType() == QMetaType::fromType<QJSValue>() ? result.value<QJSValue>().toVariant()
                                                                                 : result;
    // Only a result that is not a list gives nothing; an empty list is returned as an empty list.
    if (plain.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<WorkbenchMaterialItem> items;
    for (const QVariant &entry : plain.toList()) {
        if (entry.metaType() == QMetaType::fromType<WorkbenchMaterialItem>()) {
            items << entry.value<WorkbenchMaterialItem>();
            continue;
        }
        // An entry may still be a wrapped JavaScript object. One that is no map at all becomes an
        // empty map, has no id and is skipped.
        const QVariant map = entry.metaType() == QMetaType::fromType<QJSValue>() ? entry.value<QJSValue>().toVariant()
                                                                                  : entry;
        if (const auto item = WorkbenchMaterialItem::fromVariantMap(map.toMap()))
            items << *item;
    }
    return items;
}

} // namespace tvr
