#pragma once

#include "common/json.h"
#include "domain/models/knowledge_source.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>

// The lenient readers of the knowledge API's replies. They never fail:
// wrong kinds become empty maps and lists, "" or 0. Only the knowledge
// source repository (and its tests) use them.
namespace tvr::knowledge {

// An object as it is; anything else {}.
Json asMap(const Json &value);
// Integers as they are, other numbers truncated, text parsed as a decimal
// integer (blanks around allowed); 0 otherwise.
qint64 readInt(const Json &value);

// HTML to plain text: line breaks for br and the end of paragraphs, other
// tags dropped, character references decoded once, trimmed.
QString stripHtml(const QString &html);

// The display-time rule: Unix seconds or milliseconds, an eight-digit date,
// or an ISO date-time, shown in local time relative to `now`; any other
// text unchanged.
QString formatShowTime(const Json &value, const QDateTime &now = QDateTime::currentDateTime());

KnowledgeSourceType sourceTypeFromMap(const Json &map);
KnowledgeSource sourceFromMap(const Json &map, const QDateTime &now = QDateTime::currentDateTime());
// The agent information an interaction item carries somewhere inside it.
Json findHdyAgentInfo(const Json &value, int depth = 0);
std::optional<HdyReplySuggestion> replySuggestionFromMap(const Json &item);
KnowledgeSourceDetail detailFromMap(const Json &map, bool interaction);
// Nothing when the code or the name is empty.
std::optional<KnowledgeSourceCompany> companyFromMap(const Json &map);

// The imported item somewhere in an import reply's "data" (JSON text decoded).
Json findImportedSourceMap(const Json &value, int depth = 0);

// Milliseconds since the epoch, or nothing.
std::optional<qint64> parseComparableTime(const Json &value);
std::optional<qint64> chartConfigTime(const Json &item);
// The candidate with the latest time; the first on ties or without times.
Json latestChartConfigItem(const QList<Json> &candidates);

} // namespace tvr::knowledge
