/*
 * Decides what a document web view loads, tracks how the load goes and rules on each navigation,
 * while the view itself stays outside. Setters end in reconfigureLater(), which gathers changes
 * into one load(); that picks an address or publishes the HTML, then emits loadRequested(). The
 * view reports back through the handleLoad methods, and a failure may start load() again with the
 * fallback address. m_currentAddress and m_publishedHtml tie the parts together:
 * navigationAction() compares addresses with them, so they are set before the signal goes out.
 */
#include "native_web_document_state.h"

#include "domain/models/document_html.h"
#include "views/app/web_view_profile_provider.h"

#include "common/task_launcher.h"
#include "common/web_address.h"

#include <QCoroFuture>
#include <QFile>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace tvr {

namespace {

// Past this many characters the layout block is put in on a worker.
constexpr qsizetype kWorkerThreshold = 64 * 1024;

// The page-side half of "DocumentHeight". It runs in the view's own script
// world, where the page's scripts cannot reach the channel; the page shares
// only its DOM with it.
const char kHeightObserver[] = R"JS(
(function () {
  var state = window.__tvrDocumentHeight || (window.__tvrDocumentHeight = {});
  if (!state.channel) {
    state.pending = null;
    state.channel = new QWebChannel(qt.webChannelTransport, function (channel) {
      state.handler = channel.objects.DocumentHeight;
      if (state.pending !== null) { state.handler.report(state.pending); state.pending = null; }
    });
  }
  function send(text) {
    if (state.handler) state.handler.report(text); else state.pending = text;
  }
  var lastHeight = 0;
  var frame = 0;
  function number(value) { var n = parseFloat(value); return isFinite(n) ? n : 0; }
  function reportHeight() {
    frame = 0;
    var body = document.body, root = document.documentElement;
    if (!body || !root) return;
    [body, root].forEach(function (element) {
      element.style.overflow = 'hidden';
      element.style.height = 'auto';
      element.style.minHeight = '0';
    });
    var box = body.getBoundingClientRect();
    var style = window.getComputedStyle(body);
    var range = document.createRange();
    range.selectNodeContents(body);
    var rangeBottom = Math.max(0, range.getBoundingClientRect().bottom - box.top);
    var childrenBottom = 0;
    for (var i = 0; i < body.children.length; ++i)
      childrenBottom = Math.max(childrenBottom, body.children[i].getBoundingClientRect().bottom - box.top);
    var height = Math.ceil(Math.max(rangeBottom, childrenBottom) + number(style.paddingBottom)
        + number(style.borderBottomWidth) + number(style.marginTop) + number(style.marginBottom));
    var viewport = Math.ceil(window.innerHeight);
    if (height > viewport && height - viewport <= 24) height = viewport;
    if (height > 0 && Math.abs(height - lastHeight) >= 1) {
      lastHeight = height;
      send(String(height));
    }
  }
  function schedule() {
    if (frame) cancelAnimationFrame(frame);
    frame = requestAnimationFrame(reportHeight);
  }
  if (state.observer) state.observer.disconnect();
  state.observer = null;
  if (window.ResizeObserver && document.body) {
    state.observer = new ResizeObserver(schedule);
    state.observer.observe(document.body);
  }
  window.addEventListener('load', schedule, { once: true });
  schedule();
  setTimeout(schedule, 100);
  setTimeout(schedule, 500);
})();
)JS";

} // namespace

NativeWebDocumentState::NativeWebDocumentState(QObject *parent)
    : QObject(parent)
{
}

NativeWebDocumentState::~NativeWebDocumentState()
{
    // Voids the ticket of an HTML load still waiting for its worker, so that it stops before it
    // publishes anything.
    m_loads.invalidate();
    releaseHtml();
}

void NativeWebDocumentState::setUrl(const QString &url)
{
    if (m_url == url)
        return;
    m_url = url;
    reconfigureLater();
}

void NativeWebDocumentState::setFallbackUrl(const QString &url)
{
    if (m_fallbackUrl == url)
        return;
    m_fallbackUrl = url;
    reconfigureLater();
}

void NativeWebDocumentState::setHtml(const QString &html)
{
    if (m_html == html)
        return;
    m_html = html;
    reconfigureLater();
}

void NativeWebDocumentState::setScrollable(bool scrollable)
{
    if (m_scrollable == scrollable)
        return;
    m_scrollable = scrollable;
    reconfigureLater();
}

void NativeWebDocumentState::setPreview(bool preview)
{
    if (m_preview == preview)
        return;
    m_preview = preview;
    reconfigureLater();
}

void NativeWebDocumentState::setProfiles(WebViewProfileProvider *profiles)
{
    if (m_profiles == profiles)
        return;
    // Must come before the switch: the HTML was published with the old provider and has to be
    // released there.
    releaseHtml();
    m_profiles = profiles;
    emit profilesChanged();
    reconfigureLater();
}

QString NativeWebDocumentState::heightScript()
{
    // The channel's client script comes with the web channel library, which
    // the view's QML module loads.
    static const QString script = [] {
        QFile client(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        QString text;
        if (client.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(client.readAll());
        else
            qWarning() << "The web channel's client script is missing; document heights are not reported";
        // The client script comes first because the observer calls its QWebChannel constructor.
        // The text is built once and shared by every instance, including when the client script
        // could not be read.
        return text + QString::fromUtf8(kHeightObserver);
    }();
    return script;
}

void NativeWebDocumentState::componentComplete()
{
    // Until now the setters only stored values and emitted signals, so the first load sees all the
    // initial properties together.
    m_complete = true;
    load();
}

void NativeWebDocumentState::reconfigureLater()
{
    emit configurationChanged();
    if (!m_complete || m_reconfigurePending)
        return;
    // Several properties change together when a binding updates: one load.
    m_reconfigurePending = true;
    // Runs on the next turn of the event loop, and not at all if this object is gone by then.
    // Setting the address, the HTML and the scroll mode in one go emits configurationChanged()
    // three times but loads once.
    QTimer::singleShot(0, this, [this] {
        m_reconfigurePending = false;
        // A new configuration starts with the main address again and may use the fallback once
        // more.
        m_fallbackUsed = false;
        load();
    });
}

void NativeWebDocumentState::load()
{
    if (!m_complete)
        return;
    // Everything of the previous load is undone before a new source is chosen: a pending HTML load
    // is voided, the published HTML released and the address cleared. Until a new address is set,
    // navigationAction() finds no current document to match.
    m_loads.invalidate();
    m_loadStopped = false;
    setProgressState(0, false);
    releaseHtml();
    m_currentAddress.clear();
    QString given;
    if (m_fallbackUsed && !m_fallbackUrl.isEmpty())
        given = m_fallbackUrl;
    else if (!m_url.isEmpty())
        given = m_url;
    else if (m_profiles && m_profiles->profile(this)) {
        // HTML is used only when there is no address to load, and it needs a profile. Without one,
        // the code falls through to the error for nothing to load.
        launchTask(publishAndLoad(m_html, m_scrollable), QStringLiteral("document html"));
        return;
    }
    if (given.isEmpty()) {
        qWarning() << "A document web view has nothing it can load";
        setProgressState(m_progress, true);
        return;
    }
    const QUrl address(given.trimmed(), QUrl::TolerantMode);
    // A local file, a script or any other scheme never reaches the view.
    if (!isWebAddress(address)) {
        qWarning() << "A document web view refused an address that is not a web address";
        // A refused address is reported as unsupported and not as an error, so the two cases can
        // be told apart.
        setProgressState(m_progress, false, true);
        return;
    }
    m_currentAddress = address;
    emit loadRequested(address);
}

// The text and scroll mode are taken by value, since the properties may change while the coroutine
// waits for the worker.
QCoro::Task<void> NativeWebDocumentState::publishAndLoad(QString html, bool scrollable)
{
    const auto ticket = m_loads.start();
    // Captures nothing, so the worker works on its own copies and does not touch this object.
    const auto prepare = [](const QString &text, bool scrolls) { return prepareDocumentHtml(text, scrolls).toUtf8(); };
    QByteArray prepared;
    // 65535 characters are prepared right here, 65536 go to a worker. The short way does not wait,
    // so it has no need to check the ticket.
    if (html.size() < kWorkerThreshold) {
        prepared = prepare(html, scrollable);
    } else {
        QFuture<QByteArray> preparing = QtConcurrent::run(prepare, html, scrollable);
        prepared = co_await std::move(preparing);
        // A newer configuration, or the view's end, took over.
        if (!ticket)
            co_return;
    }
    // The provider may have been taken away during the wait, as setProfiles() only schedules the
    // next load.
    if (!m_profiles) {
        setProgressState(m_progress, true);
        co_return;
    }
    m_publishedHtml = m_profiles->publishHtml(prepared);
    m_currentAddress = m_publishedHtml;
    emit loadRequested(m_publishedHtml);
}

// Clearing the address after the release makes a second call do nothing, so callers need not check
// first.
void NativeWebDocumentState::releaseHtml()
{
    if (m_publishedHtml.isEmpty())
        return;
    if (m_profiles)
        m_profiles->releaseHtml(m_publishedHtml);
    m_publishedHtml.clear();
}

void NativeWebDocumentState::setProgressState(int progress, bool hasError, bool unsupported)
{
    // Emits once for the three values together, and not at all when none of them changed.
    if (m_progress == progress && m_hasError == hasError && m_unsupported == unsupported)
        return;
    m_progress = progress;
    m_hasError = hasError;
    m_unsupported = unsupported;
    emit progressChanged();
}

void NativeWebDocumentState::handleLoadStarted()
{
    m_loadStopped = false;
    // Starting clears the error and the progress but keeps the unsupported mark, which load()
    // clears.
    setProgressState(0, false, m_unsupported);
}

void NativeWebDocumentState::handleLoadProgress(int progress)
{
    // Progress only climbs during a load: 40 reported after 60 stays 60, and 150 becomes 100.
    // Reports that arrive after the load has ended are dropped.
    if (!m_loadStopped)
        setProgressState(qBound(0, std::max(m_progress, progress), 100), m_hasError, m_unsupported);
}

bool NativeWebDocumentState::handleLoadSucceeded()
{
    m_loadStopped = true;
    setProgressState(100, m_hasError, m_unsupported);
    // True for a document that does not scroll by itself.
    return !m_scrollable;
}

void NativeWebDocumentState::handleLoadFailed()
{
    m_loadStopped = true;
    // Only a web address is worth a second try: anything else is refused by load().
    if (!m_fallbackUsed && !m_fallbackUrl.isEmpty() && !m_url.isEmpty()
        && isWebAddress(QUrl(m_fallbackUrl.trimmed(), QUrl::TolerantMode))) {
        // Set before load(), which reads it to pick the fallback. It also limits the switch to
        // one: if the fallback fails too, the error below is shown. A view that shows only HTML
        // has no main address and goes straight to the error.
        m_fallbackUsed = true;
        load();
        return;
    }
    setProgressState(m_progress, true);
}

void NativeWebDocumentState::retry()
{
    // Starts over with the main address, even if the fallback was the last one tried, and loads at
    // once without waiting for the event loop.
    m_fallbackUsed = false;
    load();
}

// The checks run from the narrowest case to the widest and the first match decides: frames, the
// document itself, redirects, then pages on the same host. What is left is refused in the view,
// and at most handed to the browser.
NativeWebDocumentState::NavigationAction NativeWebDocumentState::navigationAction(const QUrl &address, bool mainFrame,
                                                                                 int navigationType)
{
    if (!mainFrame) {
        // Frames inside the document: web content (or an empty "about:" frame) only, never local files.
        return isWebAddress(address) || address.scheme().compare(QLatin1String("about"), Qt::CaseInsensitive) == 0
                   ? AcceptNavigation
                   : IgnoreNavigation;
    }
    // Paths ending in "/docs" and "/docs/" count as the same, as do "/a/../docs" and "/docs". The
    // query and the fragment still have to match.
    const auto same = [](const QUrl &a, const QUrl &b) {
        return a.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments)
               == b.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
    };
    // The address asked for is not trusted for being the current one: only a
    // web address or the HTML this view published is shown.
    if (!m_currentAddress.isEmpty() && same(address, m_currentAddress)
        && (isWebAddress(address) || (!m_publishedHtml.isEmpty() && same(address, m_publishedHtml))))
        return AcceptNavigation;
    // The server moving the document elsewhere is still the document.
    if (navigationType == Redirect)
        return isWebAddress(address) ? AcceptNavigation : IgnoreNavigation;
    // Only the host is compared, without regard to case, so the scheme and the port may differ.
    // Both sides must be web addresses, otherwise two addresses with empty hosts would match.
    if (!m_preview && isWebAddress(address) && isWebAddress(m_currentAddress)
        && address.host().compare(m_currentAddress.host(), Qt::CaseInsensitive) == 0)
        return AcceptNavigation;
    // A preview follows nothing; elsewhere another site opens in the browser.
    if (!m_preview && (navigationType == LinkClicked || navigationType == FormSubmitted) && m_profiles)
        m_profiles->openExternally(address);
    // Also reached after the address was handed to the browser, so that the view keeps its
    // document.
    return IgnoreNavigation;
}

void NativeWebDocumentState::openNewWindow(const QUrl &address)
{
    // The request never opens a window here: it goes to the browser, or is dropped in a preview or
    // without a provider.
    if (!m_preview && m_profiles)
        m_profiles->openExternally(address);
}

} // namespace tvr
