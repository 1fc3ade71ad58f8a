/*
 * Turns the server's answers about workbench outputs and report tasks into domain values. Each
 * request awaits one service call and, except for the task poll, throws WorkbenchOutputException
 * on a failed result before reading its content. Static readers then take the envelope apart,
 * accepting rows under several names and places. The poll reads failed results too, because it
 * reports them as a state.
 */
#include "data/repositories/api_workbench_output_repository.h"

#include "common/http_result.h"
#include "common/json_readers.h"
#include "data/services/workbench_output_service.h"
#include "domain/models/workbench_json_readers.h"

namespace tvr {

namespace {
// Rows counted per page when outputPage() works out whether more follow.
constexpr int kServicePageSize = 10;

} // namespace

ApiWorkbenchOutputRepository::ApiWorkbenchOutputRepository(std::shared_ptr<WorkbenchOutputService> service)
    : m_service(std::move(service))
{
}

void ApiWorkbenchOutputRepository::throwIfFailed(const HttpResult &result, const QString &fallback)
{
    if (!result.isSuccess())
        throw WorkbenchOutputException(result, fallback);
}

const Json &ApiWorkbenchOutputRepository::outputRows(const Json &envelope)
{
    // Static, so the returned reference stays valid. The other returns point into the envelope,
    // which must outlive the rows.
    static const Json none = Json::array();
    if (!envelope.is_object())
        return none;
    const auto present = [](const Json &map, const char *key) -> const Json * {
        const auto it = map.find(key);
        // A JSON null counts as absent, so a null "list" still lets "items" be tried.
        return it == map.end() || it->is_null() ? nullptr : &*it;
    };
    const Json *top = present(envelope, "list");
    if (!top)
        top = present(envelope, "items");
    // A top-level value that is not an array does not end the search; "data" is tried next.
    if (top && top->is_array())
        return *top;
    const Json *data = present(envelope, "data");
    if (data && data->is_array())
        return *data;
    if (data && data->is_object()) {
        // Here the first non-null key decides: an object under "list" gives no rows, even if
        // "items" holds an array.
        for (const char *key : {"list", "items", "records", "rows", "output_list", "data"}) {
            if (const Json *value = present(*data, key))
                return value->is_array() ? *value : none;
        }
    }
    return none;
}

bool ApiWorkbenchOutputRepository::asBool(const Json &value)
{
    return workbench::asBool(value);
}

WorkbenchOutputPage ApiWorkbenchOutputRepository::outputPage(const Json &envelope, int page)
{
    WorkbenchOutputPage result;
    for (const Json &row : outputRows(envelope))
        result.items.append(WorkbenchOutputItem::fromMap(workbench::asMap(row)));
    // Read in place: a copy of "data" would copy the whole list.
    const Json &data = json::valueAt(envelope, "data");
    result.total = workbench::asInt(json::valueAt(data, "total"));
    const bool serverHasMore = workbench::asBool(json::valueAt(data, "has_more"));
    // The server's has_more wins. Otherwise the total decides: with 25 rows, page 2 gives 20 < 25
    // and more follow, page 3 gives 30 and ends. An empty page also ends it, so a total set too
    // high cannot keep paging alive. The qint64 keeps the product from overflowing int.
    result.hasMore = serverHasMore
        || (result.total >= 1 && qint64(page) * kServicePageSize < result.total && !result.items.isEmpty());
    return result;
}

ReportTaskCreationResult ApiWorkbenchOutputRepository::creationResult(const Json &envelope)
{
    const Json &data = json::valueAt(envelope, "data");
    const QString taskId = workbench::asString(json::valueAt(data, "id")).trimmed();
    const HttpResult whole = HttpResult::fromEnvelope(envelope);
    // Without an id there is nothing to poll, so an envelope that passed the success check still
    // ends as a failure.
    if (taskId.isEmpty())
        throw WorkbenchOutputException(whole.message(kCreateTaskFailure), envelopeCode(envelope));
    return ReportTaskCreationResult{taskId, whole.message(kCreateTaskSuccess)};
}

ReportTaskPollResult ApiWorkbenchOutputRepository::pollResult(const Json &envelope)
{
    using json::valueAt;
    const int code = workbench::asInt(json::firstPresent(envelope, {"state", "code", "status"}));
    const QString message = workbench::asString(valueAt(envelope, "msg"));
    const auto orDefault = [&](const QString &fallback) { return message.isEmpty() ? fallback : message; };
    if (code == 403)
        return {ReportTaskPollState::terminalFailure, {}, orDefault(kPollSessionExpired)};
    // Tested before code 1, so an envelope that carries both the timeout mark and a success code
    // is a terminal failure.
    if (const Json &errorType = valueAt(envelope, "error_type");
        errorType.is_string() && errorType.get<std::string>() == "timeout")
        return {ReportTaskPollState::terminalFailure, {}, orDefault(kPollTimeout)};
    if (code == 1) {
        // Read in place: "data" holds the finished report's whole HTML.
        const Json &data = valueAt(envelope, "data");
        return {ReportTaskPollState::completed, workbench::asString(json::firstPresent(data, {"title", "name"})),
                message};
    }
    // Codes other than 403 and 1 leave the task pending, error codes included, so the caller has
    // to limit how long it polls.
    return {ReportTaskPollState::pending, {}, message};
}

QCoro::Task<int> ApiWorkbenchOutputRepository::fetchGeneratingOutputCount(QString stockCode)
{
    // The copy lives in the coroutine frame and keeps the service alive during the await, even if
    // this repository is destroyed meanwhile. The other requests do the same.
    const std::shared_ptr<WorkbenchOutputService> service = m_service;
    WorkbenchOutputService::OutputListQuery query;
    query.agentId = QStringLiteral("0");
    query.stockCode = std::move(stockCode);
    // Only the first page is asked for, so generating outputs on later pages are not counted.
    query.page = 1;
    query.polling = true;
    const HttpResult result = co_await service->fetchOutputList(std::move(query));
    throwIfFailed(result);
    int count = 0;
    for (const Json &row : outputRows(result.value())) {
        if (!row.is_object())
            continue;
        const auto flag = row.find("is_generating");
        if (flag != row.end() && asBool(*flag))
            ++count;
    }
    co_return count;
}

QCoro::Task<WorkbenchOutputPage> ApiWorkbenchOutputRepository::fetchOutputList(OutputListRequest request)
{
    const std::shared_ptr<WorkbenchOutputService> service = m_service;
    WorkbenchOutputService::OutputListQuery query;
    query.agentId = request.agentId;
    query.stockCode = request.stockCode;
    query.page = request.page;
    query.startDate = request.startDate;
    query.endDate = request.endDate;
    const HttpResult result = co_await service->fetchOutputList(std::move(query));
    throwIfFailed(result);
    // The request is held by value in the frame and its fields were copied, not moved, so the page
    // number is still there after the await.
    co_return outputPage(result.value(), request.page);
}

QCoro::Task<QString> ApiWorkbenchOutputRepository::setOutputPublic(QString id, QString stockCode)
{
    const std::shared_ptr<WorkbenchOutputService> service = m_service;
    const HttpResult result = co_await service->setOutputPublic(std::move(id), std::move(stockCode));
    // Must come before the message is read, or a failure would be returned as if it were the
    // success text.
    throwIfFailed(result, kSetPublicFailure);
    co_return result.message(QStringLiteral("设置公开成功"));
}

QCoro::Task<QString> ApiWorkbenchOutputRepository::publishOutput(QString ytddHtmlId)
{
    const std::shared_ptr<WorkbenchOutputService> service = m_service;
    const HttpResult result = co_await service->publishOutput(std::move(ytddHtmlId));
    throwIfFailed(result, kPublishFailure);
    co_return result.message(QStringLiteral("发布成功"));
}

QCoro::Task<QString> ApiWorkbenchOutputRepository::convertToSource(QString id, QString stockCode)
{
    const std::shared_ptr<WorkbenchOutputService> service = m_service;
    const HttpResult result = co_await service->convertToSource(std::move(id), std::move(stockCode));
    throwIfFailed(result, kConvertFailure);
    co_return result.message(QStringLiteral("已转换成来源"));
}

QCoro::Task<QString> ApiWorkbenchOutputRepository::deleteOutput(QString id)
{
    const std::shared_ptr<WorkbenchOutputService> service = m_service;
    const HttpResult result = co_await service->deleteOutput(std::move(id));
    throwIfFailed(result, kDeleteFailure);
    co_return result.message(QStringLiteral("删除成功"));
}

QCoro::Task<ReportTaskCreationResult> ApiWorkbenchOutputRepository::createReportTask(ReportTaskRequest request)
{
    const std::shared_ptr<WorkbenchOutputService> service = m_service;
    WorkbenchOutputService::ReportTaskQuery query;
    query.reportType = request.reportType;
    query.fileType = request.fileType;
    query.stockCode = request.stockCode;
    query.agentSource = request.agentSource;
    query.agentId = request.agentId;
    query.contentSubtype = request.contentSubtype;
    const HttpResult result = co_await service->createReportTask(std::move(query));
    // The first of two checks: this one looks at the result as a whole, creationResult() then
    // demands a task id.
    throwIfFailed(result, kCreateTaskFailure);
    co_return creationResult(result.value());
}

QCoro::Task<ReportTaskPollResult> ApiWorkbenchOutputRepository::fetchReportTaskStatus(QString taskId, QString version)
{
    const std::shared_ptr<WorkbenchOutputService> service = m_service;
    const HttpResult result = co_await service->fetchReportTaskStatus(std::move(taskId), std::move(version));
    // No throwIfFailed() here: pollResult() must see a 403 or a timeout itself to end the task,
    // and other failures just mean another poll.
    co_return pollResult(result.value());
}

} // namespace tvr
