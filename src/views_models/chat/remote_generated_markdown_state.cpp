/*
 * Loads a text attachment from an address and exposes it to a view as a status and a text. A
 * changed address or rule, and reload(), all lead to restart(), which launches load() unless the
 * view is still being built. load() awaits the static loadGeneratedMarkdown() and publishes the
 * outcome only while its ticket from m_loads is still the latest.
 */
#include "views_models/chat/remote_generated_markdown_state.h"

#include "common/http_utils.h"
#include "common/oss_url_signing.h"
#include "common/task_launcher.h"
#include "common/web_address.h"
#include "common/web_text.h"

#include <QUrl>

namespace tvr {

namespace {

bool isAllowedAddress(const QUrl &url, bool httpsOnly)
{
    return httpsOnly ? isSecureDownloadAddress(url) : isWebAddress(url);
}

} // namespace

RemoteGeneratedMarkdownState::RemoteGeneratedMarkdownState(QObject *parent)
    : QObject(parent)
{
}

RemoteGeneratedMarkdownState::~RemoteGeneratedMarkdownState() = default;

void RemoteGeneratedMarkdownState::setUrl(const QString &url)
{
    if (m_url == url)
        return;
    m_url = url;
    emit urlChanged();
    restart();
}

void RemoteGeneratedMarkdownState::setHttpsOnly(bool value)
{
    if (m_rules.httpsOnly == value)
        return;
    m_rules.httpsOnly = value;
    emit rulesChanged();
    restart();
}

void RemoteGeneratedMarkdownState::setMaxBytes(qint64 value)
{
    if (m_rules.maxBytes == value)
        return;
    m_rules.maxBytes = value;
    emit rulesChanged();
    restart();
}

void RemoteGeneratedMarkdownState::reload()
{
    restart();
}

void RemoteGeneratedMarkdownState::classBegin()
{
    // The QML engine calls this before it assigns the properties, so setting several of them leads
    // to one load in componentComplete(). An object created in C++ skips this step and loads from
    // its first changed property.
    m_deferred = true;
}

void RemoteGeneratedMarkdownState::componentComplete()
{
    m_deferred = false;
    restart();
}

void RemoteGeneratedMarkdownState::restart()
{
    if (m_deferred)
        return;
    launchTask(load(), QStringLiteral("generated markdown"));
}

void RemoteGeneratedMarkdownState::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

QCoro::Task<void> RemoteGeneratedMarkdownState::load()
{
    // Starting a new load makes the tickets of earlier ones stale; those still run on, but their
    // results are dropped at the check after the wait.
    const auto ticket = m_loads.start();
    // Cleared before the status changes, so the previous document's text is not shown under the
    // new address.
    if (!m_text.isEmpty()) {
        m_text.clear();
        emit textChanged();
    }
    setStatus(Loading);

    QString text;
    bool failed = false;
    try {
        QCoro::Task<QString> loading = loadGeneratedMarkdown(m_url, m_timeLimit, m_signingRequest, m_rules);
        text = co_await std::move(loading);
    } catch (const std::exception &error) {
        if (ticket)
            qWarning().noquote() << "[GeneratedMarkdown] load failed:" << error.what();
        // Only noted here, so that success and failure pass the same ticket check before anything
        // is published.
        failed = true;
    }
    if (!ticket)
        co_return;
    if (failed) {
        setStatus(Failed);
        co_return;
    }
    // The text is in place before the status, so a handler of Ready can read it. The loaded text
    // is already trimmed, so a body of blanks alone ends as Empty.
    m_text = std::move(text);
    emit textChanged();
    setStatus(m_text.isEmpty() ? Empty : Ready);
}

QCoro::Task<QString> RemoteGeneratedMarkdownState::loadGeneratedMarkdown(QString address,
                                                                         std::chrono::milliseconds limit,
                                                                         HttpRequestFunction signingRequest,
                                                                         FetchRules rules)
{
    // Refused before any signing request: only web addresses are ever fetched.
    if (!isAllowedAddress(QUrl(address.trimmed()), rules.httpsOnly))
        throw GeneratedMarkdownException(kFailedMessage);
    QCoro::Task<QString> resolving = resolveUrlForLoading(address, std::move(signingRequest));
    const QString resolved = co_await std::move(resolving);
    const QUrl url(resolved);
    // Checked again because resolving may return a different address, which has to meet the same
    // rules before it is fetched.
    if (!isAllowedAddress(url, rules.httpsOnly))
        throw GeneratedMarkdownException(kFailedMessage);

    QString text;
    try {
        QCoro::Task<QString> fetching = fetchWebText(url, limit, rules.maxBytes);
        text = co_await std::move(fetching);
    } catch (const WebTextException &error) {
        // A timeout is told apart first, then an HTTP status, so 503 gives "附件加载失败 (503)". Status
        // 0 has no number worth showing and falls through to the plain message.
        if (error.timedOut())
            throw GeneratedMarkdownException(HttpUtils::kTimeoutMessage);
        if (error.status() != 0)
            throw GeneratedMarkdownException(QStringLiteral("附件加载失败 (%1)").arg(error.status()));
        throw GeneratedMarkdownException(kFailedMessage);
    }
    co_return text.trimmed();
}

} // namespace tvr
