/*
 * Prepares the texts that source tiles, the AI context banner and the child category selector
 * draw. The tile builder trims most fields and picks a fallback where one is blank, so delegates
 * need no such rules. All functions are static and depend only on their arguments.
 */
#include "knowledge_source_tile_data.h"

#include <algorithm>

namespace tvr {

namespace {

QString askerTextOf(const KnowledgeSource &source)
{
    const QString user = source.questionUser.trimmed();
    // A blank user name gives "投资者 问:".
    return (user.isEmpty() ? QStringLiteral("投资者") : user) + QStringLiteral(" 问:");
}

QString questionTimeTextOf(const KnowledgeSource &source)
{
    const QString time = source.questionTime.trimmed();
    return time.isEmpty() ? source.showTime.trimmed() : time;
}

QString questionTextOf(const KnowledgeSource &source)
{
    const QString question = source.question.trimmed();
    return question.isEmpty() ? source.title.trimmed() : question;
}

} // namespace

QString KnowledgeSourceTileData::defaultMetaText(const KnowledgeSource &source)
{
    const QString stockName = source.stockName.trimmed();
    const QString stockCode = source.stockCode.trimmed();
    // Name and code give "name（code）"; with only one of them, that one stands alone without
    // brackets.
    QString company = stockName;
    if (!stockName.isEmpty() && !stockCode.isEmpty())
        company = stockName + u'（' + stockCode + u'）';
    else if (stockName.isEmpty())
        company = stockCode;

    QStringList parts;
    // Blank parts are skipped so that no separator is left dangling: a company and a time without
    // a source name give "company · time".
    for (const QString &part : {company, source.sourceName.trimmed(), source.showTime.trimmed()}) {
        if (!part.isEmpty())
            parts << part;
    }
    if (!parts.isEmpty())
        return parts.join(QStringLiteral(" · "));
    // Reached only when company, source name and time are all blank.
    return source.description.trimmed();
}

KnowledgeSourceTileData KnowledgeSourceTileData::from(const KnowledgeSource &source)
{
    KnowledgeSourceTileData data;
    data.sourceId = source.id;
    data.title = source.title;
    data.metaText = defaultMetaText(source);
    data.askerText = askerTextOf(source);
    data.questionTimeText = questionTimeTextOf(source);
    data.questionText = questionTextOf(source);
    data.answerText = source.answer.trimmed();
    data.hasReplySuggestion = source.replySuggestion.has_value();
    if (source.replySuggestion)
        data.replySuggestionText = source.replySuggestion->displayText();
    return data;
}

QString DatabaseAiContextBannerText::message(int selectedCount, bool importing)
{
    // Importing wins over the count, so the banner shows progress even while items are ticked.
    if (importing)
        return QStringLiteral("正在导入已勾选内容，完成后将自动带入 AI 上下文引用");
    if (selectedCount > 0)
        return QStringLiteral("已勾选 %1 项内容，可点击右侧问AI作为 AI 上下文引用").arg(selectedCount);
    return QStringLiteral("未勾选内容，可点击右侧问AI作为 AI 上下文引用");
}

QString DatabaseAiContextBannerText::buttonLabel(bool importing)
{
    return importing ? QStringLiteral("导入中") : QStringLiteral("问AI");
}

qreal KnowledgeSourceChildrenSelectorWidth::maximum(qreal windowWidth)
{
    // Below 600 the limit is 40% of the window, held between 120 and 160: 350 gives 140, while 500
    // would give 200 and is cut to 160.
    if (windowWidth < 600)
        return std::clamp(windowWidth * 0.4, 120.0, 160.0);
    return 320;
}

KnowledgeSourceChildrenData KnowledgeSourceChildrenData::from(const KnowledgeSourceType &type)
{
    KnowledgeSourceChildrenData data;
    data.accessibleName = type.label + QStringLiteral("子分类");
    // Keys and labels are filled together, so one index names the same child in both lists.
    for (const KnowledgeSourceType &child : type.children) {
        data.keys << child.key();
        data.labels << child.label;
    }
    if (type.selectedChild)
        data.selectedKey = type.selectedChild->key();
    return data;
}

} // namespace tvr
