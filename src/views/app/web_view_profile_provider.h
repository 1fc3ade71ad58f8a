#pragma once

#include <QString>

#include <memory>

class QObject;
class QQmlEngine;

namespace tvr {

// The web views' own profile, created on first use: a profile starts the web
// engine, which the first screen never needs. It is created through QML
// (`WebEngineProfile` of the QtWebEngine module), so the web engine's
// libraries are loaded only then and the executable does not link them.
class WebViewProfileProvider final
{
public:
    // What the web engine needs before the application object exists: a
    // shared OpenGL context and the OpenGL scene graph. The same as
    // QtWebEngineQuick::initialize(), without loading the web engine.
    static void prepareProcess();

    // `storageFolder` was prepared at start-up; empty when that failed, and the
    // profile then keeps its data in memory only.
    explicit WebViewProfileProvider(QString storageFolder);
    ~WebViewProfileProvider();

    QString storageFolder() const { return m_storageFolder; }
    bool isCreated() const { return bool(m_profile); }
    // The QML `WebEngineProfile`, created and configured on the first call;
    // null (with a warning) when the web engine's QML module is missing.
    QObject *profile(QQmlEngine &engine);

private:
    QString m_storageFolder;
    std::unique_ptr<QObject> m_profile;
};

} // namespace tvr
