#pragma once

#include "data/repositories/workbench_output_exception.h"
#include "domain/services/workbench_output_repository.h"

namespace tvr::testing {

// Base of the doubles that serve only the generating count: every other
// operation fails loudly, so a test that reaches one by mistake shows it.
class CountOnlyWorkbenchRepository : public WorkbenchOutputRepository
{
public:
    QCoro::Task<WorkbenchOutputPage> fetchOutputList(OutputListRequest) override { throw unexpected(); }
    QCoro::Task<QString> setOutputPublic(QString, QString) override { throw unexpected(); }
    QCoro::Task<QString> publishOutput(QString) override { throw unexpected(); }
    QCoro::Task<QString> convertToSource(QString, QString) override { throw unexpected(); }
    QCoro::Task<QString> deleteOutput(QString) override { throw unexpected(); }
    QCoro::Task<ReportTaskCreationResult> createReportTask(ReportTaskRequest) override { throw unexpected(); }
    QCoro::Task<ReportTaskPollResult> fetchReportTaskStatus(QString, QString) override { throw unexpected(); }

private:
    static WorkbenchOutputException unexpected()
    {
        return WorkbenchOutputException(QStringLiteral("unexpected call on a count-only double"));
    }
};

} // namespace tvr::testing
