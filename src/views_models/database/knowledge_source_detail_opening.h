#pragma once

#include "domain/models/knowledge_source.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

namespace tvr {

class AppNavigation;

// What a search result's detail page shows, as its initial properties.
QVariantMap sourceSearchDetailPageProperties(const KnowledgeSource &result, bool web);

// Pushes the detail page of a search result that no category governs.
QCoro::Task<void> openSourceSearchDetail(AppNavigation *navigation, KnowledgeSource result, bool web);

struct KnowledgeSourceDetailRequest
{
    KnowledgeSource source;
    KnowledgeSourceType type;
    QString agentId;
    QString stockCode;
};

// The one place that opens a knowledge source's own detail page (from the
// source search and the stock page's section). Until that page is part of
// the build it shows the source's own data on the search result's page.
QCoro::Task<void> openKnowledgeSourceDetail(AppNavigation *navigation, KnowledgeSourceDetailRequest request);

} // namespace tvr
