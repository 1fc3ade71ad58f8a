#pragma once

#include "common/http_result.h"
#include "common/json.h"
#include "data/repositories/workbench_output_exception.h"
#include "domain/services/workbench_output_repository.h"

#include <memory>

namespace tvr {

class WorkbenchOutputService;

// The workbench output data over the platform API. Holds no state but its
// service, so overlapping calls are fine. Failures throw WorkbenchOutputException.
class ApiWorkbenchOutputRepository final : public WorkbenchOutputRepository
{
public:
    static inline const QString kDefaultFailure = QStringLiteral("交付物产出列表加载失败");
    // Each action fails with its own text when the server gives none.
    static inline const QString kSetPublicFailure = QStringLiteral("设置公开失败");
    static inline const QString kPublishFailure = QStringLiteral("发布失败");
    static inline const QString kConvertFailure = QStringLiteral("转为来源失败");
    static inline const QString kDeleteFailure = QStringLiteral("删除失败");
    static inline const QString kCreateTaskFailure = QStringLiteral("创建作品任务失败");
    static inline const QString kCreateTaskSuccess = QStringLiteral("创建作品任务成功，正在生成...");
    static inline const QString kPollSessionExpired = QStringLiteral("登录已过期，请重新登录");
    static inline const QString kPollTimeout = QStringLiteral("接口请求超时，请稍后重试");

    explicit ApiWorkbenchOutputRepository(std::shared_ptr<WorkbenchOutputService> service);

    QCoro::Task<int> fetchGeneratingOutputCount(QString stockCode) override;
    QCoro::Task<WorkbenchOutputPage> fetchOutputList(OutputListRequest request) override;
    QCoro::Task<QString> setOutputPublic(QString id, QString stockCode) override;
    QCoro::Task<QString> publishOutput(QString ytddHtmlId) override;
    QCoro::Task<QString> convertToSource(QString id, QString stockCode) override;
    QCoro::Task<QString> deleteOutput(QString id) override;
    QCoro::Task<ReportTaskCreationResult> createReportTask(ReportTaskRequest request) override;
    QCoro::Task<ReportTaskPollResult> fetchReportTaskStatus(QString taskId, QString version) override;

    // Reply readers, public for their tests.
    // Throws unless the result passed the shared success test; a blank or
    // missing "msg" falls back to `fallback`.
    static void throwIfFailed(const HttpResult &result, const QString &fallback = kDefaultFailure);
    // The rows of a list reply, wherever the server put them: a reference into
    // the envelope (or to an empty array), so the rows are never copied.
    static const Json &outputRows(const Json &envelope);
    // The lenient bool of the output readers: numbers other than 0, "true" and "1".
    static bool asBool(const Json &value);
    // A list reply as a page; `page` is the number that was asked for.
    static WorkbenchOutputPage outputPage(const Json &envelope, int page);
    static ReportTaskCreationResult creationResult(const Json &envelope);
    static ReportTaskPollResult pollResult(const Json &envelope);

private:
    std::shared_ptr<WorkbenchOutputService> m_service;
};

} // namespace tvr
