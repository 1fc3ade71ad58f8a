/*
 * Turns the knowledge service's replies into models. The plain calls send a request, await it,
 * test it (searchCompanies excepted) and read the payload. Chart configurations take a longer
 * path: fetchChartCardConfig answers from the cache, joins a request in flight or launches
 * runChartFlight, which waits for a slot, fetches, updates the cache and then completes the
 * promise its callers await. That path works on one ChartState, held by shared pointer and guarded
 * by no lock, so its calls and resumptions must stay on one thread.
 */
#include "data/repositories/knowledge_source_repository.h"

#include "common/json_readers.h"
#include "common/task_launcher.h"
#include "data/repositories/knowledge_source_readers.h"

#include <QCoroFuture>
#include <QFuture>
#include <QHash>
#include <QPromise>

#include <deque>

namespace tvr {

namespace {

void throwIfKnowledgeFailed(const HttpResult &reply, const QString &fallback)
{
    if (!reply.isSuccess())
        throw KnowledgeSourceException(reply, fallback);
}

// Finds the payload: the whole value of a bare data reply, otherwise the "data" member, so
// {"data": [1], "total": 3} gives [1]. A value that is no object, or has no such member, gives
// null. The result refers into `reply` or to the static null, so the reply must outlive it.
const Json &dataOf(const HttpResult &reply)
{
    static const Json null;
    const Json &value = reply.value();
    if (reply.isData())
        return value;
    if (!value.is_object())
        return null;
    const auto it = value.find("data");
    return it == value.end() ? null : *it;
}

KnowledgeSourcePage pageFrom(const HttpResult &reply)
{
    KnowledgeSourcePage page;
    // One clock reading for the whole page, so that its times are all worded relative to the same
    // moment.
    const QDateTime now = QDateTime::currentDateTime();
    const Json &data = dataOf(reply);
    if (data.is_array()) {
        for (const Json &entry : data) {
            KnowledgeSource source = knowledge::sourceFromMap(knowledge::asMap(entry), now);
            // An entry without an id is dropped, so a page may hold fewer items than the server
            // sent.
            if (!source.id.isEmpty())
                page.items << std::move(source);
        }
    }
    // Only an envelope has room for a total beside its list; with a bare list the page keeps its
    // default. The number is the server's and need not match the count of items.
    if (reply.isEnvelope() && reply.value().is_object())
        page.total = knowledge::readInt(reply.value().value("total", Json()));
    return page;
}

Json requestValueOf(const std::optional<KnowledgeSourceType> &type)
{
    // Without a type the request still carries a JSON string, not null.
    return type ? type->requestValue() : Json("");
}

} // namespace

// The chart configurations: the cache in recency order, the shared requests
// in flight and the first-in first-out limiter. Shared with running requests
// so that a reply arriving after the repository went touches live memory.
struct KnowledgeSourceRepository::ChartState
{
    // One request shared by all callers for a key: each awaits a future of this promise, which
    // runChartFlight completes once.
    struct Flight
    {
        QPromise<KnowledgeChartCardPtr> promise;
    };

    QStringList order; // least recently used first
    // Holds the same keys as `order`; whatever adds to or removes from one must do so to the
    // other, or eviction goes wrong.
    QHash<QString, KnowledgeChartCardPtr> cache;
    // Requests that may still fill the cache. An invalidated one leaves this map but lives on
    // through the pointer its coroutine holds.
    QHash<QString, std::shared_ptr<Flight>> inFlight;
    // Slots taken, from 0 to kMaxConcurrentChartRequests; queued requests are not counted.
    int active = 0;
    std::deque<std::shared_ptr<QPromise<void>>> waiters;

    void touch(const QString &key)
    {
        order.removeOne(key);
        order.append(key);
    }

    // Inserts or replaces, then evicts from the old end. With 64 keys cached, a new one makes 65
    // and the first in `order` goes; storing a known key only moves it to the end.
    void store(const QString &key, KnowledgeChartCardPtr card)
    {
        cache.insert(key, std::move(card));
        touch(key);
        while (order.size() > kChartCardCacheLimit)
            cache.remove(order.takeFirst());
    }

    // Takes a slot at once or queues for one. After the wait `active` is not raised, because
    // release() passes on a slot that is still counted. Each acquire() needs exactly one
    // release().
    QCoro::Task<void> acquire()
    {
        if (active < kMaxConcurrentChartRequests) {
            ++active;
            co_return;
        }
        auto waiter = std::make_shared<QPromise<void>>();
        waiter->start();
        waiters.push_back(waiter);
        QFuture<void> turn = waiter->future();
        co_await turn;
    }

    // With 4 active and a fifth waiting, `active` stays at 4 and the fifth runs on the freed slot.
    // Lowering the count here as well would let a newcomer slip in and make 5.
    void release()
    {
        if (waiters.empty()) {
            --active;
            return;
        }
        // The oldest waiter takes over the slot.
        const std::shared_ptr<QPromise<void>> next = waiters.front();
        waiters.pop_front();
        next->finish();
    }
};

namespace {

QCoro::Task<KnowledgeChartCardPtr> fetchUncachedChartCard(std::shared_ptr<KnowledgeSourceService> service, QString id,
                                                          QString stockCode)
{
    QCoro::Task<HttpResult> pending = service->fetchChartCardConfig(id, stockCode);
    const HttpResult reply = co_await std::move(pending);
    throwIfKnowledgeFailed(reply, KnowledgeSourceRepository::kChartFailed);
    QList<Json> candidates;
    const Json &data = dataOf(reply);
    const auto collect = [&candidates](const Json &list) {
        for (const Json &entry : list)
            candidates << knowledge::asMap(entry);
    };
    // Three shapes are read: a list, an object with a list under its own "data", or a single
    // configuration object. An inner list wins even when empty, which then means no configuration.
    if (data.is_array()) {
        collect(data);
    } else {
        const Json map = knowledge::asMap(data);
        const auto inner = map.find("data");
        if (inner != map.end() && inner->is_array())
            collect(*inner);
        else if (!map.empty())
            candidates << map;
    }
    if (candidates.isEmpty())
        co_return KnowledgeChartCardPtr();
    co_return std::make_shared<const KnowledgeChartCard>(
        KnowledgeChartCard::fromMap(knowledge::latestChartConfigItem(candidates)));
}

// Runs one shared request to its end. It works only on its own copies of the pointers and strings,
// so it finishes even if the repository is destroyed meanwhile.
QCoro::Task<void> runChartFlight(std::shared_ptr<KnowledgeSourceRepository::ChartState> state,
                                 std::shared_ptr<KnowledgeSourceService> service, QString key, QString id,
                                 QString stockCode,
                                 std::shared_ptr<KnowledgeSourceRepository::ChartState::Flight> flight)
{
    QCoro::Task<void> turn = state->acquire();
    co_await std::move(turn);
    KnowledgeChartCardPtr card;
    std::exception_ptr error;
    // A failure is kept rather than thrown on, since the slot must be given back and the promise
    // completed in either case; otherwise the slot would stay taken and the callers would wait on.
    try {
        QCoro::Task<KnowledgeChartCardPtr> reading = fetchUncachedChartCard(service, id, stockCode);
        card = co_await std::move(reading);
    } catch (...) {
        error = std::current_exception();
    }
    state->release();
    // An invalidation meanwhile removed the entry: the answer is not cached.
    if (state->inFlight.value(key) == flight) {
        // A null card is cached too, as the answer "no configuration"; a failure is not, so the
        // next call asks again.
        if (!error)
            state->store(key, card);
        // Done before the promise completes, so that a caller retrying after a failure starts a
        // new request instead of joining this ended one.
        state->inFlight.remove(key);
    }
    if (error)
        flight->promise.setException(error);
    else
        flight->promise.addResult(card);
    flight->promise.finish();
}

} // namespace

KnowledgeSourceRepository::KnowledgeSourceRepository(std::shared_ptr<KnowledgeSourceService> service)
    : m_service(std::move(service))
    , m_chart(std::make_shared<ChartState>())
{
}

KnowledgeSourceRepository::~KnowledgeSourceRepository() = default;

QCoro::Task<QList<KnowledgeSourceType>> KnowledgeSourceRepository::fetchSourceTypes(QString agentId,
                                                                                    QString stockCode)
{
    // The copy keeps the service alive while this coroutine is suspended, even if the repository
    // goes; no member is read after the wait. The other calls do the same.
    auto service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchSourceTypes(agentId, stockCode);
    const HttpResult reply = co_await std::move(pending);
    throwIfKnowledgeFailed(reply, kSourceTypesFailed);
    QList<KnowledgeSourceType> types;
    const Json &data = dataOf(reply);
    if (data.is_array()) {
        for (const Json &entry : data) {
            KnowledgeSourceType type = knowledge::sourceTypeFromMap(knowledge::asMap(entry));
            // A type needs both a label and a key; one lacking either is skipped without failing
            // the rest.
            if (!type.label.isEmpty() && !type.key().isEmpty())
                types << std::move(type);
        }
    }
    co_return types;
}

QCoro::Task<KnowledgeSourcePage> KnowledgeSourceRepository::fetchSources(int page, QString query, QString stockCode,
                                                                         KnowledgeSourceType type,
                                                                         QPointer<RequestCancellation> cancellation)
{
    auto service = m_service;
    const QString text = query.trimmed();
    QCoro::Task<HttpResult> pending = text.isEmpty()
                                          ? service->fetchSources(cancellation, page, stockCode, type.requestValue())
                                          : service->searchSources(cancellation, page, text, stockCode,
                                                                   type.requestValue());
    const HttpResult reply = co_await std::move(pending);
    throwIfKnowledgeFailed(reply, kSourcesFailed);
    co_return pageFrom(reply);
}

QCoro::Task<KnowledgeSourceDetail> KnowledgeSourceRepository::fetchSourceDetail(QString agentId,
                                                                                KnowledgeSource source,
                                                                                QString stockCode,
                                                                                KnowledgeSourceType type)
{
    auto service = m_service;
    // Picks both the request and the way its reply is read, so the two cannot disagree. The
    // interaction request needs only the source's id.
    const bool interaction = type.isHdy();
    QCoro::Task<HttpResult> pending = interaction
                                          ? service->fetchHdyDetail(source.id)
                                          : service->fetchSourceDetail(agentId, type.value, source.id, stockCode);
    const HttpResult reply = co_await std::move(pending);
    throwIfKnowledgeFailed(reply, kDetailFailed);
    co_return knowledge::detailFromMap(knowledge::asMap(dataOf(reply)), interaction);
}

QCoro::Task<KnowledgeSourcePage> KnowledgeSourceRepository::searchNewSources(
    QPointer<RequestCancellation> cancellation, QString companyCode, int page, QString query, int searchType,
    QString stockCode, std::optional<KnowledgeSourceType> type)
{
    auto service = m_service;
    QCoro::Task<HttpResult> pending = service->searchNewSources(cancellation, companyCode, page, query.trimmed(),
                                                                searchType, stockCode, requestValueOf(type));
    const HttpResult reply = co_await std::move(pending);
    throwIfKnowledgeFailed(reply, kSearchFailed);
    co_return pageFrom(reply);
}

QCoro::Task<KnowledgeSource> KnowledgeSourceRepository::importSearchResult(QString agentId, int searchType,
                                                                           KnowledgeSource source, QString stockCode,
                                                                           std::optional<KnowledgeSourceType> type)
{
    auto service = m_service;
    QCoro::Task<HttpResult> pending =
        service->importSearchResult(agentId, source.description, source.id, searchType, source.rawTime, stockCode,
                                    source.title, requestValueOf(type), source.url);
    const HttpResult reply = co_await std::move(pending);
    throwIfKnowledgeFailed(reply, kImportFailed);
    const Json item = knowledge::findImportedSourceMap(dataOf(reply), 0);
    // Only id and title are filled, with the search result's own values to fall back on; the other
    // fields keep their defaults.
    KnowledgeSource imported;
    imported.id = json::firstText(item, {"id", "kb_id", "knowledge_id", "source_id"}, source.id);
    imported.title = json::firstText(item, {"title", "name", "source_title"}, source.title);
    co_return imported;
}

QCoro::Task<QList<KnowledgeSourceCompany>> KnowledgeSourceRepository::searchCompanies(QString keywords)
{
    auto service = m_service;
    QCoro::Task<HttpResult> pending = service->searchCompanies(keywords.trimmed());
    const HttpResult reply = co_await std::move(pending);
    // Whatever the envelope's state, the object entries of its "data" list.
    QList<KnowledgeSourceCompany> companies;
    const Json &data = json::valueAt(reply.value(), "data");
    if (!reply.isEnvelope() || !data.is_array())
        co_return companies;
    for (const Json &entry : data) {
        if (!entry.is_object())
            continue;
        if (std::optional<KnowledgeSourceCompany> company = knowledge::companyFromMap(entry))
            companies << *company;
    }
    co_return companies;
}

QCoro::Task<KnowledgeChartCardPtr> KnowledgeSourceRepository::fetchChartCardConfig(QString id, QString stockCode)
{
    const std::shared_ptr<ChartState> state = m_chart;
    const QString key = stockCode + QStringLiteral("::") + id;
    // Tests for the key, not the pointer, because a cached card may be null.
    if (state->cache.contains(key)) {
        state->touch(key);
        co_return state->cache.value(key);
    }
    std::shared_ptr<ChartState::Flight> flight = state->inFlight.value(key);
    if (!flight) {
        flight = std::make_shared<ChartState::Flight>();
        flight->promise.start();
        // Entered before the launch, so that the flight finds itself in the map even if it gets
        // far before launchTask returns.
        state->inFlight.insert(key, flight);
        launchTask(runChartFlight(state, m_service, key, id, stockCode, flight), QStringLiteral("chart config"));
    }
    QFuture<KnowledgeChartCardPtr> shared = flight->promise.future();
    // A failure set on the promise is rethrown here to every caller sharing the request.
    KnowledgeChartCardPtr card = co_await shared;
    co_return card;
}

void KnowledgeSourceRepository::invalidateChartCardCache(const QString &stockCode)
{
    // The separator belongs to the prefix: clearing "60" must leave "600::a" alone.
    const QString prefix = stockCode + QStringLiteral("::");
    for (auto it = m_chart->cache.begin(); it != m_chart->cache.end();) {
        if (it.key().startsWith(prefix)) {
            m_chart->order.removeOne(it.key());
            it = m_chart->cache.erase(it);
        } else {
            ++it;
        }
    }
    // Forgotten requests run on, keep their slots and still answer their callers, but their
    // results are not cached; a new call for the key starts afresh.
    for (auto it = m_chart->inFlight.begin(); it != m_chart->inFlight.end();) {
        if (it.key().startsWith(prefix))
            it = m_chart->inFlight.erase(it);
        else
            ++it;
    }
}

QStringList KnowledgeSourceRepository::cachedChartCardKeys() const
{
    return m_chart->order;
}

} // namespace tvr
