#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QQmlEngine;

namespace tvr {

// The web views' one profile, created on first use: a profile starts the web
// engine, which the first screen never needs. It is a `WebDocumentProfile` of
// the TvrWebEngine module, a plugin of its own, so the web engine's libraries
// load only then and the program does not link them.
class WebViewProfileProvider final : public QObject
{
    Q_OBJECT

public:
    // Hands an address to the system (the browser, the mail program).
    using UrlOpener = std::function<bool(const QUrl &)>;

    // What the web engine needs before the application object exists: a
    // shared OpenGL context and the OpenGL scene graph. The same as
    // QtWebEngineQuick::initialize(), without loading the web engine.
    static void prepareProcess();
    // Where the TvrWebEngine module lies beside the program.
    static QString moduleImportPath();

    // `storageFolder` was prepared at start-up; empty when that failed, and the
    // profile then keeps its data in memory only.
    explicit WebViewProfileProvider(QString storageFolder, QObject *parent = nullptr);
    ~WebViewProfileProvider() override;

    QString storageFolder() const { return m_storageFolder; }
    bool isCreated() const { return bool(m_profile); }
    // Created and configured on the first call for the engine of `context`;
    // null (with a warning) when the web engine's modules are missing.
    Q_INVOKABLE QObject *profile(QObject *context);
    QObject *profile(QQmlEngine &engine);

    // An address under which the profile's views show `html` (UTF-8) until released.
    QUrl publishHtml(const QByteArray &html);
    void releaseHtml(const QUrl &address);

    // Only http(s) and mailto addresses ever reach the system.
    static bool mayOpenExternally(const QUrl &address);
    bool openExternally(const QUrl &address);
    void setUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }

private:
    QString m_storageFolder;
    std::unique_ptr<QObject> m_profile;
    UrlOpener m_urlOpener;
};

} // namespace tvr
