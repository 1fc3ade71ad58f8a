#pragma once

#include "common/http_utils.h"

#include <QCoroTask>
#include <QString>

namespace tvr {

// The news flash endpoint. The reply comes back as the client gives it: the
// payload on success, the envelope otherwise.
class FinancialTelegraphService
{
public:
    using RequestFunction = HttpRequestFunction;

    static inline const QString kPath = QStringLiteral("/index_new/chat_list");
    static constexpr int kPageSize = 15;

    explicit FinancialTelegraphService(RequestFunction request = apiRequestFunction());

    QCoro::Task<HttpResult> fetchItems(int page, QString stockCode);

private:
    RequestFunction m_request;
};

} // namespace tvr
