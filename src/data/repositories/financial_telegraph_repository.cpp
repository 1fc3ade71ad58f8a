/*
 * Fetches one page of news flashes and turns the reply into a page model. fetchItems awaits the
 * service, unwrap checks the status and strips the envelope, and pageFrom reads the list from what
 * is left. A failed status ends the path with an exception before any item is read.
 */
#include "data/repositories/financial_telegraph_repository.h"

#include "common/http_result.h"
#include "data/repositories/financial_telegraph_exception.h"

namespace tvr {

namespace {

const Json *firstReplyField(const Json &map, std::initializer_list<const char *> keys)
{
    // A null value counts as absent, so the next key gets its turn. The returned pointer refers
    // into the map and is valid only as long as the map is.
    for (const char *key : keys) {
        const auto it = map.find(key);
        if (it != map.end() && !it->is_null())
            return &*it;
    }
    return nullptr;
}

} // namespace

FinancialTelegraphRepository::FinancialTelegraphRepository(std::shared_ptr<FinancialTelegraphService> service)
    : m_service(std::move(service))
{
}

Json FinancialTelegraphRepository::unwrap(const HttpResult &reply)
{
    const Json &value = reply.value();
    if (!value.is_object())
        return value;
    const Json *status = firstReplyField(value, {"state", "code"});
    if (status && !telegraph::isSuccessValue(*status)) {
        const Json *msg = firstReplyField(value, {"msg"});
        const QString message = msg ? jsonText(*msg, true).trimmed() : QString();
        throw FinancialTelegraphException(message.isEmpty() ? kLoadFailed : message);
    }
    // A reply without a status is not opened here; it goes on whole, and pageFrom can still find
    // an array under its "data".
    if (status) {
        const Json *data = firstReplyField(value, {"data"});
        if (data)
            return *data;
    }
    return value;
}

FinancialTelegraphPage FinancialTelegraphRepository::pageFrom(const Json &payload)
{
    FinancialTelegraphPage page;
    const Json *list = nullptr;
    if (payload.is_array()) {
        list = &payload;
    } else if (payload.is_object()) {
        const Json *found = firstReplyField(payload, {"list", "items", "data"});
        if (found && found->is_array())
            list = found;
    }
    if (list) {
        for (const Json &entry : *list) {
            if (!entry.is_object() || entry.empty())
                continue;
            page.items.append(FinancialTelegraphItem::fromJson(entry));
        }
    }
    std::optional<bool> hasMore;
    if (payload.is_object())
        hasMore = telegraph::readNullableBool(firstReplyField(payload, {"has_more", "hasMore"}));
    // The server's own flag wins. Without a readable one, a page with at least kPageSize kept
    // items is taken to have a successor.
    page.hasMore = hasMore.value_or(page.items.size() >= FinancialTelegraphService::kPageSize);
    return page;
}

QCoro::Task<FinancialTelegraphPage> FinancialTelegraphRepository::fetchItems(int page, QString stockCode)
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchItems(page, std::move(stockCode));
    const HttpResult reply = co_await std::move(pending);
    co_return pageFrom(unwrap(reply));
}

} // namespace tvr
