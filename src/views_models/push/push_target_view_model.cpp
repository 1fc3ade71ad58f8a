/*
 * Runs a push landing page: loads either a list of rows or one detail, turns the result into a
 * body state for the view, and opens the page behind a tapped row. componentComplete starts the
 * first load; load picks a loader from the kind and argument, awaits it, then stores rows in the
 * list model, content here, or an error text. changed reports loading and results, configChanged
 * the inputs. The kind also drives the titles and the rule that decides which rows open.
 */
#include "views_models/push/push_target_view_model.h"

#include "app/app_services.h"
#include "common/app_exception.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "data/repositories/push_target_repository.h"
#include "navigation/app_route_locations.h"
#include "navigation/app_route_payloads.h"
#include "navigation/native_app_navigation.h"

#include <QDebug>
#include <QRegularExpression>

#include <exception>

namespace tvr {

PushTargetViewModel::PushTargetViewModel(QObject *parent)
    : QObject(parent)
    , m_items(new PushTargetListModel(this))
{
    // The same rule as openRow, so a row shows its chevron only when a tap opens something.
    m_items->setOpensRow([this](const PushTargetContent &row) { return rowTarget(m_kind, row, {}).has_value(); });
}

PushTargetViewModel::~PushTargetViewModel() = default;

// The loader is set in advance, so configureLoaders leaves it alone and needs no services.
PushTargetViewModel *PushTargetViewModel::list(ListLoader loader, QObject *parent)
{
    auto *vm = new PushTargetViewModel(parent);
    vm->m_listLoader = std::move(loader);
    return vm;
}

PushTargetViewModel *PushTargetViewModel::detail(DetailLoader loader, QObject *parent)
{
    auto *vm = new PushTargetViewModel(parent);
    vm->m_kind = ReportDetail;
    vm->m_detailLoader = std::move(loader);
    return vm;
}

void PushTargetViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    emit configChanged();
}

NativeAppNavigation *PushTargetViewModel::navigation() const
{
    return m_navigation;
}

void PushTargetViewModel::setNavigation(NativeAppNavigation *navigation)
{
    if (m_navigation == navigation)
        return;
    m_navigation = navigation;
    emit configChanged();
}

void PushTargetViewModel::setKind(Kind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    // The opens rule reads m_kind, so loaded rows must be asked again when it changes.
    m_items->refreshOpens();
    emit configChanged();
}

void PushTargetViewModel::setArgument(const QString &argument)
{
    if (m_argument == argument)
        return;
    m_argument = argument;
    emit configChanged();
}

void PushTargetViewModel::setTab(const QString &tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    emit configChanged();
}

void PushTargetViewModel::setStockName(const QString &name)
{
    if (m_stockName == name)
        return;
    m_stockName = name;
    emit configChanged();
}

QString PushTargetViewModel::title() const
{
    return titleFor(m_kind, m_tab, m_stockName);
}

// An empty tab or stock name selects the general title; a stock name "ABC" gives "ABC · 互动易".
QString PushTargetViewModel::titleFor(Kind kind, const QString &tab, const QString &stockName)
{
    switch (kind) {
    case ReportList:
        return QStringLiteral("AI 可视化报告");
    case ReportDetail:
        return QStringLiteral("报告详情");
    case SentimentMonitor:
        return tab.isEmpty() ? kDefaultSentimentTitle : tab;
    case SentimentDetail:
        return QStringLiteral("舆情详情");
    case HdyList:
        return stockName.isEmpty() ? QStringLiteral("互动易列表") : stockName + QStringLiteral(" · 互动易");
    case HdyDetail:
        return QStringLiteral("互动易详情");
    }
    return {};
}

bool PushTargetViewModel::isListPage() const
{
    // Once a loader exists, it decides rather than the kind: a list loader makes this a list page
    // under any kind.
    if (m_listLoader || m_detailLoader)
        return bool(m_listLoader);
    return m_kind == ReportList || m_kind == SentimentMonitor || m_kind == HdyList;
}

// A refresh over loaded data stays on Content, because Loading needs nothing loaded. A failed
// refresh of five rows gives Failed, although the five rows stay in the model.
PushTargetViewModel::BodyState PushTargetViewModel::bodyState() const
{
    const bool loaded = isListPage() ? !m_items->isEmpty() : m_content.has_value();
    if (m_isLoading && !loaded)
        return Loading;
    if (!m_errorText.isEmpty())
        return Failed;
    if (!loaded)
        return Empty;
    return Content;
}

// Html wins over all else, and a url counts only without a body: url and body together give
// CardDetail.
PushTargetViewModel::DetailView PushTargetViewModel::detailView() const
{
    if (!m_content)
        return NoDetail;
    if (!m_content->html.isEmpty())
        return HtmlDetail;
    if (!m_content->url.isEmpty() && m_content->body.isEmpty())
        return UrlDetail;
    return CardDetail;
}

// Builds at most one loader and keeps it for later loads. The argument and title are copied in at
// that moment, so kind, argument, tab and stock name have to be set before the first load that
// finds a repository.
void PushTargetViewModel::configureLoaders()
{
    if (m_listLoader || m_detailLoader || !m_services)
        return;
    const std::shared_ptr<PushTargetRepository> repository = m_services->pushTargetRepository();
    if (!repository)
        return;
    const QString argument = m_argument;
    switch (m_kind) {
    case ReportList:
        m_listLoader = [repository, argument] { return repository->fetchReportList(argument); };
        break;
    case ReportDetail:
        m_detailLoader = [repository, argument] { return repository->fetchReportDetail(argument); };
        break;
    case SentimentMonitor:
        // The server filters by the title the page shows.
        m_listLoader = [repository, argument, tab = title()] { return repository->fetchSentimentList(argument, tab); };
        break;
    case SentimentDetail:
        m_detailLoader = [repository, argument] { return repository->fetchSentimentDetail(argument); };
        break;
    case HdyList:
        m_listLoader = [repository, argument] { return repository->fetchHdyList(argument); };
        break;
    case HdyDetail:
        m_detailLoader = [repository, argument] { return repository->fetchHdyDetail(argument); };
        break;
    }
}

QCoro::Task<void> PushTargetViewModel::load()
{
    if (m_isLoading)
        co_return;
    configureLoaders();
    // Set before the first suspension, so a second load call arriving during the await returns at
    // the check above.
    m_isLoading = true;
    m_errorText.clear();
    emit changed();

    // This object may be destroyed during the await; the guard is tested before any member is
    // touched again.
    const LatestRequest::Ticket alive = LatestRequest::ownerGuard(this);
    QString error;
    std::optional<QList<PushTargetContent>> rows;
    std::optional<PushTargetContent> detail;
    try {
        if (m_listLoader) {
            QCoro::Task<QList<PushTargetContent>> pending = m_listLoader();
            rows = co_await std::move(pending);
        } else if (m_detailLoader) {
            QCoro::Task<PushTargetContent> pending = m_detailLoader();
            detail = co_await std::move(pending);
        } else {
            error = PushTargetRepository::kLoadFailedMessage;
        }
    } catch (const AppException &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = PushTargetRepository::kLoadFailedMessage;
    }
    if (!alive)
        co_return;
    // Success is a filled optional with no error. Old rows or content are replaced only here,
    // which keeps them through a failure.
    if (error.isEmpty() && rows) {
        m_items->resetItems(std::move(*rows));
    } else if (error.isEmpty() && detail) {
        m_content = std::move(detail);
        m_hdy = PushHdyFields::from(*m_content);
    } else {
        // An exception with an empty message still needs a text, since bodyState knows a failure
        // only by m_errorText.
        if (error.isEmpty())
            error = PushTargetRepository::kLoadFailedMessage;
        m_errorText = error;
    }
    m_isLoading = false;
    emit changed();
}

void PushTargetViewModel::requestLoad()
{
    launchTask(load(), QStringLiteral("push landing load"), PushTargetRepository::kLoadFailedMessage);
}

// Maps a row to its route by the kind and the shape of its id. For example, id "42" opens in
// SentimentMonitor, and in ReportList if the row has a url or html; HdyList wants "hdy_42".
std::optional<PushRowTarget> PushTargetViewModel::rowTarget(Kind kind, const PushTargetContent &row,
                                                             const QString &pageTitle)
{
    static const QRegularExpression numeric(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression interaction(QStringLiteral("^hdy_[0-9]+$"));
    switch (kind) {
    case ReportList:
        if (row.url.isEmpty() && row.html.isEmpty())
            return std::nullopt;
        if (numeric.match(row.id).hasMatch())
            return PushRowTarget{AppRouteLocations::reportDetail(row.id), {}};
        // Ids that are not all digits go to the document route, which carries the whole row as its
        // payload.
        if (isValidOpaqueRouteId(row.id))
            return PushRowTarget{AppRouteLocations::pushDocument(row.id),
                                 QVariant::fromValue(PushDocumentRoutePayload{row})};
        return std::nullopt;
    case SentimentMonitor:
        if (numeric.match(row.id).hasMatch())
            return PushRowTarget{AppRouteLocations::sentimentDetail(row.id, pageTitle), {}};
        return std::nullopt;
    case HdyList:
        if (interaction.match(row.id).hasMatch())
            return PushRowTarget{AppRouteLocations::interactionDetail(row.id), {}};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void PushTargetViewModel::openRow(int row)
{
    if (row < 0 || row >= m_items->count())
        return;
    // The real title goes along, as the sentiment detail location is built from it.
    const std::optional<PushRowTarget> target = rowTarget(m_kind, m_items->at(row), title());
    if (!target || !m_navigation)
        return;
    launchTask(m_navigation->push(target->location, target->extra), QStringLiteral("push landing row"));
}

// QML calls this after setting the initial properties, so configureLoaders sees the page's kind
// and argument.
void PushTargetViewModel::componentComplete()
{
    requestLoad();
}

} // namespace tvr
