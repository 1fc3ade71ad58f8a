#pragma once

#include <QString>

#include <optional>

namespace tvr {

// The home sections, in the order of the home tabs.
enum class AppSection { feed, ai, database, workbench, strategy, factorDashboard };

// The segment after "/app/" that addresses the section.
QString appSectionPathSegment(AppSection section);
// The home tab the section opens (0 for the feed … 5 for the factor dashboard).
int appSectionHomeTab(AppSection section);
// "/app/" followed by the section's segment.
QString appSectionLocation(AppSection section);
// The section whose segment equals `segment` exactly; nullopt otherwise.
std::optional<AppSection> appSectionFromPathSegment(const QString &segment);

// Builders of internal route locations. Every path argument is percent-encoded
// as one URI component, so a "/" inside an id cannot add a path segment.
class AppRouteLocations
{
public:
    static inline const QString root = QStringLiteral("/");
    static inline const QString login = QStringLiteral("/login");
    static inline const QString notFound = QStringLiteral("/not-found");
    static inline const QString profile = QStringLiteral("/profile");
    static inline const QString accountSecurity = QStringLiteral("/profile/account-security");
    static inline const QString accountCancellation = QStringLiteral("/profile/account-cancellation");
    static inline const QString messageNotifications = QStringLiteral("/profile/message-notifications");
    static inline const QString subscriptions = QStringLiteral("/profile/subscriptions");
    static inline const QString feedback = QStringLiteral("/profile/feedback");
    static inline const QString about = QStringLiteral("/profile/about");
    static inline const QString personalInfoCollection = QStringLiteral("/profile/personal-info-collection");
    static inline const QString notifications = QStringLiteral("/notifications");
    static inline const QString conversationHistory = QStringLiteral("/conversations/history");
    static inline const QString serviceAgreement = QStringLiteral("/legal/service-agreement");
    static inline const QString privacyPolicy = QStringLiteral("/legal/privacy-policy");
    static inline const QString stockSearch = QStringLiteral("/stocks/search");

    static QString reportList(const QString &stockCode);
    static QString reportDetail(const QString &reportId);
    static QString reportPreview(const QString &reportId, const QString &agentId, const QString &stockCode);
    static QString pushDocument(const QString &documentId);
    static QString interactionList(const QString &stockCode, const QString &name);
    static QString interactionDetail(const QString &interactionId);
    static QString sentimentMonitor(const QString &stockCode, const QString &tab);
    static QString sentimentDetail(const QString &sentimentId, const QString &tab);
    static QString comparableCompanies(const QString &stockCode, const QString &name);
    static QString currentStock(const QString &stockCode);
    static QString workbenchMaterialSelection(int typeId);

    // One path component: letters, digits and - _ . ! ~ * ' ( ) stay, the rest
    // becomes %XX of its UTF-8 bytes.
    static QString encodeComponent(const QString &value);
};

// One path component as a page reads it back: percent-decoded UTF-8, every
// character kept (a leading U+FEFF included, which QUrl::fromPercentEncoding drops).
QString decodeRouteComponent(const QString &component);

// One or more ASCII digits and nothing else.
bool isValidNumericRouteId(const QString &id);
// After trimming: 1 to 128 characters and no "/".
bool isValidOpaqueRouteId(const QString &id);
// 1 to 32 characters: ASCII letters and digits, runs joined by single "." or
// "-". Every stock code from outside (pushes, locations, the profile) passes
// this one rule before it names a page or goes into a request.
bool isValidStockCode(const QString &code);
// "hdy_" followed by one or more ASCII digits.
bool isValidInteractionId(const QString &id);
// The pages reachable without login.
bool isPublicAppRoute(const QString &path);

// Reduces a location to path, query and fragment (the path always absolute);
// "/not-found" when it is not a valid URI or its path is not single-slash
// segments free of dot segments, backslashes and control characters (also
// percent-encoded).
QString normalizeInternalRoute(const QString &location);

// The internal location a login may continue to: path, query and fragment of
// `redirect` when its path is a plain internal path (as above) and not
// "/login"; nullopt otherwise.
std::optional<QString> safeAppRedirectTarget(const std::optional<QString> &redirect);

} // namespace tvr
