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

    explicit ApiWorkbenchOutputRepository(std::shared_ptr<WorkbenchOutputService> service);

    QCoro::Task<int> fetchGeneratingOutputCount(QString stockCode) override;

    // Reply readers, public for their tests.
    // Throws unless the result passed the shared success test; a blank or
    // missing "msg" falls back to kDefaultFailure.
    static void throwIfFailed(const HttpResult &result);
    // The rows of a list reply, wherever the server put them: a reference into
    // the envelope (or to an empty array), so the rows are never copied.
    static const Json &outputRows(const Json &envelope);
    // The lenient bool of the output readers: numbers other than 0, "true" and "1".
    static bool asBool(const Json &value);

private:
    std::shared_ptr<WorkbenchOutputService> m_service;
};

} // namespace tvr
