#pragma once

#include "domain/models/source_search_detail_target.h"
#include "views_models/database/source_search_view_model.h"
#include "views_models/database/stock_knowledge_section_controller.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// How a search result's detail shows, by name: SourceSearchDetailKind.Content ...
namespace SourceSearchDetailKindsForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(tvr::SourceSearchDetailKinds)
QML_NAMED_ELEMENT(SourceSearchDetailKind)
} // namespace SourceSearchDetailKindsForeign

// The source search page's state; the page declares one with the home screen.
struct SourceSearchViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::SourceSearchViewModel)
    QML_NAMED_ELEMENT(SourceSearchViewModel)
};

struct SourceSearchResultListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::SourceSearchResultListModel)
    QML_NAMED_ELEMENT(SourceSearchResultListModel)
    QML_UNCREATABLE("Owned by SourceSearchViewModel")
};

// The stock page's knowledge section state; the section declares one.
struct StockKnowledgeSectionControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::StockKnowledgeSectionController)
    QML_NAMED_ELEMENT(StockKnowledgeSectionController)
};

} // namespace tvr
