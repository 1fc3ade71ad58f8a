#include "common/app_user_agent.h"
#include "views/app/client_bootstrap.h"
#include "views/app/web_view_profile_provider.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvr;

namespace {

// Whether the web engine's library is mapped into this process.
bool webEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

} // namespace

// Start-up prepares the web views' folder only; the profile, and the web
// engine with it, comes with the first request for it.
class TstWebViewProfile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppUserAgent::setVersion(QStringLiteral("3.2.0"));
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("tvr-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_web_view_profile"));
        QVERIFY(!webEngineLoaded());
    }

    // Runs first: nothing before it has loaded the web engine.
    void webEngineLoadsWithTheFirstProfileOnly()
    {
        ClientBootstrap bootstrap({});
        QCoro::waitFor(bootstrap.initializePlatformWebView());
        QVERIFY(bootstrap.webViewProfiles());
        QVERIFY(!webEngineLoaded());
        QQmlEngine engine;
        QVERIFY(bootstrap.webViewProfiles()->profile(engine));
        QVERIFY(webEngineLoaded());
    }

    void startupPreparesFolderAndProfileComesOnFirstUse_data()
    {
        QTest::addColumn<bool>("folderBlocked");
        QTest::newRow("folder created") << false;
        QTest::newRow("folder cannot be created") << true;
    }

    void startupPreparesFolderAndProfileComesOnFirstUse()
    {
        QFETCH(bool, folderBlocked);
        // A home of its own per row: a profile of an earlier row may still be writing to its folder.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QByteArray previousHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        const auto restoreHome = qScopeGuard([previousHome] { qputenv("HOME", previousHome); });
        const QDir appData(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        QVERIFY(appData.path().startsWith(home.path()));
        const QString folder = appData.filePath(QStringLiteral("WebView2"));
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        if (folderBlocked) {
            // A file where the folder belongs.
            QVERIFY(QDir().mkpath(appData.path()));
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }

        ClientBootstrap bootstrap({});
        QVERIFY(!bootstrap.webViewProfiles());
        QCoro::waitFor(bootstrap.initializePlatformWebView());
        WebViewProfileProvider *provider = bootstrap.webViewProfiles();
        QVERIFY(provider);
        QCOMPARE(provider->storageFolder(), folderBlocked ? QString() : folder);
        QCOMPARE(QFileInfo(folder).isDir(), !folderBlocked);
        QVERIFY(!provider->isCreated());

        QQmlEngine engine;
        QObject *profile = provider->profile(engine);
        QVERIFY(profile);
        QVERIFY(provider->isCreated());
        QCOMPARE(provider->profile(engine), profile);
        // The documents' own profile, not the engine's default one, with the app's token.
        QCOMPARE(profile->metaObject()->className(), "tvr::WebDocumentProfile");
        QVERIFY(profile->property("httpUserAgent").toString().contains(AppUserAgent::kProduct + u'/'));
        QCOMPARE(profile->property("offTheRecord").toBool(), folderBlocked);
        if (!folderBlocked) {
            QCOMPARE(profile->property("persistentStoragePath").toString(), folder);
            QCOMPARE(profile->property("cachePath").toString(), QDir(folder).filePath(QStringLiteral("cache")));
        }
        QFile::remove(folder);
    }
};

int main(int argc, char *argv[])
{
    WebViewProfileProvider::prepareProcess();
    QGuiApplication app(argc, argv);
    TstWebViewProfile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_view_profile.moc"
