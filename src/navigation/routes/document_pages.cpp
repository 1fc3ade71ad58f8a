/*
 * Packs a document's title, address and HTML into page properties; both address and HTML are
 * passed on, and nothing is chosen here.
 */
#include "navigation/routes/document_pages.h"

#include "navigation/app_route_table.h"

namespace tvr {

AppPage documentWebViewPage(const QString &title, const QString &url, const QString &html)
{
    return appPage(QStringLiteral("documents/DocumentWebViewPage.qml"), QString(),
                   {{QStringLiteral("title"), title}, {QStringLiteral("url"), url}, {QStringLiteral("html"), html}});
}

} // namespace tvr
