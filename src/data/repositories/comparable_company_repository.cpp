/*
 * Forwards the operations on a pool of comparable companies to the service and reads the replies.
 * Fetching and searching return data, so a refused reply is thrown as StockException. The changes
 * return only an optional message, which the caller has to check, as a refusal there raises
 * nothing. Each operation follows the same path: hold the service, send, await, then judge the
 * result.
 */
#include "data/repositories/comparable_company_repository.h"

#include "data/services/comparable_company_service.h"

namespace tvr {

ComparableCompanyRepository::ComparableCompanyRepository(std::shared_ptr<ComparableCompanyService> service)
    : m_service(std::move(service))
{
}

// Static, so the changes can call it after their co_await without touching the repository.
std::optional<QString> ComparableCompanyRepository::messageIfFailed(const HttpResult &result)
{
    if (result.isSuccess())
        return std::nullopt;
    return result.message(kOperationFailed);
}

// Reads leniently: data that isn't an array gives an empty list, and unusable entries are skipped
// without failing the rest. From a number, a company with a code and one with an empty code, only
// the second entry is kept.
QList<StockSearchItem> ComparableCompanyRepository::readSearchResults(const Json &data)
{
    QList<StockSearchItem> items;
    if (!data.is_array())
        return items;
    for (const Json &entry : data) {
        if (!entry.is_object())
            continue;
        auto item = StockSearchItem::fromMap(entry);
        if (item && !item->stockCode.isEmpty())
            items.append(std::move(*item));
    }
    return items;
}

QCoro::Task<ComparableCompanyListResult> ComparableCompanyRepository::fetchComparableCompanies(int page,
                                                                                              QString targetCode)
{
    // The local copy lives in the coroutine frame and keeps the service alive until the reply is
    // in, even if the repository is destroyed meanwhile. The other operations do the same.
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchComparableCompanies(page, std::move(targetCode));
    HttpResult result = co_await std::move(pending);
    // Thrown inside the coroutine, so the caller meets it when awaiting the task.
    if (!result.isSuccess())
        throw StockException(result, kListFailed);
    co_return ComparableCompanyListResult::fromEnvelope(result.value());
}

QCoro::Task<std::optional<QString>> ComparableCompanyRepository::addComparableCompany(StockSearchItem item,
                                                                                     QString targetCode,
                                                                                     QString targetName)
{
    const auto service = m_service;
    // The item is a by-value parameter, so its code stays valid in the frame while the request is
    // pending.
    QCoro::Task<HttpResult> pending = service->addComparableCompany(item.stockCode, item.cleanName(),
                                                               std::move(targetCode), std::move(targetName));
    HttpResult result = co_await std::move(pending);
    co_return messageIfFailed(result);
}

QCoro::Task<std::optional<QString>> ComparableCompanyRepository::deleteComparableCompany(QString id)
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->deleteComparableCompany(std::move(id));
    HttpResult result = co_await std::move(pending);
    co_return messageIfFailed(result);
}

// The result says only whether the reset was refused; a caller that wants the pool as it is
// afterwards has to fetch it again.
QCoro::Task<std::optional<QString>> ComparableCompanyRepository::resetComparableCompanies(QString targetCode)
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->resetComparableCompanies(std::move(targetCode));
    HttpResult result = co_await std::move(pending);
    co_return messageIfFailed(result);
}

QCoro::Task<std::optional<QString>> ComparableCompanyRepository::updateComparableChart(bool show, QString stockCode,
                                                                                      QString targetCode)
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->updateComparableChart(show, std::move(stockCode), std::move(targetCode));
    HttpResult result = co_await std::move(pending);
    co_return messageIfFailed(result);
}

QCoro::Task<QList<StockSearchItem>> ComparableCompanyRepository::searchCompanies(QString keywords)
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->searchCompanies(std::move(keywords));
    HttpResult result = co_await std::move(pending);
    // Throwing keeps a refused search apart from one without matches: a successful reply that
    // lacks "data" gives an empty list below.
    if (!result.isSuccess())
        throw StockException(result, QStringLiteral("搜索失败，请稍后重试"));
    const Json &envelope = result.value();
    const auto data = envelope.find("data");
    co_return data == envelope.end() ? QList<StockSearchItem>{} : readSearchResults(*data);
}

} // namespace tvr
