#pragma once

#include "common/json.h"
#include "domain/models/feed_item_action.h"
#include "domain/models/feed_item_metric.h"

#include <QList>
#include <QString>

namespace tvr {

// The loaded detail of one feed card: an HTML and/or a Markdown body with the
// card's figures and buttons.
struct FeedDetail
{
    QString html;
    QString markdown;
    QString title;
    QString summary;
    QString category;
    QString cardType;
    QString sortTime;
    QList<FeedItemMetric> metrics;
    QList<FeedItemAction> actions;
    Json ext = Json::object();

    bool hasHtml() const;
    bool hasMarkdown() const;
    bool hasContent() const;

    // The Markdown body of a detail's data map: an explicit "markdown"/"md",
    // else the content when its format, text type or render mode says Markdown.
    static QString markdownOf(const Json &data);

    bool operator==(const FeedDetail &) const = default;
};

} // namespace tvr
