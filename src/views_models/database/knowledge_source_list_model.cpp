/*
 * Maps each knowledge source to the named roles that a QML delegate reads. Most roles hand out one
 * field as it is; the tile role bundles the display texts into one value, and the reply role tells
 * only whether a suggestion exists.
 */
#include "views_models/database/knowledge_source_list_model.h"

#include "views_models/database/knowledge_source_tile_data.h"

namespace tvr {

QHash<int, QByteArray> KnowledgeSourceListModel::roleNames() const
{
    // These names are what delegates bind to, so renaming one breaks its bindings without a
    // compile error. A new role needs an entry here and a case in itemData.
    return {
        {IdRole, "sourceId"},
        {TitleRole, "title"},
        {ShowTimeRole, "showTime"},
        {DescriptionRole, "description"},
        {QuestionTimeRole, "questionTime"},
        {QuestionUserRole, "questionUser"},
        {QuestionRole, "question"},
        {AnswerRole, "answer"},
        {StockNameRole, "stockName"},
        {HasChartRole, "hasChart"},
        {StockCodeRole, "stockCode"},
        {UrlRole, "url"},
        {SourceNameRole, "sourceName"},
        {FileTypeRole, "fileType"},
        {HasReplySuggestionRole, "hasReplySuggestion"},
        {TileRole, "tile"},
    };
}

QVariant KnowledgeSourceListModel::itemData(const KnowledgeSource &item, int role) const
{
    switch (role) {
    case IdRole:
        return item.id;
    case TitleRole:
        return item.title;
    case ShowTimeRole:
        return item.showTime;
    case DescriptionRole:
        return item.description;
    case QuestionTimeRole:
        return item.questionTime;
    case QuestionUserRole:
        return item.questionUser;
    case QuestionRole:
        return item.question;
    case AnswerRole:
        return item.answer;
    case StockNameRole:
        return item.stockName;
    case HasChartRole:
        return item.hasChart;
    case StockCodeRole:
        return item.stockCode;
    case UrlRole:
        return item.url;
    case SourceNameRole:
        return item.sourceName;
    case FileTypeRole:
        return item.fileType;
    case HasReplySuggestionRole:
        return item.replySuggestion.has_value();
    case TileRole:
        // Built afresh on each request, so the tile follows the item without a cache to refresh.
        return QVariant::fromValue(KnowledgeSourceTileData::from(item));
    default:
        // An unknown role gives an invalid QVariant.
        return {};
    }
}

} // namespace tvr
