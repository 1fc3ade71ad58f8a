/*
 * Drives the two view models behind a document opened by address, against a fake HTTP server
 * shared by the whole class. PlatformUrlDocumentState turns an address and a type hint into a
 * primary address, a fallback and a kind, and has addresses on the storage host signed first.
 * SelectableRemoteDocumentState then fetches the text and offers it whole and, for plain text, in
 * chunks. Most checks depend on timing: what needs no signing is decided before the setter
 * returns, while signing and fetching need the event loop. Replies, storage hosts and the session
 * are state that outlives a single test, so the setup functions and some tests put them back.
 */
#include "common/app_user_agent.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/oss_url_signing.h"
#include "domain/models/document_file_types.h"
#include "fake_platform/fake_platform.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "support/unsafe_addresses.h"
#include "common/web_text.h"
#include "views_models/documents/platform_url_document_state.h"
#include "views_models/documents/selectable_remote_document_state.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QtTest>

using namespace tvr;

namespace {

// The one host registered for signing in initTestCase(). Other spellings of it count as well: the
// tests below expect "Bucket.Test" and "bucket.test." with a trailing dot to be signed too.
const QString kDocumentBucketHost = QStringLiteral("bucket.test");

// Holds a signing until the test lets it go.
class Gate final : public QObject
{
    Q_OBJECT

signals:
    // One emission resumes every resolver call that is waiting at that moment. It is not
    // remembered, so a call that starts waiting later needs an emission of its own.
    void opened();
};

// As QML builds it: properties first, one load when complete.
template <typename State>
void complete(State &state, const std::function<void(State &)> &configure)
{
    // Address, fallback, kind and hint are set between the two calls so that they are judged
    // together. After componentComplete() a setUrl() takes effect at once, which the tests that
    // replace an address rely on.
    state.classBegin();
    configure(state);
    state.componentComplete();
}

} // namespace

// Qt Test runs init() before each data row, not just before each function, so a request count
// checked in a test covers a single row.
class TstUrlDocumentStates : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    // One server for all tests: its base address stays the same after start(), and a reply set in
    // one test can be met by the next one that asks for the same path.
    fake::FakePlatform m_platform;

    // Plain concatenation, so the path has to begin with a slash; it may carry a query, as the
    // signed address in signingFailsThenRetrySignsAgain() does.
    QString at(const QString &path) const { return m_platform.baseUrl().toString() + path; }

    // A selectable document configured as the address view would, loaded to its end.
    void loadSelectable(SelectableRemoteDocumentState &state, const QString &address, const QString &typeHint = {})
    {
        // A failing QCOMPARE or QTRY_VERIFY in here returns from this helper only. The calling
        // test goes on with its own checks, although it is already marked as failed.
        PlatformUrlDocumentState document;
        complete<PlatformUrlDocumentState>(document, [&](auto &s) {
            s.setUrl(address);
            s.setTypeHint(typeHint);
        });
        // The server's own host is not a storage host, so the choice is made without signing and
        // is Ready with no wait. A bucket address would still be Signing here.
        QCOMPARE(document.status(), PlatformUrlDocumentState::Ready);
        complete<SelectableRemoteDocumentState>(state, [&](auto &s) {
            s.setUrl(document.primaryUrl());
            s.setFallbackUrl(document.fallbackUrl());
            s.setKind(document.kind());
        });
        // The answer can only come in once the event loop runs, which the next line lets it do, so
        // Loading is certain to be seen here.
        QCOMPARE(state.status(), SelectableRemoteDocumentState::Loading);
        QTRY_VERIFY(state.status() != SelectableRemoteDocumentState::Loading);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_platform.start());
        // The scenario supplies the replies for paths that no test sets itself. If
        // TVR_SCENARIOS_DIR is unset, the path becomes "/documents.json" and this check ends the
        // setup.
        QVERIFY(m_platform.loadScenario(qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/documents.json")));
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
        // The host list is set through a static function and so holds for the whole process;
        // cleanupTestCase() empties it again.
        OssUrlSigning::setHosts({kDocumentBucketHost});
    }

    // The view a selectable document's kind picks; only "markdown" is rendered.
    void selectableTextKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("textKind");
        QTest::newRow("markdown") << QStringLiteral("markdown") << int(SelectableRemoteDocumentState::Markdown);
        QTest::newRow("text") << QStringLiteral("text") << int(SelectableRemoteDocumentState::PlainText);
        // The capital M is the point: kinds are compared with case, so "Markdown" is an unknown
        // kind and falls back to plain text, as an empty one does.
        QTest::newRow("unknown") << QStringLiteral("Markdown") << int(SelectableRemoteDocumentState::PlainText);
        QTest::newRow("empty") << QString() << int(SelectableRemoteDocumentState::PlainText);
    }
    void selectableTextKind()
    {
        QFETCH(QString, kind);
        QTEST(int(SelectableRemoteDocumentState::textKindOf(kind)), "textKind");
    }

    void cleanupTestCase() { OssUrlSigning::setHosts({}); }

    void init()
    {
        // The sandbox is reset before the token is set, so that each row starts from this session
        // and not from what an earlier one left. Clearing the request record is what makes the
        // exact counts below hold.
        m_sandbox.reset();
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), Json::object());
        m_platform.clearRequests();
    }

    // What the address view makes of an address that needs no signing.
    void documentChoice_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("typeHint");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<bool>("pdf");
        // The surrounding spaces are trimmed before anything else is decided. An http address
        // gives two candidates, its https form and itself; an https address leaves the fallback
        // empty, as the next rows show.
        QTest::newRow("http markdown: https first, the given address as fallback")
            << " http://docs.test/a/guide.md " << "" << "markdown" << "https://docs.test/a/guide.md"
            << "http://docs.test/a/guide.md" << false;
        // Kind and PDF viewer are decided separately: the hint sets the kind to "markdown", while
        // the .pdf extension still turns usePdfViewer on.
        QTest::newRow("hint markdown wins over the extension")
            << "https://docs.test/a.pdf" << "markdown" << "markdown" << "https://docs.test/a.pdf" << "" << true;
        QTest::newRow("hint text/plain with a charset") << "https://docs.test/x" << "text/plain; charset=utf-8"
                                                        << "text" << "https://docs.test/x" << "" << false;
        // The file name is looked for in query values too, without regard to case. The percent
        // escapes must come out unchanged in the primary address.
        QTest::newRow("encoded upper-case .TXT in a query value")
            << "https://docs.test/get?file=%E6%8A%A5%E5%91%8A.TXT" << "" << "text"
            << "https://docs.test/get?file=%E6%8A%A5%E5%91%8A.TXT" << "" << false;
        // The query after ".pdf" does not hide the extension. An empty kind means that the
        // document is not for the text view.
        QTest::newRow("pdf to the web view with the pdf viewer")
            << "http://docs.test/r.pdf?x=1" << "" << "" << "https://docs.test/r.pdf?x=1" << "http://docs.test/r.pdf?x=1"
            << true;
        QTest::newRow("html to the web view") << "https://docs.test/p.html" << "" << "" << "https://docs.test/p.html"
                                              << "" << false;
    }

    void documentChoice()
    {
        QFETCH(QString, address);
        QFETCH(QString, typeHint);
        PlatformUrlDocumentState state;
        complete<PlatformUrlDocumentState>(state, [&](auto &s) {
            s.setUrl(address);
            s.setTypeHint(typeHint);
        });
        // No waiting here: an address that needs no signing has to be Ready as soon as the
        // component is complete.
        QCOMPARE(state.status(), PlatformUrlDocumentState::Ready);
        QTEST(state.kind(), "kind");
        QTEST(state.primaryUrl(), "primary");
        QTEST(state.fallbackUrl(), "fallback");
        QTEST(state.usePdfViewer(), "pdf");
        QVERIFY(m_platform.requestsTo(OssUrlSigning::kSignPath).isEmpty());
    }

    // Fetches against the test server; https attempts fail there, so an http
    // address is read only through its fallback.
    void selectableOutcomes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("typeHint");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("markdown through the http fallback, trimmed")
            << "/docs/guide.md" << "" << int(SelectableRemoteDocumentState::Ready)
            << "# 使用说明\n\n第一段：营业收入同比增长 **12.4%**。\n\n- 要点一\n- 要点二" << "";
        QTest::newRow("plain text, trimmed at both ends only")
            << "/docs/notes.txt" << "" << int(SelectableRemoteDocumentState::Ready) << "第一行\n第二行\n\n第四行" << "";
        // The address has no extension, so the kind comes from the hint alone, with the charset
        // parameter ignored. The leading "#" stays in the text as an ordinary character.
        QTest::newRow("hint makes an address without a name text")
            << "/docs/plain" << "text/plain; charset=utf-8" << int(SelectableRemoteDocumentState::Ready)
            << "# 不是标题\n纯文本" << "";
        // A body of nothing but white space is no failure: it has a status of its own and leaves
        // the error message empty.
        QTest::newRow("blank after trimming") << "/docs/blank.txt" << "" << int(SelectableRemoteDocumentState::Empty)
                                              << "" << "";
        // The number in the message comes from the http fallback, the only attempt that gets an
        // HTTP answer. A body cut short, two rows down, gives the message without a number.
        QTest::newRow("404 on both addresses") << "/docs/missing.md" << "" << int(SelectableRemoteDocumentState::Failed)
                                               << "" << "文档加载失败 (404)";
        QTest::newRow("500") << "/docs/broken.md" << "" << int(SelectableRemoteDocumentState::Failed) << ""
                             << "文档加载失败 (500)";
        QTest::newRow("body cut short") << "/docs/cut.txt" << "" << int(SelectableRemoteDocumentState::Failed) << ""
                                        << "文档加载失败";
    }

    void selectableOutcomes()
    {
        QFETCH(QString, path);
        QFETCH(QString, typeHint);
        SelectableRemoteDocumentState state;
        loadSelectable(state, at(path), typeHint);
        QTEST(int(state.status()), "status");
        QTEST(state.text(), "text");
        QTEST(state.errorMessage(), "error");
        // The https form failed first; the http address was asked exactly once.
        QCOMPARE(m_platform.requestsTo(path).size(), 1);
        // Only plain text that is Ready is split into chunks. Markdown, an empty document and a
        // failure must leave the chunk model without rows, so a view bound to it shows nothing
        // stale.
        if (state.status() == SelectableRemoteDocumentState::Ready && state.kind() == QLatin1String("text")) {
            QCOMPARE(state.chunks()->items().join(QString()), state.text());
        } else {
            QCOMPARE(state.chunks()->count(), 0);
        }
    }

    // No session, signature or app token goes to a document's host.
    void requestIsAPlainGet()
    {
        // With a version set, the absence of the product name checked below cannot be put down to
        // a missing version. The version is static state and is cleared again at the end.
        AppUserAgent::setVersion(QStringLiteral("1.2.3"));
        SelectableRemoteDocumentState state;
        loadSelectable(state, at(QStringLiteral("/docs/notes.txt")));
        const auto requests = m_platform.requestsTo(QStringLiteral("/docs/notes.txt"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QByteArray("GET"));
        QVERIFY(requests.first().query.isEmpty());
        QVERIFY(!requests.first().headers.value("user-agent").contains(AppUserAgent::kProduct.toUtf8()));
        QVERIFY(requests.first().body.isEmpty());
        AppUserAgent::setVersion(QString());
    }

    void malformedUtf8Fails_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The bytes FF and FE occur nowhere in UTF-8. The valid line before them must not be shown
        // either: the whole text is refused.
        QTest::newRow("invalid byte") << QByteArray("第一行\n\xff\xfe");
        // E4 B8 are the first two bytes of a three-byte character, so the error shows only when
        // the input ends.
        QTest::newRow("sequence cut at the end") << QByteArray("abc\xe4\xb8");
        // C0 AF is a two-byte spelling of "/" (2F), which UTF-8 allows only as a single byte.
        QTest::newRow("overlong encoding") << QByteArray("\xc0\xaf");
        // ED A0 80 would be the lone surrogate U+D800. It follows 100,000 valid bytes, so the
        // error is found only if the body is checked to its very end.
        QTest::newRow("large body, decoded on a worker") << (QByteArray(100'000, 'a') + "\xed\xa0\x80");
    }

    void malformedUtf8Fails()
    {
        QFETCH(QByteArray, body);
        m_platform.setReply("GET", QStringLiteral("/docs/bad.txt"), fake::Reply::malformed(body));
        SelectableRemoteDocumentState state;
        loadSelectable(state, at(QStringLiteral("/docs/bad.txt")));
        QCOMPARE(state.status(), SelectableRemoteDocumentState::Failed);
        QCOMPARE(state.errorMessage(), SelectableRemoteDocumentState::kFailedMessage);
        QVERIFY(state.text().isEmpty());
    }

    void decodingSkipsTheByteOrderMark()
    {
        // EF BB BF is the byte order mark. If it were kept, the result would have three
        // characters, U+FEFF and the two expected ones. Comparing with a filled optional also
        // checks that decoding succeeded.
        QCOMPARE(decodeStrictUtf8("\xef\xbb\xbf正文"), std::optional<QString>(u"正文"_qs));
    }

    // A large text is decoded, trimmed and cut off the UI thread, and nothing is lost.
    void largeTextArrivesWhole()
    {
        QString text;
        // The size counts UTF-16 units, not bytes. Numbering the lines makes each one different,
        // so a lost, repeated or swapped chunk would show in the comparison.
        for (int i = 0; text.size() < 300'000; ++i)
            text += QStringLiteral("第%1行：收入、利润与现金流的变化说明。\n").arg(i);
        // The added line end in front and the last one of the text give trimming work at both
        // ends. Despite its name, Reply::malformed() carries valid text here and in the tests
        // below.
        m_platform.setReply("GET", QStringLiteral("/docs/long.txt"), fake::Reply::malformed(("\n" + text).toUtf8()));
        SelectableRemoteDocumentState state;
        loadSelectable(state, at(QStringLiteral("/docs/long.txt")));
        QCOMPARE(state.status(), SelectableRemoteDocumentState::Ready);
        QCOMPARE(state.text(), text.trimmed());
        // More than 50 chunks for some 300,000 characters means fewer than 6,000 in a chunk on
        // average, so the text was really divided.
        QVERIFY(state.chunks()->count() > 50);
        QCOMPARE(state.chunks()->items().join(QString()), text.trimmed());
        // Shown without the line end that separates it from the next chunk.
        const QModelIndex first = state.chunks()->index(0);
        QVERIFY(!state.chunks()->data(first, PlainTextChunkListModel::TextRole).toString().endsWith(u'\n'));
    }

    // Addresses that must never be fetched fail at once.
    void unusableAddressesFail_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("not an address") << "http://exa mple.test/a b.md";
        QTest::newRow("local file") << "file:///etc/hostname";
        QTest::newRow("blank") << "  ";
    }

    // The address goes straight to the fetching state, without PlatformUrlDocumentState in front
    // to turn it away, so this state has to refuse it by itself.
    void unusableAddressesFail()
    {
        QFETCH(QString, address);
        SelectableRemoteDocumentState state;
        complete<SelectableRemoteDocumentState>(state, [&](auto &s) {
            s.setUrl(address);
            s.setKind(QStringLiteral("text"));
        });
        QTRY_COMPARE(state.status(), SelectableRemoteDocumentState::Failed);
        QCOMPARE(state.errorMessage(), SelectableRemoteDocumentState::kFailedMessage);
        QVERIFY(state.text().isEmpty());
    }

    void timeLimitEndsAHangingLoad()
    {
        m_platform.setReply("GET", QStringLiteral("/docs/hang.txt"), fake::Reply::hang());
        SelectableRemoteDocumentState state;
        // The limit has to be set before the component is complete, because that is when the load
        // starts.
        state.setTimeLimit(std::chrono::milliseconds(100));
        complete<SelectableRemoteDocumentState>(state, [&](auto &s) {
            // The http address is given as the primary one, so the hanging reply is met on the
            // first attempt instead of after a failed https one.
            s.setUrl(at(QStringLiteral("/docs/hang.txt")));
            s.setKind(QStringLiteral("text"));
        });
        QTRY_COMPARE(state.status(), SelectableRemoteDocumentState::Failed);
        QCOMPARE(state.errorMessage(), HttpUtils::kTimeoutMessage);
        // Reporting the timeout is not enough: the connection must be dropped as well. The server
        // notices this a little later than the state, hence the wait.
        QTRY_COMPARE(m_platform.abortedConnections(), 1);
    }

    void reloadFetchesAgain()
    {
        SelectableRemoteDocumentState state;
        loadSelectable(state, at(QStringLiteral("/docs/missing.md")));
        QCOMPARE(state.status(), SelectableRemoteDocumentState::Failed);
        // The reply is exchanged while the state is Failed, so the text can only come from a
        // second request. The count of 2 below is the 404 plus this one.
        m_platform.setReply("GET", QStringLiteral("/docs/missing.md"), fake::Reply::malformed("# 已恢复"));
        state.reload();
        QCOMPARE(state.status(), SelectableRemoteDocumentState::Loading);
        QTRY_COMPARE(state.status(), SelectableRemoteDocumentState::Ready);
        QCOMPARE(state.text(), QStringLiteral("# 已恢复"));
        QCOMPARE(m_platform.requestsTo(QStringLiteral("/docs/missing.md")).size(), 2);
        // The server is shared, so the 404 is put back for whichever test asks for this path next.
        m_platform.setReply("GET", QStringLiteral("/docs/missing.md"), fake::Reply::httpStatus(404));
    }

    // A slow answer for an earlier address arrives after the newer one and changes nothing.
    void lateTextIsDropped()
    {
        m_platform.setReply("GET", QStringLiteral("/docs/slow.txt"),
                            [] {
                                // The lambda is called on the spot; it only serves to set the
                                // delay on the reply before it is handed over.
                                auto reply = fake::Reply::malformed("旧文档");
                                reply.delayMs = 150;
                                return reply;
                            }());
        // Has to exist before the first load to count both requests. QNetworkAccessManager reports
        // an aborted reply as finished too, so the count reaches 2 whether the older request is
        // cancelled or runs to its end.
        QSignalSpy finished(HttpUtils::sharedClient(), &QNetworkAccessManager::finished);
        SelectableRemoteDocumentState state;
        complete<SelectableRemoteDocumentState>(state, [&](auto &s) {
            s.setUrl(at(QStringLiteral("/docs/slow.txt")));
            s.setKind(QStringLiteral("text"));
        });
        // The first request is still pending here. The kind is not set again and stays "text" for
        // the new address.
        state.setUrl(at(QStringLiteral("/docs/notes.txt")));
        QTRY_COMPARE(state.status(), SelectableRemoteDocumentState::Ready);
        QCOMPARE(state.text(), QStringLiteral("第一行\n第二行\n\n第四行"));
        // Both answers are in; the late one is not shown.
        QTRY_COMPARE(finished.size(), 2);
        // Gives anything the late answer has queued a chance to run; without it the last two
        // checks could pass too early.
        QCoreApplication::processEvents();
        QCOMPARE(state.status(), SelectableRemoteDocumentState::Ready);
        QCOMPARE(state.text(), QStringLiteral("第一行\n第二行\n\n第四行"));
    }

    // Signing through the platform: a failure, then a retry that signs again.
    void signingFailsThenRetrySignsAgain()
    {
        const QString bucketAddress = QStringLiteral(" HTTPS://Bucket.Test/docs/guide.md ");
        // The reply is tied to this exact "url" field, so it also checks what is sent for signing:
        // the address without its outer spaces, but with its upper-case letters kept.
        const QMap<QString, QString> when{{QStringLiteral("url"), QStringLiteral("HTTPS://Bucket.Test/docs/guide.md")}};
        m_platform.setReply("POST", OssUrlSigning::kSignPath, when, fake::Reply::envelope(0, QStringLiteral("文件不存在")));
        PlatformUrlDocumentState state;
        complete<PlatformUrlDocumentState>(state, [&](auto &s) { s.setUrl(bucketAddress); });
        QCOMPARE(state.status(), PlatformUrlDocumentState::Signing);
        QTRY_COMPARE(state.status(), PlatformUrlDocumentState::SigningFailed);
        // A failed signing is not repeated by itself; the second request below comes from
        // retrySigning() alone.
        QCOMPARE(m_platform.requestsTo(OssUrlSigning::kSignPath).size(), 1);

        const QByteArray signedUrl = at(QStringLiteral("/docs/guide.md?Expires=1&Signature=s")).toUtf8();
        // Same condition as before, so this takes the place of the failure. In these replies 1
        // stands for success, with the signed address in the data, and 0 for failure, with only a
        // message.
        m_platform.setReply("POST", OssUrlSigning::kSignPath, when,
                            fake::Reply::envelope(1, QStringLiteral("ok"), "{\"url\":\"" + signedUrl + "\"}"));
        state.retrySigning();
        QCOMPARE(state.status(), PlatformUrlDocumentState::Signing);
        QTRY_COMPARE(state.status(), PlatformUrlDocumentState::Ready);
        QCOMPARE(m_platform.requestsTo(OssUrlSigning::kSignPath).size(), 2);
        QCOMPARE(state.kind(), QStringLiteral("markdown"));
        // The signed loopback address is upgraded, with itself as the fallback.
        QCOMPARE(state.primaryUrl(), normalizeDocumentUrl(QString::fromUtf8(signedUrl)));
        QCOMPARE(state.fallbackUrl(), QString::fromUtf8(signedUrl));
    }

    // The counterpart of the test above: a signed http address is kept as a fallback on the
    // loopback host, but for another host only the https form remains, so the signature is not
    // sent in clear text.
    void signedAddressOffThisMachineHasNoCleartextFallback()
    {
        PlatformUrlDocumentState state;
        state.setResolver([](QString) -> QCoro::Task<QString> {
            co_return QStringLiteral("http://cdn.test/docs/a.md?Signature=s");
        });
        complete<PlatformUrlDocumentState>(state, [](auto &s) { s.setUrl(QStringLiteral("https://bucket.test/a.md")); });
        QTRY_COMPARE(state.status(), PlatformUrlDocumentState::Ready);
        QCOMPARE(state.primaryUrl(), QStringLiteral("https://cdn.test/docs/a.md?Signature=s"));
        QCOMPARE(state.fallbackUrl(), QString());
    }

    // The address table of every opening path: anything but a web address is
    // Unsupported at once, with nothing to load and nothing sent for signing,
    // also when it replaces a document that was shown; a storage address is
    // signed first.
    void addressTable_data() { test::addDocumentAddressRows(); }

    void addressTable()
    {
        QFETCH(QString, address);
        QFETCH(bool, web);
        QStringList signings;
        PlatformUrlDocumentState state;
        state.setResolver([&signings](QString given) -> QCoro::Task<QString> {
            signings << given;
            co_return QStringLiteral("https://bucket.test/r/a.html?Signature=s");
        });
        // A document is shown first, so that the row checks a replacement: kind, addresses and
        // viewer flag all have something to lose.
        complete<PlatformUrlDocumentState>(state, [](auto &s) { s.setUrl(QStringLiteral("https://docs.test/first.md")); });
        QCOMPARE(state.status(), PlatformUrlDocumentState::Ready);
        // Created after the first document is Ready, so it counts only what the replacement emits.
        // Exactly one signal means that the view never sees a half-cleared document.
        QSignalSpy changes(&state, &PlatformUrlDocumentState::documentChanged);

        state.setUrl(address);
        if (!web) {
            QCOMPARE(state.status(), PlatformUrlDocumentState::Unsupported);
            QCOMPARE(changes.size(), 1);
            QCOMPARE(state.primaryUrl(), QString());
            QCOMPARE(state.fallbackUrl(), QString());
            QCOMPARE(state.kind(), QString());
            QVERIFY(!state.usePdfViewer());
            QCOMPARE(signings, QStringList());
            return;
        }
        // A storage address passes through the resolver first, so this may need the event loop;
        // other web addresses are Ready already.
        QTRY_COMPARE(state.status(), PlatformUrlDocumentState::Ready);
        const QUrl primary(state.primaryUrl());
        QCOMPARE(primary.scheme(), QStringLiteral("https"));
        // Signed rows must show the resolver's answer, whatever the row's address was. Unsigned
        // rows may change the scheme to https but have to keep the host.
        if (requiresOssUrlSigning(address)) {
            QCOMPARE(signings, QStringList{address.trimmed()});
            QCOMPARE(state.primaryUrl(), QStringLiteral("https://bucket.test/r/a.html?Signature=s"));
        } else {
            QCOMPARE(signings, QStringList());
            QCOMPARE(primary.host(), QUrl(address.trimmed()).host());
        }
    }

    // An Office file on the storage host, which the web view cannot show, is
    // opened by the desktop; one elsewhere may be a viewer's page and stays.
    void officeFilesOpenExternally_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("typeHint");
        QTest::addColumn<bool>("external");
        QTest::addColumn<bool>("pdf");
        QTest::newRow("word on the storage host") << "https://bucket.test/r/a.docx" << "" << true << false;
        QTest::newRow("host with a trailing dot") << "https://bucket.test./r/a.doc" << "" << true << false;
        // The path "/get" has no extension; the file type is read from the query value, as in the
        // .TXT row of documentChoice_data().
        QTest::newRow("slides, named in a query value") << "https://bucket.test/get?f=b.pptx" << "" << true << false;
        QTest::newRow("pdf stays with the pdf viewer") << "https://bucket.test/r/a.pdf" << "" << false << true;
        // The hint makes this a text document for the app's own view, so the .docx extension no
        // longer sends it to the desktop.
        QTest::newRow("a text hint wins") << "https://bucket.test/r/a.docx" << "text/plain" << false << false;
        QTest::newRow("word elsewhere, unsigned") << "https://docs.test/r/a.docx" << "" << false << false;
    }

    void officeFilesOpenExternally()
    {
        QFETCH(QString, address);
        QFETCH(QString, typeHint);
        PlatformUrlDocumentState state;
        state.setResolver([](QString given) -> QCoro::Task<QString> {
            // Signs by adding to the query, so the file name survives: "get?f=b.pptx" becomes
            // "get?f=b.pptx&Signature=s", and a path without a query gets "?Signature=s".
            co_return given + (given.contains(u'?') ? u'&' : u'?') + QStringLiteral("Signature=s");
        });
        complete<PlatformUrlDocumentState>(state, [&](auto &s) {
            s.setUrl(address);
            s.setTypeHint(typeHint);
        });
        QTRY_COMPARE(state.status(), PlatformUrlDocumentState::Ready);
        QTEST(state.openExternally(), "external");
        QTEST(state.usePdfViewer(), "pdf");

        // Another address decides again.
        QSignalSpy changes(&state, &PlatformUrlDocumentState::documentChanged);
        state.setUrl(QStringLiteral("https://docs.test/p.html"));
        // Checked without waiting, since this address is not signed. The flag left by a .docx row
        // must already be gone.
        QVERIFY(!state.openExternally());
        QCOMPARE(changes.size(), 1);
    }

    // A signing service that answers with something other than a web address
    // shows nothing either.
    void signedAddressThatIsNoWebAddressIsUnsupported()
    {
        PlatformUrlDocumentState state;
        state.setResolver([](QString) -> QCoro::Task<QString> { co_return QStringLiteral("file:///etc/passwd"); });
        complete<PlatformUrlDocumentState>(state, [](auto &s) { s.setUrl(QStringLiteral("https://bucket.test/a.html")); });
        // The address itself passes as a web address on the storage host. The same test is applied
        // again to what the resolver returns, and that is where this one ends.
        QTRY_COMPARE(state.status(), PlatformUrlDocumentState::Unsupported);
        QCOMPARE(state.primaryUrl(), QString());
        QCOMPARE(state.fallbackUrl(), QString());
    }

    void otherHostsAreNeverSigned()
    {
        int resolverCalls = 0;
        PlatformUrlDocumentState state;
        state.setResolver([&resolverCalls](QString address) -> QCoro::Task<QString> {
            ++resolverCalls;
            co_return address;
        });
        complete<PlatformUrlDocumentState>(state, [](auto &s) {
            // The host merely begins with "bucket.test", so comparing prefixes would wrongly send
            // it for signing. The signature in its query makes no difference either.
            s.setUrl(QStringLiteral("https://bucket.test.evil.test/a.md?Expires=1&Signature=s"));
        });
        QCOMPARE(state.status(), PlatformUrlDocumentState::Ready);
        QCOMPARE(resolverCalls, 0);
        // Cross-check with the real storage host: the count goes to 1, which shows that the 0
        // above was not due to a resolver that is never called.
        state.setUrl(QStringLiteral("https://bucket.test/a.md"));
        QTRY_COMPARE(state.status(), PlatformUrlDocumentState::Ready);
        QCOMPARE(resolverCalls, 1);
    }

    // A signing that ends after the address changed is dropped, whether the
    // new address is signed too or needs no signing.
    void lateSigningIsDropped()
    {
        // The gate and the counter are declared before the state and therefore outlive it,
        // together with the resolver that refers to them.
        Gate gate;
        int calls = 0;
        PlatformUrlDocumentState state;
        // The address is taken by value because the coroutine reads it after the wait, when a
        // reference to the caller's string could be dangling.
        state.setResolver([&gate, &calls](QString address) -> QCoro::Task<QString> {
            // The number is copied before the wait; by the time the call resumes, the shared
            // counter may have moved on, and both answers would carry the same number.
            const int call = ++calls;
            co_await qCoro(&gate, &Gate::opened);
            co_return QStringLiteral("https://signed.test/%1/%2").arg(call).arg(QUrl(address).fileName());
        });
        complete<PlatformUrlDocumentState>(state, [](auto &s) { s.setUrl(QStringLiteral("https://bucket.test/a.md")); });
        QCOMPARE(state.status(), PlatformUrlDocumentState::Signing);
        state.setUrl(QStringLiteral("https://bucket.test/b.txt"));
        emit gate.opened();
        QTRY_COMPARE(state.status(), PlatformUrlDocumentState::Ready);
        QCOMPARE(state.primaryUrl(), QStringLiteral("https://signed.test/2/b.txt"));
        QCOMPARE(state.kind(), QStringLiteral("text"));

        state.setUrl(QStringLiteral("https://bucket.test/c.md"));
        QCOMPARE(state.status(), PlatformUrlDocumentState::Signing);
        state.setUrl(QStringLiteral("https://docs.test/d.pdf"));
        QCOMPARE(state.status(), PlatformUrlDocumentState::Ready);
        emit gate.opened();
        QCoreApplication::processEvents();
        QCOMPARE(state.primaryUrl(), QStringLiteral("https://docs.test/d.pdf"));
        QVERIFY(state.usePdfViewer());
        // One call each for a.md, b.txt and c.md; d.pdf caused none.
        QCOMPARE(calls, 3);
    }

    // Chunks end on line ends; a line longer than the limit is cut, never
    // inside a surrogate pair; joined, the chunks are the text.
    void chunking_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("chunks");
        QTest::newRow("short text, one chunk") << "一\n二" << QStringList{"一\n二"};
        // With size 5 and limit 10, "aaaa\n" has reached 5 at its line end and is cut. "bb\n" has
        // only 3, so the chunk runs on to the next line end and comes to exactly 10.
        QTest::newRow("cut at the first line end past the size")
            << "aaaa\nbb\ncccccc\nd" << QStringList{"aaaa\n", "bb\ncccccc\n", "d"};
        // The first line is 7 long and is cut after its own line end. The two blank lines are too
        // short for a chunk and open the next one.
        QTest::newRow("blank lines kept") << "aaaaaa\n\n\nbbbbbb\n" << QStringList{"aaaaaa\n", "\n\nbbbbbb\n"};
        // There is no line end within the first 10 characters, so the cut falls at 10; the
        // remaining "klmnopq\n" ends normally.
        QTest::newRow("long line cut at the limit")
            << "abcdefghijklmnopq\nz" << QStringList{"abcdefghij", "klmnopq\n", "z"};
        // The emoji takes UTF-16 units 10 and 11, so a cut at 10 would split it. The chunk ends at
        // 9 instead, and the pair moves on whole.
        QTest::newRow("no cut inside a surrogate pair")
            << QStringLiteral("abcdefghi😀jklm") << QStringList{"abcdefghi", QStringLiteral("😀jklm")};
    }

    void chunking()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, chunks);
        // The 5 is the length from which a line end closes a chunk; the 10 is the most a chunk may
        // hold. Small values keep the rows above readable.
        const QStringList split = PlainTextChunkListModel::split(text, 5, 10);
        QCOMPARE(split, chunks);
        QCOMPARE(split.join(QString()), text);
    }
};

// The .moc include after this line brings in the meta-object code for the Q_OBJECT classes
// declared in this source file; without it the test would not link.
TVR_TEST_MAIN(TstUrlDocumentStates)
#include "tst_url_document_states.moc"
