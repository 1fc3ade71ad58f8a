#pragma once

#include "data/services/financial_telegraph_service.h"
#include "domain/models/financial_telegraph_page.h"

#include <QCoroTask>

#include <memory>

namespace tvr {

// Reads news flash pages; fails with FinancialTelegraphException.
class FinancialTelegraphRepository
{
public:
    static inline const QString kLoadFailed = QStringLiteral("财经电报加载失败");

    explicit FinancialTelegraphRepository(std::shared_ptr<FinancialTelegraphService> service);
    virtual ~FinancialTelegraphRepository() = default;

    virtual QCoro::Task<FinancialTelegraphPage> fetchItems(int page, QString stockCode);

    // The page of an already unwrapped reply (a list, or a map holding one).
    static FinancialTelegraphPage pageFrom(const Json &payload);
    // The payload of a reply; throws for a failed status.
    static Json unwrap(const HttpResult &reply);

private:
    std::shared_ptr<FinancialTelegraphService> m_service;
};

} // namespace tvr
