/*
 * Checks which addresses count as web addresses, when those need signing and which may serve a
 * download, one data row at a time. The storage host is registered for signing before the first
 * row and removed after the last, as the signing checks depend on that list.
 */
#include "common/oss_url_signing.h"
#include "common/web_address.h"
#include "support/test_main.h"
#include "support/unsafe_addresses.h"

#include <QtTest>

using namespace tvr;

// The one rule for what a document view loads, and the rules built on it.
class TstWebAddress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { OssUrlSigning::setHosts({test::kTableStorageHost}); }
    void cleanupTestCase() { OssUrlSigning::setHosts({}); }

    void webAddresses_data() { test::addDocumentAddressRows(); }

    void webAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, web);
        QCOMPARE(isWebAddress(address), web);
        // Another scheme on the storage host is never sent for signing.
        if (!web)
            QVERIFY(!requiresOssUrlSigning(address));
        // The search covers the whole text, so a web row that mentions the storage host anywhere
        // is expected to need signing.
        if (address.contains(test::kTableStorageHost) && web)
            QVERIFY(requiresOssUrlSigning(address));
    }

    void secureDownloadAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("secure");
        QTest::newRow("https") << "https://cdn.example.test/setup.exe" << true;
        QTest::newRow("http off loopback") << "http://cdn.example.test/setup.exe" << false;
        QTest::newRow("http on 127.0.0.1") << "http://127.0.0.1:8080/setup.exe" << true;
        QTest::newRow("http on localhost") << "http://localhost/setup.exe" << true;
        QTest::newRow("http on ::1") << "http://[::1]:9/setup.exe" << true;
        QTest::newRow("ftp on loopback") << "ftp://127.0.0.1/setup.exe" << false;
        QTest::newRow("file") << "file:///tmp/setup.exe" << false;
        // Three slashes leave the host empty, so the right scheme alone is not enough.
        QTest::newRow("no host") << "https:///setup.exe" << false;
        QTest::newRow("relative") << "/setup.exe" << false;
    }

    void secureDownloadAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, secure);
        QCOMPARE(isSecureDownloadAddress(QUrl(address)), secure);
    }
};

TVR_TEST_GUILESS_MAIN(TstWebAddress)
#include "tst_web_address.moc"
