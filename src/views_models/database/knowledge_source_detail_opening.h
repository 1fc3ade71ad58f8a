#pragma once

#include "domain/models/knowledge_source.h"
#include "navigation/app_route_payloads.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <QVariantMap>

namespace tvr {

class AppNavigation;
class DatabaseViewModel;

// What a search result's detail page shows, as its initial properties.
QVariantMap sourceSearchDetailPageProperties(const KnowledgeSource &result, bool web);

// Pushes the detail page of a search result that no category governs.
// `referenceTarget`, when given, is the search view model whose
// referenceResultInAiConversation(id) the page's "引用到AI对话" calls.
QCoro::Task<void> openSourceSearchDetail(AppNavigation *navigation, KnowledgeSource result, bool web,
                                         QObject *referenceTarget = nullptr);

// "/knowledge/sources/<id>", the id percent-encoded.
QString knowledgeSourceDetailLocation(const QString &sourceId);

// The one place that pushes a knowledge source's own detail page (database
// tab, stock page section, source search, feed); completes when it closes.
QCoro::Task<void> openKnowledgeSourceDetail(AppNavigation *navigation, DatabaseSourceDetailRoutePayload payload);

// Starts that push for a list whose taps wait while a detail opens: `setOpening(true)`
// now, `setOpening(false)` once the page closes or the push fails, while `owner` lives.
void launchKnowledgeSourceDetail(QObject *owner, std::function<void(bool)> setOpening, AppNavigation *navigation,
                                 DatabaseSourceDetailRoutePayload payload, const QString &context);

// The detail page's payload for a source of a database list: the list's
// first detail, then a load through the view model while it lives.
DatabaseSourceDetailRoutePayload databaseSourceDetailPayload(DatabaseViewModel *viewModel, const KnowledgeSource &source,
                                                             const KnowledgeSourceType &type);

} // namespace tvr
