/*
 * Holds the state of a detail page for one knowledge source: it shows what the list already knew,
 * loads the full detail through the payload's loader and decides which body, link and bottom
 * action to offer. A new payload fills m_detail with the initial detail, start() schedules the
 * loader, and a successful load replaces m_detail as a whole. The text getters prefer m_detail and
 * fall back to the list item in the payload. A ticket from m_loads keeps the end of an outdated
 * load from changing the state. Opening a link and downloading run as coroutines that check the
 * page still exists after each wait before touching it.
 */
#include "views_models/database/database_source_detail_view_model.h"

#include "app/app_services.h"
#include "common/app_toast.h"
#include "common/file_download.h"
#include "common/oss_url_signing.h"
#include "common/save_file_dialog_service.h"
#include "common/task_launcher.h"
#include "common/user_safe_error_message.h"
#include "common/web_address.h"
#include "navigation/app_navigation.h"
#include "navigation/routes/document_pages.h"

#include <QRegularExpression>
#include <QTimer>

namespace tvr {

namespace {
// Both results come back trimmed, and two blank inputs give an empty string, which callers can
// test with isEmpty().
QString firstNonBlank(const QString &first, const QString &second)
{
    const QString trimmed = first.trimmed();
    return trimmed.isEmpty() ? second.trimmed() : trimmed;
}
} // namespace

// Builds the detail shown before any load. For an hdy source the asking user becomes the title and
// the question the content, each replaced by the general field when blank. The html is not filled,
// so until a load the body rests on the address or the text.
KnowledgeSourceDetail initialDatabaseSourceDetail(const KnowledgeSource &source, const KnowledgeSourceType &type)
{
    KnowledgeSourceDetail detail;
    detail.url = source.url;
    detail.replySuggestion = source.replySuggestion;
    if (type.isHdy()) {
        detail.title = source.questionUser.trimmed().isEmpty() ? source.title : source.questionUser;
        detail.content = source.question.trimmed().isEmpty() ? source.description : source.question;
        detail.answer = source.answer;
    } else {
        detail.title = source.title;
        detail.content = source.description;
    }
    return detail;
}

DatabaseSourceDetailViewModel::DatabaseSourceDetailViewModel(QObject *parent)
    : QObject(parent)
{
}

DatabaseSourceDetailViewModel::~DatabaseSourceDetailViewModel() = default;

void DatabaseSourceDetailViewModel::setDependencies(Dependencies dependencies)
{
    m_dependencies = std::move(dependencies);
}

void DatabaseSourceDetailViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    if (services) {
        // Replaces just these two dependencies; a resolveUrl given through setDependencies() stays
        // in place.
        m_dependencies.navigation = services->navigation();
        m_dependencies.saveDialog = services->saveFileDialog();
    }
    emit servicesChanged();
}

// A variant holding anything else is ignored and the current payload stays.
void DatabaseSourceDetailViewModel::setPayload(const QVariant &payload)
{
    if (payload.canConvert<DatabaseSourceDetailRoutePayload>())
        setRoutePayload(payload.value<DatabaseSourceDetailRoutePayload>());
}

void DatabaseSourceDetailViewModel::setRoutePayload(DatabaseSourceDetailRoutePayload payload)
{
    // Worked out before the assignment below, as it compares with the old payload. The same source
    // and type with fresh callbacks keeps the loaded detail; another source, another type, a
    // loader where there was none, or the first payload starts over.
    const bool startOver = payload.source.id != m_payload.source.id || payload.type.key() != m_payload.type.key()
                           || (!m_payload.detailLoader && payload.detailLoader) || !m_hasPayload;
    m_hasPayload = true;
    m_payload = std::move(payload);
    if (startOver)
        reset();
    emit changed();
}

void DatabaseSourceDetailViewModel::reset()
{
    // A load of the previous source may still end: its ticket is stale then.
    m_loads.invalidate();
    m_detail = m_payload.initialDetail;
    m_loadRunning = false;
    m_error.reset();
    // Without a loader nothing more will come, so the initial detail already counts as the loaded
    // one.
    m_hasLoadedDetail = !hasLoader();
    // The page has asked for loading before, so the new source loads without another call. This
    // must follow invalidate(), because start() takes a ticket that would otherwise go stale at
    // once.
    if (m_loadScheduled)
        start();
}

void DatabaseSourceDetailViewModel::setRouteReady(bool ready)
{
    if (m_routeReady == ready)
        return;
    m_routeReady = ready;
    emit changed();
}

// Works from its arguments alone, and the order of the checks is the rule. With both html and an
// address, an hdy source shows its own body while others show the address. Other sources stay on
// text during a load or after an error; an hdy source does not wait for either.
DatabaseSourceDetailViewModel::Body DatabaseSourceDetailViewModel::chooseBody(bool routeReady, bool isHdy, bool loading,
                                                                      bool hasError, const QString &originalUrl,
                                                                      const QString &html)
{
    if (!routeReady)
        return Spinner;
    if (isHdy)
        return !html.trimmed().isEmpty() || originalUrl.isEmpty() ? Hdy : Url;
    if (loading || hasError)
        return Text;
    if (!originalUrl.isEmpty())
        return Url;
    if (!html.trimmed().isEmpty())
        return Html;
    return Text;
}

int DatabaseSourceDetailViewModel::body() const
{
    return chooseBody(m_routeReady, isHdy(), loading(), hasError(), originalUrl(), m_detail.html);
}

QString DatabaseSourceDetailViewModel::title() const { return firstNonBlank(m_detail.title, m_payload.source.title); }
QString DatabaseSourceDetailViewModel::content() const
{
    return firstNonBlank(m_detail.content, m_payload.source.description);
}
QString DatabaseSourceDetailViewModel::answer() const { return firstNonBlank(m_detail.answer, m_payload.source.answer); }

// Tries the detail's content, the list item's description, its question and finally the title,
// taking the first that is not blank.
QString DatabaseSourceDetailViewModel::hdyQuestion() const
{
    const QString question = firstNonBlank(content(), m_payload.source.question);
    return question.isEmpty() ? title() : question;
}

// Used to choose the body, so the list item's address may serve while the detail is still loading.
// An hdy source keeps that fallback after the load too.
QString DatabaseSourceDetailViewModel::originalUrl() const
{
    const QString url = m_detail.url.trimmed();
    if (!url.isEmpty())
        return url;
    // A loaded detail without an address has none: the list item's no longer counts.
    if (!isHdy() && hasLoader() && m_hasLoadedDetail)
        return {};
    return m_payload.source.url.trimmed();
}

// Stricter than originalUrl(): it never uses the list item's address and stays empty until the
// loader has succeeded. Opening or downloading before then ends in a warning.
QString DatabaseSourceDetailViewModel::detailActionUrl() const
{
    return !hasLoader() || m_hasLoadedDetail ? m_detail.url.trimmed() : QString();
}

std::optional<HdyReplySuggestion> DatabaseSourceDetailViewModel::replySuggestion() const
{
    return m_detail.replySuggestion ? m_detail.replySuggestion : m_payload.source.replySuggestion;
}

// An hdy source needs a reply suggestion to open, any other source a callback to hand it to the
// AI.
bool DatabaseSourceDetailViewModel::showBottomAction() const
{
    return isHdy() ? replySuggestion().has_value() : static_cast<bool>(m_payload.onReferenceInAi);
}

QString DatabaseSourceDetailViewModel::bottomActionLabel() const
{
    if (!showBottomAction())
        return {};
    return isHdy() ? QStringLiteral("AI回复建议") : QStringLiteral("问AI");
}

// Takes the last part of the address path, or the title when there is none. "/files/report.pdf"
// gives "report.pdf", while "/files/" leaves nothing after the separator and falls back to the
// title.
QString DatabaseSourceDetailViewModel::downloadFileName(const QUrl &url, const QString &title)
{
    QString segment = url.path(QUrl::FullyDecoded);
    // An encoded separator ("..%2F..%2Fx.pdf") is one segment on the wire; only its base name is a name.
    segment = segment.mid(segment.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]"))) + 1).trimmed();
    if (!segment.isEmpty())
        return FileDownload::cleanFileName(segment);
    static const QRegularExpression reserved(QStringLiteral("[\\\\/:*?\"<>|]"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // A title such as "Q1: a/b" becomes "Q1_ a_b": reserved characters turn into underscores, runs
    // of blanks into one space. A title with nothing left gets a fixed name.
    QString name = title;
    name.replace(reserved, QStringLiteral("_"));
    name.replace(blanks, QStringLiteral(" "));
    name = name.trimmed();
    if (name.isEmpty())
        return QStringLiteral("资料");
    return FileDownload::cleanFileName(name);
}

void DatabaseSourceDetailViewModel::start()
{
    if (!hasLoader())
        return;
    // Stays set after the timer has run, which is how reset() knows that a later source should
    // load at once.
    m_loadScheduled = true;
    // After the first frame, beside the push transition rather than after it.
    QTimer::singleShot(0, this, [this, scheduled = m_loads.current()] {
        // Three cases need no load here: one is already running, perhaps from retry(), the payload
        // changed after this timer was set, or the detail has arrived.
        if (m_loadRunning || !scheduled || m_hasLoadedDetail)
            return;
        beginDetailLoad();
    });
}

void DatabaseSourceDetailViewModel::beginDetailLoad()
{
    if (!hasLoader())
        return;
    // Set before the launch, because the coroutine runs at once up to its first wait. A loader
    // that finishes immediately would otherwise clear the flag first and leave it stuck on true.
    m_loadRunning = true;
    launchTask(loadDetail(), QStringLiteral("knowledge source detail"));
    emit changed();
}

// Takes its ticket before calling the loader and tests it after the wait, before any member is
// written. A failure leaves m_detail alone, so the earlier content stays readable beside the
// error.
QCoro::Task<void> DatabaseSourceDetailViewModel::loadDetail()
{
    const auto ticket = m_loads.start();
    try {
        QCoro::Task<KnowledgeSourceDetail> loading = m_payload.detailLoader();
        KnowledgeSourceDetail detail = co_await std::move(loading);
        if (!ticket)
            co_return;
        m_detail = std::move(detail);
        m_loadRunning = false;
        m_error.reset();
        m_hasLoadedDetail = true;
        emit changed();
    } catch (const RequestCancelledException &) {
        // A cancelled load is not a failure: it sets no error message.
        if (ticket)
            m_loadRunning = false;
    } catch (const std::exception &error) {
        if (!ticket)
            co_return;
        m_loadRunning = false;
        m_error = userSafeErrorMessage(error, kLoadFailed);
        emit changed();
    }
}

void DatabaseSourceDetailViewModel::retry()
{
    if (!hasLoader())
        return;
    // The signal at the end of beginDetailLoad() announces the cleared error together with the new
    // load.
    m_error.reset();
    beginDetailLoad();
}

void DatabaseSourceDetailViewModel::openLink()
{
    launchTask(openInNewBrowserTab(), QStringLiteral("knowledge source link"));
}

void DatabaseSourceDetailViewModel::download()
{
    if (m_downloading)
        return;
    launchTask(downloadSource(), QStringLiteral("knowledge source download"));
}

QCoro::Task<void> DatabaseSourceDetailViewModel::openInNewBrowserTab()
{
    QString url = detailActionUrl();
    // Only web addresses open in the page's web view.
    if (!isWebAddress(url)) {
        AppToast::warning(kNoLink);
        co_return;
    }
    // Taken before the first wait, since the page may be closed while the address is being
    // resolved.
    const auto alive = LatestRequest::ownerGuard(this);
    if (requiresOssUrlSigning(url)) {
        try {
            // A resolver from the dependencies takes precedence over the built-in one.
            QCoro::Task<QString> resolving =
                m_dependencies.resolveUrl ? m_dependencies.resolveUrl(url) : resolveUrlForLoading(url);
            url = co_await std::move(resolving);
        } catch (const std::exception &error) {
            if (alive)
                AppToast::warning(userSafeErrorMessage(error, QStringLiteral("链接加载失败")));
            co_return;
        }
    }
    // The guard must be tested first: once the page is gone, m_dependencies can no longer be read.
    if (!alive || !m_dependencies.navigation)
        co_return;
    QCoro::Task<QVariant> pushing = m_dependencies.navigation->pushPage(documentWebViewPage(title(), url));
    co_await std::move(pushing);
}

QCoro::Task<void> DatabaseSourceDetailViewModel::downloadSource()
{
    const QUrl url(detailActionUrl());
    if (!isWebAddress(url)) {
        AppToast::warning(kNoFile);
        co_return;
    }
    if (!m_dependencies.saveDialog)
        co_return;
    const auto alive = LatestRequest::ownerGuard(this);
    // Raised before the wait, so download() turns away a second request while the save dialog or
    // the transfer is still open.
    m_downloading = true;
    emit downloadingChanged();
    try {
        FileDownload::Request request{url.toString(QUrl::FullyEncoded), downloadFileName(url, title()),
                                      QStringLiteral("选择下载位置")};
        QCoro::Task<std::optional<QString>> saving =
            FileDownload::downloadUrlToFile(std::move(request), *m_dependencies.saveDialog);
        const std::optional<QString> path = co_await std::move(saving);
        // The page was closed meanwhile, so there is no flag left to lower and no message is
        // shown.
        if (!alive)
            co_return;
        FileDownload::toastSaved(path);
    } catch (const std::exception &error) {
        if (alive)
            AppToast::error(userSafeErrorMessage(error, QStringLiteral("文件下载失败")));
    }
    // Reached after success and after failure alike, so a failed download does not block the next
    // one.
    if (alive) {
        m_downloading = false;
        emit downloadingChanged();
    }
}

// Closes the page first and then runs the action, so whatever the callback opens is not closed
// along with it.
void DatabaseSourceDetailViewModel::triggerBottomAction()
{
    if (isHdy()) {
        const std::optional<HdyReplySuggestion> suggestion = replySuggestion();
        if (!suggestion)
            return;
        // Copied to a local, like the suggestion, because handling closeRequested may destroy this
        // object and its payload. After the signal no member may be touched; the same holds for
        // the AI callback below.
        const auto callback = m_payload.onOpenHdyReplySuggestion;
        emit closeRequested();
        if (callback)
            callback(*suggestion);
        return;
    }
    if (!m_payload.onReferenceInAi)
        return;
    const auto callback = m_payload.onReferenceInAi;
    emit closeRequested();
    callback();
}

} // namespace tvr
