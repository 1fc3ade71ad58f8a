#pragma once

#include <QString>
#include <QtTest>

namespace tvr::test {

// The object-storage host the address table names; tests that sign set it
// with OssUrlSigning::setHosts.
inline const QString kTableStorageHost = QStringLiteral("bucket.test");

// One table of addresses a server may name for a document, for every path
// that opens one: "address" (QString) and "web" (bool, loaded at all). Only
// an absolute http(s) address with a host is ever loaded.
inline void addDocumentAddressRows()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("web");
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("file with a host") << QStringLiteral("file://bucket.test/etc/passwd") << false;
    QTest::newRow("data") << QStringLiteral("data:text/html,<script>alert(1)</script>") << false;
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(document.cookie)") << false;
    QTest::newRow("javascript with a host") << QStringLiteral("javascript://news.example.test/%0Aalert(1)") << false;
    QTest::newRow("qrc") << QStringLiteral("qrc:/qt/qml/TvrTerminal/widgets/NativeWebDocument.qml") << false;
    QTest::newRow("ftp") << QStringLiteral("ftp://files.example.test/a.pdf") << false;
    QTest::newRow("ftp on the storage host") << QStringLiteral("ftp://bucket.test/r/a.pdf") << false;
    QTest::newRow("relative path") << QStringLiteral("/reports/a.html") << false;
    QTest::newRow("relative name") << QStringLiteral("reports/a.html") << false;
    QTest::newRow("scheme-relative") << QStringLiteral("//news.example.test/a.html") << false;
    QTest::newRow("empty host") << QStringLiteral("http:///etc/passwd") << false;
    QTest::newRow("blank") << QStringLiteral("   ") << false;
    QTest::newRow("http") << QStringLiteral("http://news.example.test/a.html") << true;
    QTest::newRow("https") << QStringLiteral("https://news.example.test/a.html?id=7") << true;
    QTest::newRow("capitals and spaces") << QStringLiteral("  HTTPS://News.Example.test/a.html ") << true;
    QTest::newRow("storage host") << QStringLiteral("https://bucket.test/r/a.html") << true;
}

} // namespace tvr::test
