/*
 * Builds the value sent for a source category and derives categories from one another by copying,
 * so a chosen child is held in a shared const copy and the receiver stays as it was.
 */
#include "domain/models/knowledge_source.h"

namespace tvr {

Json KnowledgeSourceType::requestValue() const
{
    if (selectedChild) {
        const QString child = jsonText(selectedChild->value).trimmed();
        // For value 2 and child value "7" this yields the string "2,7"; a blank child falls
        // through to the bare value.
        if (!child.isEmpty())
            return Json(toStdString(jsonText(value) + u',' + jsonText(selectedChild->value)));
    }
    return value;
}

QString KnowledgeSourceType::searchLabel() const
{
    QString text = label.trimmed();
    static const QString suffix = QStringLiteral("来源");
    if (text.endsWith(suffix))
        text.chop(suffix.size());
    return text;
}

KnowledgeSourceType KnowledgeSourceType::withSelectedChild(const KnowledgeSourceType &child) const
{
    KnowledgeSourceType copy = *this;
    copy.selectedChild = std::make_shared<const KnowledgeSourceType>(child);
    return copy;
}

KnowledgeSourceType KnowledgeSourceType::withFirstChildSelected() const
{
    // An existing choice is kept, and the empty test guards front().
    if (selectedChild || children.empty())
        return *this;
    return withSelectedChild(children.front());
}

KnowledgeSourceType KnowledgeSourceType::dashboard()
{
    return {QStringLiteral("超级图表"), Json(0), {}, nullptr};
}

KnowledgeSourceType KnowledgeSourceType::mySources()
{
    return {QStringLiteral("我的来源"), Json(5), {}, nullptr};
}

QList<KnowledgeSourceType> KnowledgeSourceType::builtIns()
{
    return {dashboard(), {QStringLiteral("公告"), Json(2), {}, nullptr}, mySources(),
            {QStringLiteral("互动易"), Json(6), {}, nullptr}};
}

} // namespace tvr
