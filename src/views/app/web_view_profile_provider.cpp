#include "views/app/web_view_profile_provider.h"

#include <QCoreApplication>
#include <QDebug>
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

WebViewProfileProvider::WebViewProfileProvider(QString storageFolder)
    : m_storageFolder(std::move(storageFolder))
{
}

WebViewProfileProvider::~WebViewProfileProvider() = default;

QObject *WebViewProfileProvider::profile(QQmlEngine &engine)
{
    if (m_profile)
        return m_profile.get();
    QQmlComponent component(&engine);
    component.setData("import QtWebEngine\nWebEngineProfile {}\n", QUrl());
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
    QQmlEngine::setObjectOwnership(m_profile.get(), QQmlEngine::CppOwnership);
    return m_profile.get();
}

} // namespace tvr
