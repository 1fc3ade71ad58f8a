/*
 * Builds the fixed groups of collected information and opens the page behind a row. The rows are
 * constant except for the comparable-company link, which depends on the bound stock; refresh()
 * therefore rebuilds the whole list at construction, when the context is replaced and whenever the
 * context signals a change. Links are plain location strings that openLink() hands to the
 * navigation.
 */
#include "views_models/profile/personal_info_collection_view_model.h"

#include "common/app_toast.h"
#include "navigation/app_route_locations.h"
#include "navigation/native_app_navigation.h"
#include "state/stock_context.h"

namespace tvr {

namespace {

// Path and purpose go through displayValue(), so an empty path is shown as "/". The name is used
// as it is, and a row made without a location is one openLink() does nothing for.
PersonalInfoCollectionItem item(const char *name, const char *path, const char *purpose, QString location = {})
{
    return {QString::fromUtf8(name), PersonalInfoCollectionViewModel::displayValue(QString::fromUtf8(path)),
            PersonalInfoCollectionViewModel::displayValue(QString::fromUtf8(purpose)), std::move(location)};
}

// A blank code has no company page to lead to, so the link goes to the stock search, where one can
// be chosen. A code such as " 600000 " is trimmed before it enters the route.
QString comparableCompanyRoute(const QString &stockCode, const QString &stockName)
{
    const QString code = stockCode.trimmed();
    return code.isEmpty() ? AppRouteLocations::stockSearch : AppRouteLocations::comparableCompanies(code, stockName);
}

} // namespace

PersonalInfoCollectionViewModel::PersonalInfoCollectionViewModel(QObject *parent)
    : QObject(parent)
{
    // Fills the list at once, so the groups are there even if no context is ever set.
    refresh();
}

PersonalInfoCollectionViewModel::~PersonalInfoCollectionViewModel() = default;

StockContext *PersonalInfoCollectionViewModel::stockContext() const
{
    return m_stockContext;
}

NativeAppNavigation *PersonalInfoCollectionViewModel::navigation() const
{
    return m_navigation;
}

void PersonalInfoCollectionViewModel::setStockContext(StockContext *context)
{
    if (m_stockContext == context)
        return;
    // Drops the link to the previous context, whose changes would otherwise still trigger
    // refresh(). With no earlier connection this does nothing.
    disconnect(m_stockConnection);
    m_stockContext = context;
    if (context)
        m_stockConnection = connect(context, &StockContext::changed, this, &PersonalInfoCollectionViewModel::refresh);
    // The groups are rebuilt before the signal, so its listeners already find the new link.
    refresh();
    emit stockContextChanged();
}

void PersonalInfoCollectionViewModel::setNavigation(NativeAppNavigation *navigation)
{
    if (m_navigation == navigation)
        return;
    m_navigation = navigation;
    emit navigationChanged();
}

QString PersonalInfoCollectionViewModel::displayValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("/") : trimmed;
}

// Depends on its arguments alone. With an empty code the result differs only in the link of
// "可比公司", which becomes the stock search.
QList<PersonalInfoCollectionGroup> PersonalInfoCollectionViewModel::groupsFor(const QString &stockCode,
                                                                               const QString &stockName)
{
    return {
        {QStringLiteral("个人基本信息"),
         {
             item("手机号码", "首页 -> 我的 -> 账号安全", "用于手机号验证码登录、账号注册、账号识别及账号安全展示",
                  AppRouteLocations::accountSecurity),
             item("姓名", "首页 -> 我的", "用于展示用户身份信息、区分账号主体并辅助账号资料管理",
                  AppRouteLocations::profile),
         }},
        {QStringLiteral("个人上网信息"),
         {
             item("关联个股", "首页 -> 搜索股票",
                  "用于绑定当前服务公司，加载首页信息流、行情详情、数据库来源、AI 问答和交付物报告上下文",
                  AppRouteLocations::stockSearch),
             item("可比公司", "首页 -> 可比公司管理", "用于管理同业对标对象，支持可比公司行情、图表对比和相关分析",
                  comparableCompanyRoute(stockCode, stockName)),
             item("订阅设置", "首页 -> 我的 -> 订阅设置", "用于保存服务卡片和智能体订阅偏好，控制推送内容范围",
                  AppRouteLocations::subscriptions),
             item("对话记录", "AI -> 历史对话", "用于加载、查看、复用和删除历史对话，提供连续的 AI 问答体验",
                  AppRouteLocations::conversationHistory),
             item("点赞记录", "", "用于接收用户对 AI 回答的评价反馈，辅助优化回答体验"),
             item("反馈/举报内容", "", "用于提交产品问题、内容问题或合规举报，并便于后续联系与处理"),
             item("知识库", "知识库 -> 我的来源",
                  "用于保存和检索用户选择、导入或转存的来源材料，作为 AI 问答和报告生成的引用上下文",
                  QStringLiteral("/app/database")),
             item("生成报告", "交付物", "用于创建、查看、下载、转为来源、发布或删除交付物中的报告产出",
                  QStringLiteral("/app/workbench")),
         }},
        {QStringLiteral("常用设备信息"),
         {
             item("设备标识符", "", "用于识别设备，进行消息推送或安全保障等功能"),
             item("设备硬件信息", "", "用于适配不同设备环境、排查质量问题并保障应用稳定运行"),
             item("网络信息", "", "用于完成网络请求、判断连接状态、保障接口调用和推送服务稳定性"),
             item("推送信息日志", "", "用于处理通知送达、打开跳转和前台通知展示，便于排查推送问题"),
             item("软件列表信息", "", "优化SDK长连接稳定性，提升推送送达率"),
         }},
    };
}

void PersonalInfoCollectionViewModel::refresh()
{
    // The context is held by a QPointer, so a destroyed one reads as null and counts as no bound
    // stock.
    const QString code = m_stockContext ? m_stockContext->stockCode() : QString();
    const QString name = m_stockContext ? m_stockContext->stockName() : QString();
    m_groups.assign(groupsFor(code, name));
}

void PersonalInfoCollectionViewModel::openLink(const QString &location, const QString &displayedName)
{
    if (location.isEmpty())
        return;
    // Tested after the empty location, so a row without a link shows no toast.
    if (!m_navigation) {
        AppToast::info(displayedName + kUnavailableSuffix);
        return;
    }
    m_navigation->pushAppRoute(location);
}

} // namespace tvr
