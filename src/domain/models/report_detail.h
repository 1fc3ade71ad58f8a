#pragma once

#include "common/json.h"

#include <QString>
#include <QUrl>

namespace tvr {

// An agent's report as the platform describes it: inline HTML, Markdown text
// or the address of a document.
struct ReportDetail
{
    enum TextType { Html = 1, Markdown = 2 };

    QString id;
    QString title;
    int agentId = 0;
    QString stockCode;
    QString content; // Markdown
    int textType = 0;
    QString html;
    QString url;

    // From the "data" of a detail reply; an empty id takes the requested one.
    static ReportDetail fromData(const Json &data, const QString &requestedId);

    // The HTML for type 1, the Markdown for type 2, else nothing.
    QString effectiveContent() const;
    // No inline HTML, but an address.
    bool shouldLoadUrl() const;
    bool hasDisplayContent() const;

    bool operator==(const ReportDetail &) const = default;
};

// Where a report's file can be fetched, and the name the platform gives it.
struct ReportDownloadLink
{
    QUrl uri;
    QString fileName;
};

} // namespace tvr
