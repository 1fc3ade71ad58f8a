/*
 * Answers a request for notification records with fixed sample data after an optional wait.
 * fetchRecords sleeps for the delay given at construction, then wraps the array from
 * builtInRecords as data, so callers await it like a network call. The array is built anew each
 * time, so changing one result does not affect the next.
 */
#include "data/services/notification_records_service.h"

#include <QCoroTimer>

namespace tvr {

NotificationRecordsService::NotificationRecordsService(std::chrono::milliseconds delay)
    : m_delay(delay)
{
}

QCoro::Task<HttpResult> NotificationRecordsService::fetchRecords()
{
    // Copied before the wait; after it only the static builtInRecords is called, so the resumed
    // coroutine reads no member.
    const std::chrono::milliseconds delay = m_delay;
    // A zero or negative delay skips the timer, and the task finishes without suspending.
    if (delay.count() > 0)
        co_await QCoro::sleepFor(delay);
    co_return HttpResult::fromData(builtInRecords());
}

Json NotificationRecordsService::builtInRecords()
{
    // No parameter has a default, so a record that lacks a field fails to compile instead of
    // leaving a gap in the JSON.
    const auto record = [](const char *id, const char *title, const char *summary, const char *module,
                           const char *source, const char *timestamp, const char *level, const char *statusLabel,
                           bool isUnread, std::initializer_list<const char *> tags) {
        // Starts as an explicit array, so a record without tags would hold [] and not null.
        Json tagList = Json::array();
        for (const char *tag : tags)
            tagList.push_back(tag);
        return Json{{"id", id},           {"title", title},
                    {"summary", summary}, {"module", module},
                    {"source", source},   {"timestamp", timestamp},
                    {"level", level},     {"statusLabel", statusLabel},
                    {"isUnread", isUnread}, {"tags", tagList}};
    };
    // Listed newest first. Nothing here sorts the records, so a new one has to be put in its place
    // by hand.
    return Json::array({
        record("notify-01", "高危舆情提醒待确认", "近 30 分钟新增 12 条负面讨论，已命中高危词并升级到证券事务代表。",
               "舆情服务", "舆情监测中心", "2026-07-13T09:42:00", "urgent", "待确认", true,
               {"高危", "升级中", "证券事务代表"}),
        record("notify-02", "互动易敏感问题已生成回复建议", "系统基于公告和历史问答生成了一版回复口径，等待人工审核采纳。",
               "互动易", "互动易公开问题", "2026-07-13T08:18:00", "high", "待审核", true,
               {"敏感", "回复建议", "AI生成"}),
        record("notify-03", "信息披露规则更新已同步到订阅", "深交所最新规则解读已入库，并向订阅成员推送摘要和原文段落。",
               "政策推送", "交易所规则库", "2026-07-12T18:06:00", "normal", "已送达", false,
               {"规则更新", "已同步"}),
        record("notify-04", "年报材料公开发布申请已通过", "一页读懂与 FAQ 审核完成，可进入对外发布流程。", "公告财报",
               "发布申请中心", "2026-07-12T15:24:00", "success", "已通过", false, {"年报", "申请通过"}),
        record("notify-05", "股价异动提醒已触达董秘", "盘中跌幅与成交量同时触发预警，系统已完成多端推送并记录送达状态。",
               "市值行情", "行情监控引擎", "2026-07-12T10:03:00", "high", "已送达", false, {"异动", "已送达"}),
    });
}

} // namespace tvr
