#pragma once

#include <QByteArray>
#include <QHash>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

namespace tvr {

// Serves HTML texts held in memory under addresses of their own
// ("tvr-document://<id>/"). A data: address would carry the text in the
// address, which the engine refuses past 2 MB; a report can be larger.
// Each text has its own host, so two documents never share an origin.
class InlineHtmlSchemeHandler final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    static inline const QByteArray kScheme = QByteArrayLiteral("tvr-document");

    // Before the web engine starts: the scheme is secure (no http content in
    // it), not local (no file access), with a host.
    static void registerScheme();

    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    QUrl publish(const QByteArray &html);
    void release(const QUrl &address);
    qsizetype publishedCount() const { return m_documents.size(); }

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QHash<QString, QByteArray> m_documents;
};

} // namespace tvr
