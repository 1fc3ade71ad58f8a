#pragma once

#include "common/json.h"
#include "domain/models/feed_item.h"
#include "domain/models/feed_item_action.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace tvr {

struct DiagnosticLinkComplianceStat
{
    QString label;
    QString value;
    QString unit;

    // Shown when the payload sends no "stats" at all.
    static DiagnosticLinkComplianceStat defaultStat();

    bool operator==(const DiagnosticLinkComplianceStat &) const = default;
};

struct DiagnosticLinkComplianceReport
{
    QString id;
    QString title;
    QString time;
    QString stockCode;
    QString url;

    bool operator==(const DiagnosticLinkComplianceReport &) const = default;
};

enum class DiagnosticLinkCompliancePlaceholderPosition { Left, Right };

// The compliance-diagnosis card as read from a feed item's "data" map. Reading
// is lenient and never fails; the card reads it again on every build, so it is
// a pure function of the item.
struct DiagnosticLinkComplianceCardData
{
    QString agentName;
    QString agentDescription;
    QString agentLogo;
    QString chartLayerLabel;
    QString placeholderNote;
    QString placeholderCaption;
    QString diagnosisTitle;
    QString diagnosisSummary;
    bool diagnosisEmpty = false;
    bool diagnosisDisabled = false;
    QString diagnosisTime;
    QString diagnosisDocTitle;
    QString diagnosisDocCostTime;
    QString dailyPushTitle;
    QString dailyPushSummary;
    bool dailyPushEmpty = false;
    bool dailyPushDisabled = false;
    QString dailyPushTime;
    QString dailyPushDocTitle;
    QString dailyPushDocCostTime;
    QStringList tags;
    std::optional<DiagnosticLinkComplianceStat> stat;
    QString placeholderHtml;
    QString placeholderText;
    DiagnosticLinkCompliancePlaceholderPosition placeholderPosition = DiagnosticLinkCompliancePlaceholderPosition::Left;
    QString diagnosisButtonLabel;
    QString dailyPushButtonLabel;
    std::optional<FeedItemAction> agentReportAction;
    std::optional<FeedItemAction> placeholderReportAction;
    std::optional<FeedItemAction> diagnosisPrimaryAction;
    std::optional<FeedItemAction> diagnosisReportAction;
    std::optional<FeedItemAction> dailyPushReportAction;
    QList<FeedItemAction> diagnosisActions;
    QList<FeedItemAction> dailyPushActions;
    bool hasDiagnosisActions = false;
    bool hasDailyPushActions = false;
    bool showsDiagnosisSection = true;
    bool showsDailyPushSection = true;
    bool hasTrackedReports = false;
    QList<DiagnosticLinkComplianceReport> trackedReports;

    static DiagnosticLinkComplianceCardData fromFeedItem(const FeedItem &item);

    // The report parameters inside any value: the first map, depth first under
    // "ext", "data", "params", "payload", "query", "args", that names a report.
    static Json reportExtValue(const Json &value);
    // Whether the parameters name a report by one of its identifier keys.
    static bool hasReportIdentifier(const Json &ext);
    // The report-generation task id the parameters name; "" when none.
    static QString reportTaskIdFromExt(const Json &ext);
    // A "generate" action that the server (or the local overlay) flags as running.
    static bool isGeneratingAction(const FeedItemAction &action);

    // Parameter readers shared with report generation.
    // The value under the first key present, even when empty or null; nullopt when none is.
    static std::optional<Json> valueFromExt(const Json &ext, std::initializer_list<const char *> keys);
    static QString stringFromExt(const Json &ext, std::initializer_list<const char *> keys,
                                 const QString &fallback = {});
    static qint64 intFromExt(const Json &ext, std::initializer_list<const char *> keys);

    bool operator==(const DiagnosticLinkComplianceCardData &) const = default;
};

} // namespace tvr
