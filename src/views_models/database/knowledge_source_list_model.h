#pragma once

#include "domain/models/knowledge_source.h"
#include "common/item_list_model.h"

namespace tvr {

// The sources of the database tab's current category, as list rows.
class KnowledgeSourceListModel : public ItemListModel<KnowledgeSource>
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        ShowTimeRole,
        DescriptionRole,
        QuestionTimeRole,
        QuestionUserRole,
        QuestionRole,
        AnswerRole,
        StockNameRole,
        HasChartRole,
        StockCodeRole,
        UrlRole,
        SourceNameRole,
        FileTypeRole,
        HasReplySuggestionRole,
        // What a tile draws (KnowledgeSourceTileData).
        TileRole,
    };

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const KnowledgeSource &item, int role) const override;
};

} // namespace tvr
