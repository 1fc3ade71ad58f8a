#include "navigation/app_page_factory.h"

#include "common/app_toast.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/system_actions.h"
#include "data/repositories/auth_repository.h"
#include "navigation/app_route_locations.h"
#include "navigation/app_route_payloads.h"
#include "navigation/app_session_controller.h"
#include "views_models/market/stock_context.h"

#include <QJsonDocument>
#include <QUrlQuery>

namespace tvr {

namespace {

using Props = QVariantMap;

AppPage page(const QString &file, const QString &location, Props properties = {})
{
    properties.insert(QStringLiteral("location"), location);
    return {QUrl(AppPageFactory::kPagesRoot + file), std::move(properties)};
}

// A page whose feature is built later: a plain placeholder with its title;
// `arguments` holds what the real page will be built from.
AppPage placeholder(const QString &location, const QString &pageName, const QString &title, Props arguments = {})
{
    return page(QStringLiteral("app/PlaceholderPage.qml"), location,
                {{QStringLiteral("pageName"), pageName},
                 {QStringLiteral("title"), title},
                 {QStringLiteral("arguments"), arguments}});
}

struct Constant
{
    const char *path;
    const char *pageName;
    const char *title;
};

// Rows of the route table that take no parameters.
constexpr Constant kConstantPages[] = {
    {"/profile", "ProfilePage", "我的"},
    {"/profile/account-security", "AccountSecurityPage", "账号与安全"},
    {"/profile/account-cancellation", "AccountCancellationPage", "注销账号"},
    {"/profile/message-notifications", "NotificationSettingsPage", "消息通知"},
    {"/profile/subscriptions", "NotificationSubscriptionSettingsPage", "订阅设置"},
    {"/notifications", "NotificationRecordsPage", "通知记录"},
    {"/conversations/history", "ConversationHistoryPage", "历史对话"},
    {"/profile/feedback", "FeedbackReportPage", "意见反馈"},
    {"/profile/about", "AboutUsPage", "关于我们"},
    {"/profile/personal-info-collection", "PersonalInfoCollectionPage", "个人信息收集清单"},
};

QString apiAddress(const char *path)
{
    return HttpUtils::apiHost() + QLatin1String(path);
}

} // namespace

AppPageFactory::AppPageFactory(SetAuthenticated setAuthenticated, AppSessionController *session,
                               StockContext *stockContext, QObject *parent)
    : QObject(parent)
    , m_setAuthenticated(std::move(setAuthenticated))
    , m_session(session)
    , m_stockContext(stockContext)
{
}

AppPageFactory::~AppPageFactory() = default;

AppPage AppPageFactory::errorPage(const QString &location, const QString &message)
{
    return page(QStringLiteral("app/AppRouteErrorPage.qml"), location, {{QStringLiteral("message"), message}});
}

AppPage AppPageFactory::build(const QString &location, const QVariant &extra) const
{
    const QUrl url(location);
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    // Split before decoding, so an encoded "/" stays inside its segment.
    QStringList segments;
    for (const QString &segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments << QUrl::fromPercentEncoding(segment.toUtf8());
    const QUrlQuery query(url);
    const auto queryValue = [&query](const char *key) {
        return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    };

    if (path == QLatin1String("/")) {
        if (m_session && m_session->isLoggedIn())
            return buildHome(location, QStringLiteral("feed"));
        return buildLogin(kLoginPath);
    }
    if (path == kLoginPath)
        return buildLogin(location);
    if (segments.size() == 2 && segments[0] == QLatin1String("app")) {
        if (!appSectionFromPathSegment(segments[1]))
            return errorPage(location, QStringLiteral("主导航地址无效"));
        return buildHome(location, segments[1]);
    }
    if (path == QLatin1String("/stocks/search"))
        return page(QStringLiteral("market/StockSearchPage.qml"), location);
    for (const Constant &row : kConstantPages) {
        if (path == QLatin1String(row.path))
            return placeholder(location, QLatin1String(row.pageName), QString::fromUtf8(row.title));
    }
    if (path == QLatin1String("/legal/service-agreement"))
        return placeholder(location, QStringLiteral("ProfileWebViewPage"), QStringLiteral("服务协议"),
                           {{QStringLiteral("url"), apiAddress("/set_api/service")}});
    if (path == QLatin1String("/legal/privacy-policy"))
        return placeholder(location, QStringLiteral("ProfileWebViewPage"), QStringLiteral("隐私政策"),
                           {{QStringLiteral("url"), apiAddress("/set_api/privacy")}});
    if (path == QLatin1String("/not-found"))
        return errorPage(location, QStringLiteral("页面不存在"));

    const auto is = [&segments](std::initializer_list<const char *> fixed) {
        // Exactly as many segments as given; nullptr marks the variable one.
        if (segments.size() != qsizetype(fixed.size()))
            return false;
        qsizetype i = 0;
        for (const char *word : fixed) {
            if (word && segments[i] != QLatin1String(word))
                return false;
            ++i;
        }
        return true;
    };
    const QString invalidCode = QStringLiteral("股票代码无效");

    if (is({"stocks", "current", nullptr})) {
        if (!isValidStockCode(segments[2]))
            return errorPage(location, invalidCode);
        return placeholder(location, QStringLiteral("StockDetailPage"), QStringLiteral("股票详情"),
                           {{QStringLiteral("stockCode"), segments[2]}});
    }
    if (is({"workbench", "materials", nullptr})) {
        const QString refusal = QStringLiteral("生成类型素材参数无效，请从交付物重新打开");
        if (!isValidNumericRouteId(segments[2])
            || extra.metaType() != QMetaType::fromType<WorkbenchMaterialSelectionRoutePayload>())
            return errorPage(location, refusal);
        const auto payload = extra.value<WorkbenchMaterialSelectionRoutePayload>();
        bool numeric = false;
        const qlonglong presetId = payload.preset.id.trimmed().toLongLong(&numeric);
        if (!numeric || QString::number(presetId) != segments[2] || !payload.preset.needFile)
            return errorPage(location, refusal);
        return placeholder(location, QStringLiteral("WorkbenchMaterialSelectionPage"), QStringLiteral("选择素材"),
                           {{QStringLiteral("presetId"), segments[2]},
                            {QStringLiteral("returnSelection"), payload.returnSelection}});
    }
    if (segments.size() == 4 && segments[0] == QLatin1String("report-previews"))
        return buildReportPreview(location, segments, extra);
    if (is({"documents", nullptr})) {
        if (!isValidOpaqueRouteId(segments[1]))
            return errorPage(location, QStringLiteral("文档 ID 无效"));
        if (extra.metaType() != QMetaType::fromType<PushDocumentRoutePayload>()
            || extra.value<PushDocumentRoutePayload>().content.id != segments[1])
            return errorPage(location, QStringLiteral("文档缺少恢复数据，请从原入口重新打开"));
        return placeholder(location, QStringLiteral("PushDocumentPage"), QStringLiteral("文档"),
                           {{QStringLiteral("documentId"), segments[1]}});
    }
    if (is({"interactions", nullptr})) {
        if (!isValidInteractionId(segments[1]))
            return errorPage(location, QStringLiteral("互动易详情 ID 无效"));
        return placeholder(location, QStringLiteral("PushHdyDetailPage"), QStringLiteral("互动易详情"),
                           {{QStringLiteral("interactionId"), segments[1]}});
    }
    if (is({"stocks", nullptr, "interactions"})) {
        if (!isValidStockCode(segments[1]))
            return errorPage(location, invalidCode);
        return placeholder(location, QStringLiteral("PushHdyListPage"), QStringLiteral("互动易"),
                           {{QStringLiteral("stockCode"), segments[1]},
                            {QStringLiteral("stockName"), queryValue("name")}});
    }
    if (is({"sentiment", nullptr})) {
        if (!isValidNumericRouteId(segments[1]))
            return errorPage(location, QStringLiteral("舆情详情 ID 无效"));
        return placeholder(location, QStringLiteral("PushSentimentDetailPage"), QStringLiteral("舆情详情"),
                           {{QStringLiteral("sentimentId"), segments[1]}, {QStringLiteral("tab"), queryValue("tab")}});
    }
    if (is({"stocks", nullptr, "sentiment"})) {
        if (!isValidStockCode(segments[1]))
            return errorPage(location, invalidCode);
        return placeholder(location, QStringLiteral("PushSentimentMonitorPage"), QStringLiteral("舆情监测"),
                           {{QStringLiteral("stockCode"), segments[1]}, {QStringLiteral("tab"), queryValue("tab")}});
    }
    if (is({"reports", nullptr})) {
        if (!isValidNumericRouteId(segments[1]))
            return errorPage(location, QStringLiteral("报告 ID 无效"));
        return placeholder(location, QStringLiteral("PushReportDetailPage"), QStringLiteral("报告详情"),
                           {{QStringLiteral("reportId"), segments[1]}});
    }
    if (is({"stocks", nullptr, "reports"})) {
        if (!isValidStockCode(segments[1]))
            return errorPage(location, invalidCode);
        return placeholder(location, QStringLiteral("PushReportListPage"), QStringLiteral("报告列表"),
                           {{QStringLiteral("stockCode"), segments[1]}});
    }
    if (is({"stocks", nullptr, "comparables"})) {
        if (!isValidStockCode(segments[1]))
            return errorPage(location, invalidCode);
        return placeholder(location, QStringLiteral("ComparableCompanyPage"), QStringLiteral("可比公司"),
                           {{QStringLiteral("stockCode"), segments[1]},
                            {QStringLiteral("stockName"), queryValue("name")}});
    }
    return errorPage(location, QStringLiteral("页面不存在"));
}

AppPage AppPageFactory::buildLogin(const QString &location) const
{
    return page(QStringLiteral("login/LoginPage.qml"), location);
}

AppPage AppPageFactory::buildHome(const QString &location, const QString &segment) const
{
    const auto section = appSectionFromPathSegment(segment);
    return page(QStringLiteral("home/HomePage.qml"), location,
                {{QStringLiteral("section"), segment},
                 {QStringLiteral("homeTab"), appSectionHomeTab(section.value_or(AppSection::feed))}});
}

AppPage AppPageFactory::buildReportPreview(const QString &location, const QStringList &segments,
                                           const QVariant &extra) const
{
    const QString &reportId = segments[1];
    const QString &agentId = segments[2];
    const QString &stockCode = segments[3];
    if (!isValidOpaqueRouteId(reportId))
        return errorPage(location, QStringLiteral("报告预览 ID 无效"));
    if (!isValidNumericRouteId(agentId))
        return errorPage(location, QStringLiteral("报告智能体 ID 无效"));
    if (!isValidStockCode(stockCode))
        return errorPage(location, QStringLiteral("报告股票代码无效"));
    QVariantMap extraParams;
    QString title = QStringLiteral("查阅");
    if (extra.metaType() == QMetaType::fromType<ReportPreviewRoutePayload>()) {
        const auto payload = extra.value<ReportPreviewRoutePayload>();
        extraParams = QJsonDocument::fromJson(QByteArray::fromStdString(payload.extraParams.dump())).toVariant().toMap();
        if (payload.title)
            title = *payload.title;
    }
    return placeholder(location, QStringLiteral("ReportPreviewPage"), title,
                       {{QStringLiteral("reportId"), reportId},
                        {QStringLiteral("agentId"), agentId},
                        {QStringLiteral("stockCode"), stockCode},
                        {QStringLiteral("extraParams"), extraParams}});
}

void AppPageFactory::completeLogin(const QString &loginLocation)
{
    // The new profile names the bound company.
    if (m_stockContext)
        m_stockContext->syncFromAuth();
    if (m_setAuthenticated)
        m_setAuthenticated(true);
    if (m_session)
        m_session->setLoggedIn(true);
    if (!m_navigation)
        return;
    const QUrlQuery query{QUrl(loginLocation)};
    std::optional<QString> redirect;
    if (query.hasQueryItem(QStringLiteral("redirect")))
        redirect = query.queryItemValue(QStringLiteral("redirect"), QUrl::FullyDecoded);
    m_navigation->go(safeAppRedirectTarget(redirect).value_or(kDefaultLandingPath));
}

void AppPageFactory::logout()
{
    runLogout();
}

void AppPageFactory::revokePrivacyAuthorization()
{
    runPrivacyRevocation();
}

void AppPageFactory::applyAccountCancellation()
{
    runAccountCancellation();
}

QCoro::Task<void> AppPageFactory::notifyServerLogout()
{
    if (m_logoutNotice) {
        co_await m_logoutNotice();
        co_return;
    }
    HttpRequest request;
    request.url = QStringLiteral("/login/app_logout");
    request.returnWhole = true;
    request.options = HttpRequestOptions::logoutNotice();
    request.options.timeout = m_logoutNoticeTimeout;
    try {
        co_await HttpUtils::request(std::move(request));
    } catch (...) {
        // The notice never stands in the way of ending the session.
    }
}

QCoro::Task<void> AppPageFactory::runLogout()
{
    QPointer<AppPageFactory> self(this);
    co_await notifyServerLogout();
    co_await AuthManager::clearAuth();
    if (self)
        completeAuthenticationChange();
}

QCoro::Task<void> AppPageFactory::runPrivacyRevocation()
{
    QPointer<AppPageFactory> self(this);
    // The notice goes out with the session it ends, and is waited for (bounded
    // by its time-out) so that the server session does not outlive the consent.
    co_await notifyServerLogout();
    co_await AuthManager::clearAuth();
    if (!self)
        co_return;
    completeAuthenticationChange();
    if (m_closeApplication)
        m_closeApplication();
    else
        exitApplication();
}

QCoro::Task<bool> AppPageFactory::runAccountCancellation()
{
    QPointer<AppPageFactory> self(this);
    bool cancelled = false;
    try {
        AuthRepository repository;
        const LoginActionFeedback feedback = co_await repository.logOff();
        if (!self)
            co_return false;
        if (!feedback.success) {
            AppToast::error(feedback.message);
        } else {
            co_await AuthManager::clearAuth();
            cancelled = true;
            if (self)
                completeAuthenticationChange();
        }
    } catch (const std::exception &) {
        if (self)
            AppToast::error(QStringLiteral("注销账号失败，请稍后重试"));
    }
    if (self)
        emit accountCancellationFinished(cancelled);
    co_return cancelled;
}

void AppPageFactory::completeAuthenticationChange()
{
    if (m_stockContext)
        m_stockContext->clearLocal();
    if (m_setAuthenticated)
        m_setAuthenticated(false);
    if (m_session)
        m_session->setLoggedIn(false);
    if (m_navigation)
        m_navigation->go(kLoginPath);
}

} // namespace tvr
