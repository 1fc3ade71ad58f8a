/*
 * Sorts a logo address by its form (packaged name, inline data, remote SVG, other remote image)
 * and publishes a URL the view can load. Each changed address runs through resolve(), which ends
 * in setSource() at once; for a remote SVG the fetchSvg() coroutine calls it a second time when
 * the body is in. Source and loading change together under one signal.
 */
#include "views_models/feed/diagnostic_agent_logo.h"

#include "common/task_launcher.h"
#include "common/web_text.h"
#include "views_models/workbench/workbench_card_text.h"

#include <QCoroTask>
#include <QFile>

namespace tvr {

namespace {

QUrl svgDataUrl(const QString &svg)
{
    return QUrl(QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(svg.toUtf8().toBase64()));
}

// Looks for the tag anywhere, so an XML prolog before it does no harm, while a plain-text error
// body is refused.
bool isSvgMarkup(const QString &text)
{
    return !text.isEmpty() && text.contains(QStringLiteral("<svg"), Qt::CaseInsensitive);
}

} // namespace

DiagnosticAgentLogo::DiagnosticAgentLogo(QObject *parent)
    : QObject(parent)
{
}

void DiagnosticAgentLogo::setAddress(const QString &address)
{
    if (m_address == address)
        return;
    m_address = address;
    emit addressChanged();
    resolve();
}

QUrl DiagnosticAgentLogo::packagedImageUrl(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!trimmed.startsWith(QStringLiteral("assets/")) || trimmed.contains(QStringLiteral("..")))
        return {};
    const QString path = QStringLiteral(":/qt/qml/TvrTerminal/") + trimmed;
    // QFile wants ":/qt/...", QUrl wants "qrc:/qt/...", hence the prefix; packaged() relies on
    // that scheme.
    return QFile::exists(path) ? QUrl(QStringLiteral("qrc") + path) : QUrl();
}

void DiagnosticAgentLogo::resolve()
{
    // Comes before every branch, so a pending SVG cannot overwrite a later address that needs no
    // fetch itself.
    m_fetches.invalidate();
    const QString text = m_address.trimmed();
    if (text.isEmpty()) {
        setSource({}, false);
        return;
    }
    if (text.startsWith(QStringLiteral("assets/"))) {
        setSource(packagedImageUrl(text), false);
        return;
    }
    if (text.startsWith(QStringLiteral("data:"), Qt::CaseInsensitive)) {
        // Only an SVG is decoded, and only here: nothing else from a data URL is shown.
        const QString svg = text.startsWith(QStringLiteral("data:image/svg+xml"), Qt::CaseInsensitive)
            ? workbench::rawSvgFromLogo(text).value_or(QString()).trimmed()
            : QString();
        setSource(isSvgMarkup(svg) ? svgDataUrl(svg) : QUrl(), false);
        return;
    }
    if (workbench::logoSource(text) != workbench::LogoSource::remote) {
        setSource({}, false);
        return;
    }
    const QUrl url(text);
    if (workbench::looksLikeSvg(text)) {
        // Drops the previous logo first, so it is not shown while the new one loads.
        setSource({}, true);
        launchTask(fetchSvg(url), QStringLiteral("agent logo"));
        return;
    }
    setSource(url, false);
}

QCoro::Task<void> DiagnosticAgentLogo::fetchSvg(QUrl url)
{
    const auto ticket = m_fetches.start();
    const std::chrono::milliseconds limit = m_fetchLimit;
    QString body;
    try {
        QCoro::Task<QString> fetching = fetchWebText(url, limit, kMaxSvgBytes);
        const QString text = co_await std::move(fetching);
        body = text.trimmed();
    } catch (...) {
        // A failed fetch continues as an empty body, so loading still ends.
        body.clear();
    }
    // The address may have changed during the wait; the newer resolve() has then set the state
    // already.
    if (!ticket)
        co_return;
    setSource(isSvgMarkup(body) ? svgDataUrl(body) : QUrl(), false);
}

void DiagnosticAgentLogo::setSource(const QUrl &source, bool loading)
{
    if (m_source == source && m_loading == loading)
        return;
    m_source = source;
    m_loading = loading;
    emit sourceChanged();
}

} // namespace tvr
