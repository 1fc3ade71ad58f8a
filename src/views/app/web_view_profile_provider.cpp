/*
 * Builds the web views' shared profile from a line of QML and from then on reaches it only by
 * property names and invoked methods, so no web engine type appears here. Publishing HTML needs a
 * profile that already exists and does not create one. Addresses meant for the system pass a
 * scheme check before the opener gets them.
 */
#include "views/app/web_view_profile_provider.h"

#include "common/app_user_agent.h"
#include "common/web_address.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace tvr {

void WebViewProfileProvider::prepareProcess()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

QString WebViewProfileProvider::moduleImportPath()
{
    // The program lies in <build>/src, the QML plugins in <build>/qml.
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../qml"));
}

WebViewProfileProvider::WebViewProfileProvider(QString storageFolder, QObject *parent)
    : QObject(parent)
    , m_storageFolder(std::move(storageFolder))
    , m_urlOpener([](const QUrl &address) { return QDesktopServices::openUrl(address); })
{
}

WebViewProfileProvider::~WebViewProfileProvider() = default;

QObject *WebViewProfileProvider::profile(QObject *context)
{
    // An object that belongs to no QML context has no engine, and without one there is nothing to
    // create the profile with.
    QQmlEngine *engine = qmlEngine(context);
    if (!engine) {
        qWarning() << "The web view profile needs a QML engine";
        return nullptr;
    }
    return profile(*engine);
}

QObject *WebViewProfileProvider::profile(QQmlEngine &engine)
{
    // The engine counts only until a profile exists: later callers get the same one whatever
    // engine they pass. After a failed creation the pointer is still empty, so the next call tries
    // again.
    if (m_profile)
        return m_profile.get();
    QQmlComponent component(&engine);
    // No downloads from a document: the app's own download flow saves files.
    component.setData("import TvrWebEngine\n"
                      "WebDocumentProfile { onDownloadRequested: (download) => download.cancel() }\n",
                      QUrl());
    m_profile.reset(component.create());
    if (!m_profile) {
        qWarning().noquote() << "The web view profile could not be created:" << component.errorString();
        return nullptr;
    }
    if (!m_storageFolder.isEmpty()) {
        // In this order: the name makes the profile keep its data on disk and
        // resets its folders to ones derived from the name, which the paths replace.
        m_profile->setProperty("storageName", QStringLiteral("WebView2"));
        m_profile->setProperty("offTheRecord", false);
        m_profile->setProperty("persistentStoragePath", m_storageFolder);
        m_profile->setProperty("cachePath", QDir(m_storageFolder).filePath(QStringLiteral("cache")));
    }
    const QString engineAgent = m_profile->property("httpUserAgent").toString();
    m_profile->setProperty("httpUserAgent",
                           AppUserAgent::appendTo(engineAgent.isEmpty() ? std::nullopt : std::optional(engineAgent)));
    // The unique_ptr owns the profile. Without this call the QML engine could take over a
    // parentless object returned from an invokable method and delete it in a garbage collection.
    QQmlEngine::setObjectOwnership(m_profile.get(), QQmlEngine::CppOwnership);
    return m_profile.get();
}

QUrl WebViewProfileProvider::publishHtml(const QByteArray &html)
{
    // Stays empty when there is no profile, and releaseHtml ignores an empty address.
    QUrl address;
    if (m_profile)
        QMetaObject::invokeMethod(m_profile.get(), "publishHtml", Q_RETURN_ARG(QUrl, address), Q_ARG(QByteArray, html));
    return address;
}

void WebViewProfileProvider::releaseHtml(const QUrl &address)
{
    if (m_profile && !address.isEmpty())
        QMetaObject::invokeMethod(m_profile.get(), "releaseHtml", Q_ARG(QUrl, address));
}

bool WebViewProfileProvider::mayOpenExternally(const QUrl &address)
{
    // The recipient of a mailto address is its path, so "mailto:" alone and "mailto:?subject=Hi"
    // are both refused.
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !address.path().isEmpty();
    return isWebAddress(address);
}

bool WebViewProfileProvider::openExternally(const QUrl &address)
{
    // An empty opener counts as a refusal; calling it would throw std::bad_function_call.
    if (!mayOpenExternally(address) || !m_urlOpener)
        return false;
    return m_urlOpener(address);
}

} // namespace tvr
