/*
 * Checks the decision whether a remote release is newer than the running one, and how the remote
 * JSON becomes an AppUpdateInfo with version, build, notes, link and force flag. isNewerVersion()
 * is tested first on plain values; fromRemote() is then given the running version and build, which
 * also serve as fallbacks for missing fields, and hasUpdate() reports the outcome. The last tests
 * cover the version labels and the fallback of a blank version.
 */
#include "domain/models/app_update_info.h"
#include "support/test_main.h"

#include <QtTest>

using namespace tvr;

class TestAppUpdateInfo : public QObject
{
    Q_OBJECT

private slots:
    void newerVersion_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("build");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("newer");

        // The last parts are compared as 10 against 9; compared as text, 1.2.10 would come before
        // 1.2.9.
        QTest::newRow("parts compare as numbers") << "1.2.9" << 5 << "1.2.10" << 1 << true;
        QTest::newRow("older latest") << "1.2.10" << 1 << "1.2.9" << 99 << false;
        // The shorter version is padded with zeros, so the versions tie and the build decides: 6
        // is above 5.
        QTest::newRow("1.2 equals 1.2.0, build decides up") << "1.2.0" << 5 << "1.2" << 6 << true;
        QTest::newRow("1.2 equals 1.2.0, same build") << "1.2.0" << 5 << "1.2" << 5 << false;
        QTest::newRow("1.2 equals 1.2.0, lower build") << "1.2" << 5 << "1.2.0" << 4 << false;
        // The part v1 is not a number and counts as 0, so 0.3 is compared with 1.2. The version is
        // lower, and build 99 cannot make up for it.
        QTest::newRow("letter first counts 0") << "1.2" << 1 << "v1.3" << 99 << false;
        // x counts as 0, which makes both versions 1.2.0 and leaves the decision to build 2
        // against 1.
        QTest::newRow("non-numeric later part counts 0") << "1.2.0" << 1 << "1.2.x" << 2 << true;
        QTest::newRow("longer latest") << "1.2" << 9 << "1.2.0.1" << 1 << true;
    }
    void newerVersion()
    {
        QFETCH(QString, current);
        QFETCH(int, build);
        QFETCH(QString, latest);
        QFETCH(int, code);
        QFETCH(bool, newer);
        QCOMPARE(isNewerVersion(current, build, latest, code), newer);
    }

    void fromRemote_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("hasUpdate");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<int>("versionCode");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<QString>("url");

        // The running version is 1.4.2, build 37.
        QTest::newRow("no version, no code") << QByteArray("{}") << false << false << 37 << QStringList() << "";
        // The flag is trimmed and compared without regard to case. The payload has no
        // version_code, so the running build 37 is reported.
        QTest::newRow("forced yes any case")
            << QByteArray(R"({"version":"1.5.0","is_forced":" YeS "})") << true << true << 37 << QStringList() << "";
        QTest::newRow("forced boolean true")
            << QByteArray(R"({"version":"1.5.0","is_forced":true})") << true << true << 37 << QStringList() << "";
        QTest::newRow("forced number 1")
            << QByteArray(R"({"version":"1.5.0","is_forced":1})") << true << true << 37 << QStringList() << "";
        QTest::newRow("forced 0") << QByteArray(R"({"version":"1.5.0","is_forced":0})") << true << false << 37
                                  << QStringList() << "";
        QTest::newRow("forced false") << QByteArray(R"({"version":"1.5.0","is_forced":"false"})") << true << false
                                      << 37 << QStringList() << "";
        // Version and build both equal the running ones, so there is no update to force. The flag
        // matters only together with hasUpdate(), which is why fromRemote() checks the two
        // combined.
        QTest::newRow("forced without newer version has no effect")
            << QByteArray(R"({"version":"1.4.2","version_code":37,"is_forced":1})") << false << false << 37
            << QStringList() << "";
        QTest::newRow("fractional code falls back")
            << QByteArray(R"({"version_code":37.0})") << false << false << 37 << QStringList() << "";
        // A code in text form is read as a number. The version falls back to 1.4.2 and ties, so 38
        // against 37 makes the update.
        QTest::newRow("code as text decides")
            << QByteArray(R"({"version_code":"38"})") << true << false << 38 << QStringList() << "";
        QTest::newRow("blank link is absent")
            << QByteArray(R"({"download_link":"   "})") << false << false << 37 << QStringList() << "";
        // The backslashes are JSON escapes for a slash and are gone after parsing; the surrounding
        // spaces are trimmed.
        QTest::newRow("link trimmed")
            << QByteArray(R"({"download_link":" https:\/\/cdn.example/setup.exe "})") << false << false << 37
            << QStringList() << "https://cdn.example/setup.exe";
        // Only what the downloader may fetch is read as a link: https, or http on loopback.
        QTest::newRow("http link off loopback refused")
            << QByteArray("{\"download_link\":\"http://cdn.example/setup.exe\"}") << false << false << 37
            << QStringList() << "";
        QTest::newRow("ftp link refused") << QByteArray("{\"download_link\":\"ftp://cdn.example/setup.exe\"}")
                                          << false << false << 37 << QStringList() << "";
        QTest::newRow("file link refused") << QByteArray("{\"download_link\":\"file:///tmp/setup.exe\"}") << false
                                           << false << 37 << QStringList() << "";
        QTest::newRow("javascript link refused") << QByteArray("{\"download_link\":\"javascript:alert(1)\"}")
                                                 << false << false << 37 << QStringList() << "";
        QTest::newRow("relative link refused") << QByteArray("{\"download_link\":\"/downloads/setup.exe\"}") << false
                                               << false << 37 << QStringList() << "";
        QTest::newRow("https without a host refused") << QByteArray("{\"download_link\":\"https:///setup.exe\"}")
                                                      << false << false << 37 << QStringList() << "";
        QTest::newRow("http on loopback kept")
            << QByteArray("{\"download_link\":\"http://127.0.0.1:8080/setup.exe\"}") << false << false << 37
            << QStringList() << "http://127.0.0.1:8080/setup.exe";
        // The first line is recognised as a heading with its full-width colon and left out, the
        // blank line is skipped and the note is trimmed, so one entry remains.
        QTest::newRow("heading, blank line and one note")
            << QByteArray(R"({"update_text":"更新说明：\r\n\r\n  修复了登录问题  "})") << false << false << 37
            << QStringList{QStringLiteral("修复了登录问题")} << "";
        QTest::newRow("heading alone")
            << QByteArray(R"({"update_text":"更新说明 :"})") << false << false << 37 << QStringList() << "";
        // The heading text is dropped from the first line only; on the second line it is kept as
        // an ordinary note.
        QTest::newRow("heading only counts first")
            << QByteArray(R"({"update_text":"新增功能\n更新说明"})") << false << false << 37
            << QStringList{QStringLiteral("新增功能"), QStringLiteral("更新说明")} << "";
    }
    void fromRemote()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, hasUpdate);
        QFETCH(bool, forced);
        QFETCH(int, versionCode);
        QFETCH(QStringList, notes);
        QFETCH(QString, url);

        // The dereference assumes that parsing succeeded, so each row must hold valid JSON. The
        // view finds its length by the terminating null that QByteArray keeps after its data.
        const AppUpdateInfo info =
            AppUpdateInfo::fromRemote(QStringLiteral("1.4.2"), 37, *parseJson(std::string_view(data.constData())));
        QCOMPARE(info.hasUpdate(), hasUpdate);
        QCOMPARE(info.forceUpdate && info.hasUpdate(), forced);
        QCOMPARE(info.versionCode, versionCode);
        QCOMPARE(info.releaseNotes, notes);
        // An empty url column means that no link is expected, so downloadUrl must be unset and is
        // not dereferenced below.
        QCOMPARE(info.downloadUrl.has_value(), !url.isEmpty());
        if (!url.isEmpty())
            QCOMPARE(info.downloadUrl->toString(), url);
        QVERIFY(!info.latestVersion.isEmpty());
    }

    void labels_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("with code") << "1.4.2" << 37 << "v1.4.2 (37)";
        // A build of 0 or less is left out of the label together with its brackets.
        QTest::newRow("build 0") << "1.4.2" << 0 << "v1.4.2";
        QTest::newRow("negative") << "2.0" << -1 << "v2.0";
    }
    void labels()
    {
        QFETCH(QString, version);
        QFETCH(int, code);
        QFETCH(QString, label);
        QCOMPARE(buildVersionLabel(version, code), label);
        AppUpdateInfo info;
        info.currentVersion = version;
        info.currentBuildNumber = code;
        QCOMPARE(info.currentVersionLabel(), label);
    }

    // The blank version falls back to the running 1.4.2, so the versions tie and build 40 against
    // 37 still makes an update. The label pairs the fallback version with the remote build.
    void latestVersionFallsBackToCurrent()
    {
        const AppUpdateInfo info = AppUpdateInfo::fromRemote(QStringLiteral("1.4.2"), 37,
                                                             Json{{"version", "  "}, {"version_code", 40}});
        QCOMPARE(info.latestVersion, QStringLiteral("1.4.2"));
        QVERIFY(info.hasUpdate());
        QCOMPARE(info.latestVersionLabel(), QStringLiteral("v1.4.2 (40)"));
    }
};

TVR_TEST_GUILESS_MAIN(TestAppUpdateInfo)
#include "tst_app_update_info.moc"
