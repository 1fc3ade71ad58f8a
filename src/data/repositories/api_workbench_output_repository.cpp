#include "data/repositories/api_workbench_output_repository.h"

#include "common/http_result.h"
#include "data/services/workbench_output_service.h"

namespace tvr {

ApiWorkbenchOutputRepository::ApiWorkbenchOutputRepository(std::shared_ptr<WorkbenchOutputService> service)
    : m_service(std::move(service))
{
}

void ApiWorkbenchOutputRepository::throwIfFailed(const HttpResult &result)
{
    if (!result.isSuccess())
        throw WorkbenchOutputException(result, kDefaultFailure);
}

const Json &ApiWorkbenchOutputRepository::outputRows(const Json &envelope)
{
    static const Json none = Json::array();
    if (!envelope.is_object())
        return none;
    const auto present = [](const Json &map, const char *key) -> const Json * {
        const auto it = map.find(key);
        return it == map.end() || it->is_null() ? nullptr : &*it;
    };
    const Json *top = present(envelope, "list");
    if (!top)
        top = present(envelope, "items");
    if (top && top->is_array())
        return *top;
    const Json *data = present(envelope, "data");
    if (data && data->is_array())
        return *data;
    if (data && data->is_object()) {
        for (const char *key : {"list", "items", "records", "rows", "output_list", "data"}) {
            if (const Json *value = present(*data, key))
                return value->is_array() ? *value : none;
        }
    }
    return none;
}

bool ApiWorkbenchOutputRepository::asBool(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    if (value.is_null())
        return false;
    const QString text = jsonText(value, true).toLower();
    return text == QLatin1String("true") || text == QLatin1String("1");
}

QCoro::Task<int> ApiWorkbenchOutputRepository::fetchGeneratingOutputCount(QString stockCode)
{
    const std::shared_ptr<WorkbenchOutputService> service = m_service;
    WorkbenchOutputService::OutputListQuery query;
    query.agentId = QStringLiteral("0");
    query.stockCode = std::move(stockCode);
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

} // namespace tvr
