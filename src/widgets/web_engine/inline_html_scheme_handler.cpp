/*
 * Keeps each published HTML text in a hash under a random id that is also the host of its address.
 * The engine asks for such an address through requestStarted(), which finds the text by that host.
 * Once release() has dropped the text, the same address fails as not found.
 */
#include "inline_html_scheme_handler.h"

#include <QBuffer>
#include <QUuid>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace tvr {

void InlineHtmlSchemeHandler::registerScheme()
{
    // An unregistered name yields a scheme with an empty name, so a match means an earlier call
    // has done the work.
    if (QWebEngineUrlScheme::schemeByName(kScheme).name() == kScheme)
        return;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl InlineHtmlSchemeHandler::publish(const QByteArray &html)
{
    // Id128 gives 32 lower-case hex digits without braces or dashes, so the id comes back
    // unchanged from QUrl, which lower-cases hosts.
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    m_documents.insert(id, html);
    QUrl address;
    address.setScheme(QString::fromLatin1(kScheme));
    address.setHost(id);
    address.setPath(QStringLiteral("/"));
    return address;
}

void InlineHtmlSchemeHandler::release(const QUrl &address)
{
    if (address.scheme() == QLatin1String(kScheme))
        m_documents.remove(address.host());
}

void InlineHtmlSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl address = job->requestUrl();
    const auto found = m_documents.constFind(address.host());
    // Only the document itself: anything relative to it does not exist here.
    if (job->requestMethod() != "GET" || found == m_documents.constEnd() || address.path() != QLatin1String("/")) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job owns the buffer, which therefore lives as long as the engine can read from it.
    auto *body = new QBuffer(job);
    body->setData(*found);
    job->reply(QByteArrayLiteral("text/html;charset=utf-8"), body);
}

} // namespace tvr
