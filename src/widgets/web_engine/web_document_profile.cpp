#include "web_document_profile.h"

#include "inline_html_scheme_handler.h"

namespace tvr {

namespace {
// When the module loads, before any web engine object of the process exists.
void registerDocumentSchemes()
{
    InlineHtmlSchemeHandler::registerScheme();
}
} // namespace

Q_CONSTRUCTOR_FUNCTION(registerDocumentSchemes)

WebDocumentProfile::WebDocumentProfile(QObject *parent)
    : QQuickWebEngineProfile(parent)
    , m_inlineHtml(new InlineHtmlSchemeHandler(this))
{
    installUrlSchemeHandler(InlineHtmlSchemeHandler::kScheme, m_inlineHtml);
}

QUrl WebDocumentProfile::publishHtml(const QByteArray &html)
{
    return m_inlineHtml->publish(html);
}

void WebDocumentProfile::releaseHtml(const QUrl &address)
{
    m_inlineHtml->release(address);
}

int WebDocumentProfile::publishedHtmlCount() const
{
    return int(m_inlineHtml->publishedCount());
}

} // namespace tvr
