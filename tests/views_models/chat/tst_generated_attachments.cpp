/*
 * Loads remote markdown and works the cards of generated attachments against an in-process HTTP
 * server. A test registers replies by method and path, starts a load, a download or a preview, and
 * then compares the text, toast or pushed page with the requests that reached the server. The
 * signing hosts, API host, login and toasts are process-wide. So init() clears replies, requests
 * and toasts before a test function or data row, and the request counts start at zero. Waits run
 * the event loop, because the server answers in the same process.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/oss_url_signing.h"
#include "common/toast_controller.h"
#include "fake_platform/fake_platform.h"
#include "navigation/app_navigation.h"
#include "support/answering_save_dialog.h"
#include "support/generated_attachment_cards.h"
#include "support/session_sandbox.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views_models/chat/generated_attachment_list_model.h"
#include "views_models/chat/remote_generated_markdown_state.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvr;
using tvr::test::generatedAttachment;
using tvr::test::shownToasts;
using tvr::test::toastText;

namespace {

// Registered as a storage host in initTestCase(), which sends addresses on it through signing.
// markdownLoads() spells the same host out in its address, so the two have to change together.
const QString kBucketHost = QStringLiteral("bucket.test");

// Records the pages pushed; a push completes at once.
class NamedPageRecordingNavigation final : public AppNavigation
{
public:
    // Filled in step with names: pushPage() appends one entry to both, so one index describes one
    // push in either list.
    QList<AppPage> pages;
    QStringList names;

    // The other ways to navigate leave no trace, so a preview that used them instead of pushPage()
    // would leave the lists empty and fail the test.
    void go(const QString &, const QVariant &) override {}
    void popToFirst() override {}
    QCoro::Task<QVariant> push(QString, QVariant) override { co_return QVariant(); }
    QCoro::Task<QVariant> pushPage(AppPage page, AppRouteSettings settings) override
    {
        pages << page;
        names << settings.name;
        co_return QVariant();
    }
};


} // namespace

class TstGeneratedAttachments : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    // Receives the saved downloads and is removed with its contents when the test object is
    // destroyed.
    QTemporaryDir m_dir;

    // Joins the two strings as they are, so a path has to bring its own leading slash.
    QString at(const QString &path) const { return m_platform.baseUrl().toString() + path; }

    // The text of the load, or the failure's message. (Not QCoro::waitFor: it
    // never returns for a task that ended before its first suspension.)
    QString outcomeOf(const QString &address, std::chrono::milliseconds limit = RemoteGeneratedMarkdownState::kTimeLimit,
                      RemoteMarkdownFetchRules rules = {})
    {
        // Both locals are written by the coroutine through references, so they are declared before
        // it starts.
        QString outcome;
        bool done = false;
        // The lambda is kept in a variable because a coroutine reaches its captures through the
        // lambda object. A temporary would be gone by the first suspension.
        const auto run = [&]() -> QCoro::Task<void> {
            try {
                QCoro::Task<QString> loading = RemoteGeneratedMarkdownState::loadGeneratedMarkdown(address, limit, {}, rules);
                outcome = co_await std::move(loading);
            } catch (const AppException &error) {
                // The prefix keeps a failure apart from a document that happens to hold the same
                // words.
                outcome = QStringLiteral("failed: ") + error.message();
            }
            // Reached after a text and after a failure, so the wait below ends in both cases.
            done = true;
        };
        // A QCoro task starts running at once. A load that ends without suspending has already set
        // done when the wait first looks at it.
        QCoro::Task<void> running = run();
        // 15 seconds is well above the 150 ms limit of markdownTimesOut() but below the default
        // limit of 30 seconds. A load that hangs under the default limit is therefore reported as
        // "no outcome" and not as a timeout.
        if (!QTest::qWaitFor([&done] { return done; }, 15'000))
            return QStringLiteral("no outcome");
        return outcome;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The server has to be running before its base URL is read for the API host on the next
        // line.
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
        OssUrlSigning::setHosts({kBucketHost});
    }

    // The host list is process-wide, so it is emptied again at the end.
    void cleanupTestCase() { OssUrlSigning::setHosts({}); }

    void init()
    {
        m_sandbox.reset();
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), Json::object());
        ToastController::instance().reset();
        m_platform.clearReplies();
        m_platform.clearRequests();
    }

    void markdownLoads()
    {
        // Blank lines surround the text and one stands inside it. The expected result drops the
        // outer ones and keeps the inner one.
        m_platform.setReply("GET", "/files/a.md", fake::Reply::json("\n  # 纪要\n\n正文  \n"));
        m_platform.setReply("GET", "/files/missing.md", fake::Reply::httpStatus(404));
        // The bytes FF and FE cannot occur in UTF-8. The load has to fail on them and not show
        // replacement characters.
        m_platform.setReply("GET", "/files/bad.md", fake::Reply::json("ok \xff\xfe"));
        m_platform.setReply("GET", "/signed/b.md", fake::Reply::json("已签名"));
        // The signing reply is an envelope with state 1 and the signed address under data.url.
        // That address points back to this server, so the second fetch can be counted here too.
        m_platform.setReply("POST", OssUrlSigning::kSignPath,
                            fake::Reply::json("{\"state\":1,\"data\":{\"url\":\"" + at("/signed/b.md?sig=1").toUtf8()
                                              + "\"}}"));

        QCOMPARE(outcomeOf(at("/files/a.md")), QStringLiteral("# 纪要\n\n正文"));
        // An HTTP error carries its status in the message, while the undecodable body below gives
        // the bare message.
        QCOMPARE(outcomeOf(at("/files/missing.md")), QStringLiteral("failed: 附件加载失败 (404)"));
        QCOMPARE(outcomeOf(at("/files/bad.md")), QStringLiteral("failed: 附件加载失败"));
        // An object-storage address is signed through the API, then the signed one is fetched.
        QCOMPARE(outcomeOf(QStringLiteral("https://bucket.test/b.md")), QStringLiteral("已签名"));
        // Counted after four loads, so a single signing request also shows that the three
        // addresses on the server itself were not sent for signing.
        QCOMPARE(m_platform.requestsTo(OssUrlSigning::kSignPath).size(), 1);
        QCOMPARE(m_platform.requestsTo(QStringLiteral("/signed/b.md")).size(), 1);
    }

    // Only web addresses are fetched, and nothing at all is sent for the others.
    void otherSchemesAreRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("local file") << "file:///etc/passwd";
        QTest::newRow("script") << "javascript:alert(1)";
        QTest::newRow("data") << "data:text/markdown,hi";
        // The loader does not resolve relative addresses. The card model makes them absolute
        // before it pushes the preview page, as previewPushesThePage() checks.
        QTest::newRow("relative") << "/files/a.md";
        QTest::newRow("empty") << "";
    }

    void otherSchemesAreRefused()
    {
        QFETCH(QString, address);
        QCOMPARE(outcomeOf(address), QStringLiteral("failed: 附件加载失败"));
        // The message alone would not tell a refusal from a failed fetch, since an undecodable
        // body gives the same one. The empty request list shows that the server was not asked.
        QVERIFY(m_platform.requests().isEmpty());
    }

    // Documents from the open web: https only (http on loopback, as here) and
    // a cap on the body, announced or not.
    void webRulesRefuseHttpAndCapTheBody()
    {
        // Turns on the https rule and caps the body at 1000 bytes. The small document has 11 bytes
        // in UTF-8 (2 for "# " and 9 for three characters), the big ones have 5000.
        const RemoteMarkdownFetchRules rules{true, 1000};
        m_platform.setReply("GET", "/files/small.md", fake::Reply::json("# 小文件"));
        m_platform.setReply("GET", "/files/big.md", fake::Reply::generated(5000));
        // Without an announced length the size is known only as the body arrives, so a check of
        // the header alone would let this one through.
        m_platform.setReply("GET", "/files/big-unannounced.md", fake::Reply::generated(5000, false));
        const auto limit = RemoteGeneratedMarkdownState::kTimeLimit;
        QCOMPARE(outcomeOf(at("/files/small.md"), limit, rules), QStringLiteral("# 小文件"));
        QCOMPARE(outcomeOf(at("/files/big.md"), limit, rules), QStringLiteral("failed: 附件加载失败"));
        QCOMPARE(outcomeOf(at("/files/big-unannounced.md"), limit, rules), QStringLiteral("failed: 附件加载失败"));
        // Drops the three loopback fetches made so far, which would otherwise spoil the check for
        // no requests below.
        m_platform.clearRequests();
        // The .invalid domain is reserved and does not resolve, so this address leads to no real
        // host.
        QCOMPARE(outcomeOf(QStringLiteral("http://example.invalid/a.md"), limit, rules),
                 QStringLiteral("failed: 附件加载失败"));
        QVERIFY(m_platform.requests().isEmpty());
        // Without the rules the same large body is read whole.
        QVERIFY(!outcomeOf(at("/files/big.md")).startsWith(QStringLiteral("failed")));
    }

    void markdownTimesOut()
    {
        // The server does not answer this path, so the load can end only through its own time
        // limit.
        m_platform.setReply("GET", "/files/hang.md", fake::Reply::hang());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(outcomeOf(at("/files/hang.md"), std::chrono::milliseconds(150)),
                 QStringLiteral("failed: ") + HttpUtils::kTimeoutMessage);
        // Generous for a slow machine, yet below the 15 seconds of outcomeOf() and the default 30.
        // It shows that the 150 ms passed in was the limit used.
        QVERIFY(clock.elapsed() < 10'000);
        QVERIFY(RemoteGeneratedMarkdownState::kTimeLimit == std::chrono::seconds(30));
    }

    // Loading, then shown, empty or failed; a reload and a new address load again.
    void stateFollowsItsLoads()
    {
        m_platform.setReply("GET", "/files/a.md", fake::Reply::json("# 标题"));
        m_platform.setReply("GET", "/files/blank.md", fake::Reply::json("  \n "));
        m_platform.setReply("GET", "/files/missing.md", fake::Reply::httpStatus(404));

        RemoteGeneratedMarkdownState state;
        // Plays the part of the QML engine: between classBegin() and componentComplete()
        // properties are set but no load may start. The state already reports Loading, while the
        // request waits for componentComplete().
        state.classBegin();
        state.setUrl(at("/files/missing.md"));
        QCOMPARE(state.status(), RemoteGeneratedMarkdownState::Loading);
        QVERIFY(m_platform.requests().isEmpty());
        state.componentComplete();
        QTRY_COMPARE(state.status(), RemoteGeneratedMarkdownState::Failed);
        // Exactly one request: setting the address and completing the component do not load twice.
        QCOMPARE(m_platform.requestsTo(QStringLiteral("/files/missing.md")).size(), 1);

        // The same address now answers differently, so reload() passes only if it really asks the
        // server again.
        m_platform.setReply("GET", "/files/missing.md", fake::Reply::json("回来了"));
        state.reload();
        QCOMPARE(state.status(), RemoteGeneratedMarkdownState::Loading);
        QTRY_COMPARE(state.status(), RemoteGeneratedMarkdownState::Ready);
        QCOMPARE(state.text(), QStringLiteral("回来了"));

        state.setUrl(at("/files/blank.md"));
        // The old text "回来了" goes as soon as the address changes, before the new reply, so it is
        // not shown under the new address.
        QVERIFY(state.text().isEmpty());
        // The body is whitespace only and trims to nothing, which is reported as Empty and not as
        // Ready with an empty text.
        QTRY_COMPARE(state.status(), RemoteGeneratedMarkdownState::Empty);

        state.setUrl(at("/files/a.md"));
        QTRY_COMPARE(state.status(), RemoteGeneratedMarkdownState::Ready);
        QCOMPARE(state.text(), QStringLiteral("# 标题"));
    }

    // A slow load for an earlier address never replaces the newer one.
    void anEarlierLoadIsDropped()
    {
        fake::Reply slow = fake::Reply::json("旧");
        slow.delayMs = 300;
        m_platform.setReply("GET", "/files/slow.md", slow);
        m_platform.setReply("GET", "/files/new.md", fake::Reply::json("新"));
        RemoteGeneratedMarkdownState state;
        state.setUrl(at("/files/slow.md"));
        // Waits until the slow request has reached the server. Changing the address sooner might
        // replace a load that had not begun, and the test would prove nothing.
        QTRY_COMPARE(m_platform.requestsTo(QStringLiteral("/files/slow.md")).size(), 1);
        state.setUrl(at("/files/new.md"));
        QTRY_COMPARE(state.status(), RemoteGeneratedMarkdownState::Ready);
        QCOMPARE(state.text(), QStringLiteral("新"));
        // 500 ms is longer than the 300 ms delay, so the old reply has had its time to arrive
        // before the text is compared again.
        QTest::qWait(500);
        QCOMPARE(state.text(), QStringLiteral("新"));
    }

    // What each card shows, read from the message list's maps.
    void cardsFromTheMessageList()
    {
        GeneratedAttachmentListModel model;
        // The cards cover a full entry, one without name and size, one with a size in megabytes
        // and one with neither name nor a known kind.
        model.setAttachments({generatedAttachment("1", "纪要.md", "/files/a.md", "markdown", 1536),
                              generatedAttachment("2", "", "https://b.test/r", "pdf"),
                              generatedAttachment("3", "季度报告", "https://b.test/r.docx", "word", 2097152),
                              generatedAttachment("4", "", "", "something")});
        QCOMPARE(model.count(), 4);
        const auto value = [&model](int row, int role) { return model.data(model.index(row), role); };
        using M = GeneratedAttachmentListModel;
        // The card id follows the row and not the attachment's own id: the attachment "1" sits in
        // row 0 and gets "-0".
        QCOMPARE(value(0, M::CardIdRole).toString(), QStringLiteral("generated-attachment-0"));
        QCOMPARE(value(3, M::CardIdRole).toString(), QStringLiteral("generated-attachment-3"));
        QCOMPARE(value(0, M::TitleRole).toString(), QStringLiteral("纪要.md"));
        // Sizes count in steps of 1024: 1536 / 1024 gives 1.5KB, and 2097152 / 1024 / 1024 gives
        // 2.0MB in row 2. Row 1 has no size, so its line shows the kind alone.
        QCOMPARE(value(0, M::MetaRole).toString(), QStringLiteral("MARKDOWN · 1.5KB"));
        // An unnamed attachment gets a title made from its kind. The unknown kind in row 3 falls
        // back to the general title.
        QCOMPARE(value(1, M::TitleRole).toString(), QStringLiteral("生成PDF附件"));
        QCOMPARE(value(1, M::MetaRole).toString(), QStringLiteral("PDF"));
        QCOMPARE(value(2, M::MetaRole).toString(), QStringLiteral("WORD · 2.0MB"));
        QCOMPARE(value(3, M::TitleRole).toString(), QStringLiteral("生成附件"));
        QCOMPARE(value(0, M::CanPreviewRole).toBool(), true);
        QCOMPARE(value(2, M::CanPreviewRole).toBool(), false);
        // The kind "markdown" and the short form "md" have to lead to the same glyph.
        QCOMPARE(value(0, M::IconGlyphRole).toString(), GeneratedAttachmentListModel::iconGlyph(QStringLiteral("md")));
        QVERIFY(value(1, M::IconGlyphRole) != value(3, M::IconGlyphRole));
        QCOMPARE(value(0, M::IsDownloadingRole).toBool(), false);
    }

    // No index (a row before the first or past the last) is answered with
    // nothing and no warning, the card's id as every other role.
    void noIndexIsAnsweredQuietly_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("role");
        // The model below holds one card, so row 0 is the only one that exists, and -1 and 1 lie
        // just outside it on either side.
        for (const int row : {-1, 1}) {
            QTest::addRow("row %d, card id", row) << row << int(GeneratedAttachmentListModel::CardIdRole);
            QTest::addRow("row %d, title", row) << row << int(GeneratedAttachmentListModel::TitleRole);
        }
    }
    void noIndexIsAnsweredQuietly()
    {
        QFETCH(int, row);
        QFETCH(int, role);
        // The pattern matches any non-empty message, so any warning at all fails the row.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        GeneratedAttachmentListModel model;
        model.setAttachments({generatedAttachment("1", "纪要.md", "/files/a.md", "markdown", 1536)});
        // For both rows index() returns an invalid QModelIndex, which data() has to answer with an
        // invalid QVariant.
        QVERIFY(!model.data(model.index(row), role).isValid());
    }

    void downloadOutcomes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("cancel");
        // Holds the full toast text, or the word "success" where the toast names a target path
        // that is known only inside the test. The column "asked" counts how often the save dialog
        // was opened.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("asked");
        QTest::newRow("saved") << "/files/r.pdf" << false << "success" << 1;
        QTest::newRow("cancelled") << "/files/r.pdf" << true << toastText(ToastController::Info, "已取消下载") << 1;
        // The dialog is opened here too: the address is well formed, and the card does not first
        // find out whether the file exists.
        QTest::newRow("file missing") << "/files/missing.pdf" << false
                                      << toastText(ToastController::Error, "文件下载失败：404") << 1;
        QTest::newRow("no address") << "  " << false << toastText(ToastController::Error, "文件下载地址无效") << 0;
        // The bracket opens an IPv6 host that is never closed, so QUrl cannot parse the address.
        QTest::newRow("unparsable") << "http://[bad" << false << toastText(ToastController::Error, "文件下载地址无效")
                                    << 0;
        QTest::newRow("local file") << "file:///etc/passwd" << false
                                    << toastText(ToastController::Error, "文件下载地址无效") << 0;
        // A well-formed address with a host, refused for its scheme alone and before the dialog
        // opens.
        QTest::newRow("ftp") << "ftp://b.test/r.pdf" << false << toastText(ToastController::Error, "文件下载地址无效")
                             << 0;
    }

    // The download of a relative address goes to the API site under the cleaned name.
    void downloadOutcomes()
    {
        QFETCH(QString, url);
        QFETCH(bool, cancel);
        QFETCH(QString, shown);
        QFETCH(int, asked);
        m_platform.setReply("GET", "/files/r.pdf", fake::Reply::json("%PDF-1.7 报告"));
        m_platform.setReply("GET", "/files/missing.pdf", fake::Reply::httpStatus(404));
        test::AnsweringSaveDialog dialog;
        // The row's tag is part of the name, so the content check cannot be met by a file that
        // another row saved.
        const QString target = m_dir.filePath(QStringLiteral("saved-%1.pdf").arg(QTest::currentDataTag()));
        // A dialog without an answer plays the user who cancels.
        if (!cancel)
            dialog.answer = target;

        GeneratedAttachmentListModel model;
        model.setSaveDialog(&dialog);
        model.setAttachments({generatedAttachment("1", "Q1:纪要", url, "pdf")});
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.download(0);
        QTRY_COMPARE(shownToasts().size(), 1);
        const QString expected = shown == QLatin1String("success")
            ? toastText(ToastController::Success, QStringLiteral("已保存到 ") + target)
            : shown;
        QCOMPARE(shownToasts(), QStringList{expected});
        QCOMPARE(dialog.asked, asked);
        // Waited for and not compared at once, since the toast may appear before the downloading
        // flag is cleared.
        QTRY_VERIFY(!model.isDownloading(0));
        if (asked) {
            // The colon in "Q1:纪要" becomes an underscore, and the extension missing from the name
            // is taken from the kind "pdf".
            QCOMPARE(dialog.suggestedName, QStringLiteral("Q1_纪要.pdf"));
            QCOMPARE(dialog.title, QStringLiteral("选择下载位置"));
            // The spinner came and went.
            QCOMPARE(changes.size(), 2);
        } else {
            // A refused address never raises the downloading flag, so the views get no change to
            // draw.
            QCOMPARE(changes.size(), 0);
        }
        if (shown == QLatin1String("success")) {
            QFile saved(target);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), QByteArray("%PDF-1.7 报告"));
        }
    }

    // Two cards download at once, each with its own flag; a second press while one runs is ignored.
    void downloadsRunSideBySide()
    {
        fake::Reply slow = fake::Reply::json("%PDF-1.7 慢");
        // Holds the first download open long enough for the second to finish, which is what the
        // flag checks below depend on.
        slow.delayMs = 300;
        m_platform.setReply("GET", "/files/slow.pdf", slow);
        m_platform.setReply("GET", "/files/r.pdf", fake::Reply::json("%PDF-1.7 快"));
        test::AnsweringSaveDialog dialog;
        dialog.answer = m_dir.filePath(QStringLiteral("side.pdf"));
        GeneratedAttachmentListModel model;
        model.setSaveDialog(&dialog);
        model.setAttachments({generatedAttachment("1", "慢.pdf", "/files/slow.pdf", "pdf"), generatedAttachment("2", "快.pdf", "/files/r.pdf", "pdf")});
        model.download(0);
        model.download(1);
        model.download(0);
        // Checked without running the event loop: download() sets the flag before it returns, and
        // that lets the repeated press be recognised.
        QVERIFY(model.isDownloading(0));
        QVERIFY(model.isDownloading(1));
        QTRY_VERIFY(!model.isDownloading(1));
        QVERIFY(model.isDownloading(0));
        QTRY_VERIFY(!model.isDownloading(0));
        // Three presses lead to two dialogs, and the slow file is requested once.
        QCOMPARE(dialog.asked, 2);
        QCOMPARE(m_platform.requestsTo(QStringLiteral("/files/slow.pdf")).size(), 1);
    }

    // A section that is gone when the download ends shows nothing.
    void noOutcomeAfterTheSectionIsGone()
    {
        fake::Reply slow = fake::Reply::json("%PDF-1.7");
        slow.delayMs = 200;
        m_platform.setReply("GET", "/files/slow.pdf", slow);
        test::AnsweringSaveDialog dialog;
        dialog.answer = m_dir.filePath(QStringLiteral("gone.pdf"));
        // Kept on the heap so that it can be destroyed in the middle of the download. The dialog
        // is declared earlier and outlives it.
        auto model = std::make_unique<GeneratedAttachmentListModel>();
        model->setSaveDialog(&dialog);
        model->setAttachments({generatedAttachment("1", "a.pdf", "/files/slow.pdf", "pdf")});
        model->download(0);
        // The request has to be under way before the model goes, or there would be no late outcome
        // to suppress.
        QTRY_COMPARE(m_platform.requestsTo(QStringLiteral("/files/slow.pdf")).size(), 1);
        model.reset();
        // Outlasts the 200 ms delay, so a toast from the finished download would have shown by
        // now.
        QTest::qWait(400);
        QVERIFY(shownToasts().isEmpty());
    }

    // The preview pushes the preview page with its title, kind and absolute address.
    void previewPushesThePage()
    {
        NamedPageRecordingNavigation navigation;
        GeneratedAttachmentListModel model;
        model.setNavigation(&navigation);
        model.setAttachments({generatedAttachment("1", "", "/files/%E7%BA%AA%E8%A6%81.md", "markdown"),
                              generatedAttachment("2", "表", "https://b.test/t.xlsx", "excel")});
        model.preview(0);
        model.preview(1);
        // There is no row 7. Three calls leave two pages, so the call out of range is ignored.
        model.preview(7);
        QTRY_COMPARE(navigation.pages.size(), 2);
        QCOMPARE(navigation.names.value(0), QStringLiteral("ChatGeneratedAttachmentPreviewPage"));
        const AppPage &markdown = navigation.pages.at(0);
        QCOMPARE(markdown.component.fileName(), QStringLiteral("ChatGeneratedAttachmentPreviewPage.qml"));
        // Without a name the title is the last part of the address, with its percent escapes left
        // as they are.
        QCOMPARE(markdown.properties.value("title").toString(), QStringLiteral("%E7%BA%AA%E8%A6%81.md"));
        QCOMPARE(markdown.properties.value("previewKind").toString(), QStringLiteral("markdown"));
        QCOMPARE(markdown.properties.value("url").toString(), at(QStringLiteral("/files/%E7%BA%AA%E8%A6%81.md")));
        // The page is told how to show the file and not its exact kind: "excel" arrives as
        // "office".
        QCOMPARE(navigation.pages.at(1).properties.value("previewKind").toString(), QStringLiteral("office"));
        QCOMPARE(navigation.pages.at(1).properties.value("title").toString(), QStringLiteral("表"));
    }
};

TVR_TEST_GUILESS_MAIN(TstGeneratedAttachments)
#include "tst_generated_attachments.moc"
