#pragma once

#include "common/json.h"
#include "domain/models/report_task_result.h"
#include "domain/models/workbench_output_page.h"

#include <QCoroTask>
#include <QString>

namespace tvr {

// The workbench's data layer: outputs, generating counts, output actions and
// the report-generation task protocol. Failures throw WorkbenchOutputException.
class WorkbenchOutputRepository
{
public:
    virtual ~WorkbenchOutputRepository() = default;

    // Outputs marked as generating on the first page of all agents' outputs.
    virtual QCoro::Task<int> fetchGeneratingOutputCount(QString stockCode) = 0;

    struct OutputListRequest
    {
        // Decimal text; "0" asks for every generation type.
        QString agentId;
        int page = 1;
        // Empty for an unbounded side.
        QString startDate;
        QString endDate;
        QString stockCode;
    };
    virtual QCoro::Task<WorkbenchOutputPage> fetchOutputList(OutputListRequest request) = 0;

    // Each action returns the success text to show.
    virtual QCoro::Task<QString> setOutputPublic(QString id, QString stockCode) = 0;
    virtual QCoro::Task<QString> publishOutput(QString ytddHtmlId) = 0;
    virtual QCoro::Task<QString> convertToSource(QString id, QString stockCode) = 0;
    virtual QCoro::Task<QString> deleteOutput(QString id) = 0;

    struct ReportTaskRequest
    {
        int agentId = 0;
        // Sent unchanged: a list of {"id", "type"} maps, or a text.
        Json agentSource = "";
        int fileType = 0;
        int reportType = 0;
        QString stockCode;
        QString contentSubtype;
    };
    virtual QCoro::Task<ReportTaskCreationResult> createReportTask(ReportTaskRequest request) = 0;
    // Never throws for server or transport failures: they read as a poll state.
    virtual QCoro::Task<ReportTaskPollResult> fetchReportTaskStatus(QString taskId,
                                                                   QString version = QStringLiteral("v4")) = 0;
};

} // namespace tvr
