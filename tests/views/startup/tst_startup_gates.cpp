/*
 * Takes the start screens through their gates, which are the user agreement, the version check and
 * the subscription prompt, inside a page frame built from inline QML. A plain rectangle stands for
 * the navigator, so its appearance means the gates have let the user in. Cases set the stored
 * flag, the sign-in and the version answer before showFrame(), then act on items by object name
 * and check the screen, the stored flag, the exit count and the requests sent. Window, engine,
 * session and fake platform are shared; init() resets their state before each row and cleanup()
 * destroys the frame. The main function installs the web profiles and services first, and
 * initTestCase() adds the session to them.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/preferences.h"
#include "common/user_agreement_store.h"
#include "design/tvr_design_qml.h"
#include "fake_platform/fake_platform.h"
#include "navigation/app_session_controller.h"
#include "support/quick_items.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views/app/app_qml_types.h"
#include "views/app/web_view_profile_provider.h"
#include "views_models/startup/startup_agreement_gate_state.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using tvr::test::findItem;

namespace {

// The page frame around a stand-in navigator.
const QByteArray kFrame = R"(
import QtQuick
import TvrTerminal
PageFrame {
    id: frame
    property int entries: 0
    onEnterApplication: entries += 1
    navigator: Component {
        Rectangle { objectName: "test-navigator"; color: "steelblue" }
    }
}
)";

} // namespace

class TstStartupGates : public QObject
{
    Q_OBJECT

private:
    // Gives each case its own clean stored state through reset(); the cases that set no flag count
    // on finding none.
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    QQuickWindow m_window;
    // Starts signed out, and init() puts it back to that before each row.
    AppSessionController m_session{false};
    QQmlEngine m_engine;
    // Owns the frame. Declared after the window and the engine, so even at destruction it goes
    // before both.
    std::unique_ptr<QQuickItem> m_frame;
    // Raised by the exit callback installed in initTestCase(), in place of ending the process.
    int m_exits = 0;

    // Creates the frame synchronously, so a case can check the first screen right after the call,
    // before any network answer has been handled. Stored flag, sign-in and replies therefore have
    // to be set beforehand. Returns null if the QML fails to load, after printing the errors.
    QQuickItem *showFrame()
    {
        QQmlComponent component(&m_engine);
        // The source comes from kFrame; the URL serves only as the base for relative paths and in
        // error messages.
        component.setData(kFrame, QUrl(QStringLiteral("qrc:/test/Frame.qml")));
        QObject *object = component.create();
        if (!object)
            qWarning().noquote() << component.errorString();
        m_frame.reset(qobject_cast<QQuickItem *>(object));
        if (m_frame) {
            // Sets the visual parent only; the window does not own the frame, so m_frame alone
            // deletes it.
            m_frame->setParentItem(m_window.contentItem());
            // The size is copied once and does not follow later changes of the window.
            m_frame->setSize(m_window.size());
        }
        return m_frame.get();
    }

    // A missing item counts as not shown, so cases that need an item never to have been created
    // use !findItem().
    bool shown(const QString &name) const
    {
        QQuickItem *item = findItem(m_frame.get(), name);
        return item && item->isVisible();
    }

    // Emits clicked directly, without a mouse event. Visibility is therefore checked by hand, and
    // a case that cares about the enabled state has to check it separately, as
    // updateHoldsTheApplicationBack() does.
    void press(const QString &name)
    {
        QQuickItem *button = findItem(m_frame.get(), name);
        QVERIFY2(button && button->isVisible(), qPrintable(name));
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    }

    // First makes sure the agreement text really offers this link, since the signal could be
    // emitted with a key that no user could tap.
    void activateLink(const QString &key)
    {
        QQuickItem *text = findItem(m_frame.get(), QStringLiteral("startup-agreement-text"));
        QVERIFY(text);
        QVERIFY(text->property("text").toString().contains(QStringLiteral("href=\"%1\"").arg(key)));
        QVERIFY(QMetaObject::invokeMethod(text, "linkActivated", Q_ARG(QString, key)));
    }

    // Three states: no value before any answer is stored, 0 after leaving the app from the decline
    // dialog, 1 after agreeing.
    std::optional<qint64> storedFlag() const
    {
        return Preferences::instance().integer(UserAgreementStore::kKey);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_platform.start());
        // Points the app's requests at the fake platform; the legal page addresses are checked
        // against this same base.
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
        // Lets the inline QML import TvrTerminal from the application's resources.
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.resize(390, 844);
        m_window.show();
        m_window.requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        // Key events and the active focus item need an active window, and the Escape checks depend
        // on both.
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
        // Pressing the exit button then only counts, so the case can go on and press it again.
        StartupAgreementGateState::setExitApplication([this] { ++m_exits; });
        // Starts from the installed set and changes one field, so the web profiles and services
        // from the main function stay in place.
        AppQmlInstances instances = AppQmlInstances::installed();
        instances.session = &m_session;
        AppQmlInstances::install(instances);
    }

    void cleanupTestCase() { m_frame.reset(); }

    void init()
    {
        m_sandbox.reset();
        // The session object is shared, and the subscription case leaves it signed in.
        m_session.setLoggedIn(false);
        m_exits = 0;
        m_platform.clearReplies();
        // Several cases expect exactly one version request, or none, so those of earlier cases
        // must not count.
        m_platform.clearRequests();
        // The default answer offers no update, since 0.0.1 is an old version, so the gate passes
        // by itself. The update cases replace it.
        m_platform.setReply("POST", QStringLiteral("/set_api/version"),
                            fake::Reply::json(R"({"state":1,"data":{"version":"0.0.1","version_code":1}})"));
        // The service agreement is an HTML page and not a JSON answer.
        m_platform.setReply("GET", QStringLiteral("/set_api/service"),
                            fake::Reply::malformed("<html><body><h1>服务协议</h1></body></html>"));
    }

    // Destroys the frame after each row, so no gate is alive when the next init() resets the
    // stored flag and the replies.
    void cleanup() { m_frame.reset(); }

    // The first screen of every start loads no image: the first image a view
    // loads makes Qt load every image-format plugin (and the PDF and SVG
    // libraries behind two of them). First of the cases, so that no earlier
    // one has loaded an image in this process.
    void waitingPageLoadsNoImageFormatPlugin()
    {
        // With the flag set the agreement is skipped and the waiting page is the first screen.
        UserAgreementStore::setAgreementAccepted(true);
        QSignalSpy swapped(&m_window, &QQuickWindow::frameSwapped);
        QVERIFY(showFrame());
        QVERIFY(shown(QStringLiteral("startup-waiting-page")));
        QVERIFY(shown(QStringLiteral("startup-update-progress")));
        m_window.update();
        // Waits for a frame that is swapped after this point, so the waiting page has really been
        // drawn before the mappings are read.
        QVERIFY(swapped.wait());
        // Linux lists the libraries mapped into the process here. Where the file cannot be opened
        // the check is skipped, not failed.
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            QSKIP("no /proc/self/maps");
        const QByteArray mapped = maps.readAll();
        // Qt keeps these plugins in a directory called imageformats, so one that is loaded shows
        // up by its path.
        QVERIFY2(!mapped.contains("/imageformats/"), "an image-format plugin is loaded");
        // The version check is over before the next case counts its requests.
        QTRY_VERIFY(shown(QStringLiteral("test-navigator")));
    }

    void acceptedFlagShowsTheApplication()
    {
        UserAgreementStore::setAgreementAccepted(true);
        QVERIFY(showFrame());
        // No dialog, not even for a frame.
        QVERIFY(!findItem(m_frame.get(), QStringLiteral("startup-agreement-dialog")));
        // No event has been processed since the frame was created, so the version answer cannot
        // have arrived and the waiting page must still be up.
        QVERIFY(shown(QStringLiteral("startup-waiting-page")));
        QTRY_VERIFY(shown(QStringLiteral("test-navigator")));
        // entries counts the frame's enterApplication signals. It is waited for separately, as it
        // may come after the navigator.
        QTRY_COMPARE(m_frame->property("entries").toInt(), 1);
        QVERIFY(!findItem(m_frame.get(), QStringLiteral("startup-agreement-dialog")));
        // Signed out: the subscription prompt is never asked, so its layer is never made.
        QVERIFY(!findItem(m_frame.get(), QStringLiteral("startup-subscription-prompt-layer")));
        QVERIFY(!shown(QStringLiteral("startup-waiting-page")));
        QCOMPARE(m_platform.requestsTo(QStringLiteral("/set_api/version")).size(), 1);
        // Gives a late second enterApplication time to arrive; the count has to stay at 1.
        QTest::qWait(50);
        QCOMPARE(m_frame->property("entries").toInt(), 1);
    }

    // A signed-in user never asked sees the subscription prompt over the
    // whole application; "稍后再说" closes it.
    void subscriptionPromptShowsOverTheApplication()
    {
        UserAgreementStore::setAgreementAccepted(true);
        AuthManager::setAuth(QStringLiteral("t"), QStringLiteral("s"), Json{{"uid", "10001"}});
        // Set along with the stored credentials: m_session is the object the pages see, and init()
        // has signed it out.
        m_session.setLoggedIn(true);
        QVERIFY(showFrame());
        QTRY_VERIFY(shown(QStringLiteral("test-navigator")));
        QTRY_VERIFY(shown(QStringLiteral("startup-subscription-prompt-dialog")));
        QQuickItem *layer = findItem(m_frame.get(), QStringLiteral("startup-subscription-prompt-layer"));
        QVERIFY(layer);
        // The layer covers the whole window, not just the dialog's own area.
        QCOMPARE(layer->size(), QSizeF(m_window.size()));

        press(QStringLiteral("startup-subscription-later"));
        // Waits until the layer no longer exists; a layer that was only hidden would fail.
        QTRY_VERIFY(!findItem(m_frame.get(), QStringLiteral("startup-subscription-prompt-layer")));
        QVERIFY(shown(QStringLiteral("test-navigator")));
    }

    void absentFlagAsksFirst()
    {
        // A restored session is not consent.
        AuthManager::setAuth(QStringLiteral("t"), QStringLiteral("s"), Json::object());
        QVERIFY(showFrame());
        QVERIFY(shown(QStringLiteral("startup-agreement-dialog")));
        QVERIFY(shown(QStringLiteral("startup-agreement-backdrop")));
        // The update gate is not even created before consent, so no version check can start.
        QVERIFY(!findItem(m_frame.get(), QStringLiteral("startup-update-gate")));

        // The system back action closes nothing (the keys do reach the gate).
        QQuickItem *focused = m_window.activeFocusItem();
        QVERIFY(focused);
        QQuickItem *gate = findItem(m_frame.get(), QStringLiteral("startup-agreement-gate"));
        // Climbs from the focused item to the gate. If the focus lies outside the gate, or there
        // is no gate, the walk ends in null and the check below fails; otherwise the key presses
        // would prove nothing.
        while (focused && focused != gate)
            focused = focused->parentItem();
        QVERIFY(focused);
        QTest::keyClick(&m_window, Qt::Key_Escape);
        QTest::keyClick(&m_window, Qt::Key_Left, Qt::AltModifier);
        QVERIFY(shown(QStringLiteral("startup-agreement-dialog")));

        press(QStringLiteral("startup-agreement-disagree"));
        QVERIFY(shown(QStringLiteral("startup-agreement-decline-dialog")));
        // The two dialogs replace each other, so the first one is gone and not hidden behind the
        // decline dialog.
        QVERIFY(!findItem(m_frame.get(), QStringLiteral("startup-agreement-dialog")));
        QTest::keyClick(&m_window, Qt::Key_Escape);
        QVERIFY(shown(QStringLiteral("startup-agreement-decline-dialog")));
        press(QStringLiteral("startup-agreement-view-agreement"));
        QVERIFY(shown(QStringLiteral("startup-agreement-dialog")));

        QTest::qWait(50);
        // Checked after a short wait, so that a request sent late would be seen as well.
        QVERIFY(m_platform.requestsTo(QStringLiteral("/set_api/version")).isEmpty());
        // Disagreeing and going back store nothing; the 0 is written only by the exit button.
        QVERIFY(!storedFlag());
    }

    // What the gate shows after the user's answers: nothing while checking or once accepted;
    // a legal text over either dialog, and closing it returns to that dialog.
    void panelFollowsTheAnswers_data()
    {
        QTest::addColumn<bool>("acceptedBefore");
        // Applied from left to right. The words disagree, view, close and agree call the matching
        // method, and any other step is taken as a link key.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<StartupAgreementGateState::Panel>("panel");
        const QString service = QStringLiteral("startup-agreement-service-link");
        QTest::newRow("first run") << false << QStringList{} << StartupAgreementGateState::Agreement;
        QTest::newRow("accepted before") << true << QStringList{} << StartupAgreementGateState::NoPanel;
        QTest::newRow("declined") << false << QStringList{"disagree"} << StartupAgreementGateState::Decline;
        QTest::newRow("back to the agreement")
            << false << QStringList{"disagree", "view"} << StartupAgreementGateState::Agreement;
        QTest::newRow("legal text") << false << QStringList{service} << StartupAgreementGateState::LegalText;
        QTest::newRow("legal text over the decline")
            << false << QStringList{"disagree", service} << StartupAgreementGateState::LegalText;
        // Traced: Agreement, then Decline, then LegalText, then back to Decline, so the gate has
        // to remember which dialog lay under the text.
        QTest::newRow("closed over the decline")
            << false << QStringList{"disagree", service, "close"} << StartupAgreementGateState::Decline;
        // A key the gate does not know leaves the panel as it was.
        QTest::newRow("unknown link") << false << QStringList{"startup-agreement-other-link"}
                                      << StartupAgreementGateState::Agreement;
        // Agreeing clears the legal text and the dialog under it in one step.
        QTest::newRow("agreed from a legal text")
            << false << QStringList{service, "agree"} << StartupAgreementGateState::NoPanel;
    }
    // Drives the gate state by itself, without frame or window, so only the order of the calls
    // matters.
    void panelFollowsTheAnswers()
    {
        QFETCH(bool, acceptedBefore);
        QFETCH(QStringList, steps);
        QFETCH(StartupAgreementGateState::Panel, panel);
        // Stored before the check runs, since checkAgreement() is what turns the flag into a
        // panel.
        if (acceptedBefore)
            UserAgreementStore::setAgreementAccepted(true);
        StartupAgreementGateState state;
        QCOMPARE(state.panel(), StartupAgreementGateState::NoPanel); // still checking
        // Until this call the panel stays NoPanel, which keeps the dialog from flashing up for a
        // user who has already accepted.
        state.checkAgreement();
        for (const QString &step : steps) {
            if (step == u"disagree")
                state.disagree();
            else if (step == u"view")
                state.viewAgreement();
            else if (step == u"close")
                state.closeLegalDocument();
            else if (step == u"agree")
                state.agree();
            else
                state.openLegalLink(step);
        }
        QCOMPARE(state.panel(), panel);
    }

    void legalPagesReturnToTheDialog_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("path");
        QTest::newRow("service") << "startup-agreement-service-link" << "服务协议" << "/set_api/service";
        QTest::newRow("privacy") << "startup-agreement-privacy-link" << "隐私政策" << "/set_api/privacy";
        // The text links to the privacy policy twice, under two keys; both must open the same
        // page.
        QTest::newRow("privacy again") << "startup-agreement-privacy-link-secondary" << "隐私政策"
                                       << "/set_api/privacy";
    }
    void legalPagesReturnToTheDialog()
    {
        QFETCH(QString, link);
        QFETCH(QString, title);
        QFETCH(QString, path);
        QVERIFY(showFrame());
        activateLink(link);
        QVERIFY(shown(QStringLiteral("startup-legal-document-page")));
        QVERIFY(!findItem(m_frame.get(), QStringLiteral("startup-agreement-dialog")));
        QQuickItem *page = findItem(m_frame.get(), QStringLiteral("startup-legal-document-page"));
        // Title and address follow from the link alone, so neither check waits for the page to
        // load.
        QCOMPARE(page->property("title").toString(), title);
        QCOMPARE(page->property("url").toString(), m_platform.baseUrl().toString() + path);
        QQuickItem *body = findItem(page, QStringLiteral("startup-legal-document-body"));
        QVERIFY(body);
        QVERIFY(body->width() <= 640);

        QTest::keyClick(&m_window, Qt::Key_Escape);
        // Escape does not leave the legal page; its close button does.
        QVERIFY(shown(QStringLiteral("startup-legal-document-page")));
        press(QStringLiteral("startup-legal-document-close"));
        // The page may go a little after the press, so its removal is waited for before the dialog
        // is checked.
        QTRY_VERIFY(!findItem(m_frame.get(), QStringLiteral("startup-legal-document-page")));
        QVERIFY(shown(QStringLiteral("startup-agreement-dialog")));
    }

    void exitWritesFalseOnce()
    {
        QVERIFY(showFrame());
        press(QStringLiteral("startup-agreement-disagree"));
        press(QStringLiteral("startup-agreement-exit-app"));
        // The refusal is stored as 0, which differs from having no value at all.
        QCOMPARE(storedFlag(), std::optional<qint64>(0));
        QCOMPARE(m_exits, 1);
        // Removing the value makes a second write visible: if the next press stored 0 again, the
        // last check would find it.
        Preferences::instance().remove(UserAgreementStore::kKey);
        press(QStringLiteral("startup-agreement-exit-app"));
        // The second press neither calls the exit callback again nor stores anything.
        QCOMPARE(m_exits, 1);
        QVERIFY(!storedFlag());
    }

    void agreeEntersTheApplication()
    {
        QVERIFY(showFrame());
        press(QStringLiteral("startup-agreement-agree"));
        // Read without waiting: the consent is stored during the press itself.
        QCOMPARE(storedFlag(), std::optional<qint64>(1));
        QVERIFY(!findItem(m_frame.get(), QStringLiteral("startup-agreement-dialog")));
        // The update gate takes the dialog's place at once, and only then does the version check
        // run, once.
        QVERIFY(findItem(m_frame.get(), QStringLiteral("startup-update-gate")));
        QTRY_VERIFY(shown(QStringLiteral("test-navigator")));
        QTRY_COMPARE(m_frame->property("entries").toInt(), 1);
        QCOMPARE(m_platform.requestsTo(QStringLiteral("/set_api/version")).size(), 1);
    }

    void updateHoldsTheApplicationBack()
    {
        UserAgreementStore::setAgreementAccepted(true);
        // The version_code is 1, as in the default answer, so it is the version text that makes
        // this an update: 99.0.0 against 0.0.1. is_forced makes it one the user cannot put off.
        m_platform.setReply("POST", QStringLiteral("/set_api/version"),
                            fake::Reply::json(R"({"state":1,"data":{"version":"99.0.0","version_code":1,"is_forced":"yes"}})"));
        QVERIFY(showFrame());
        QTRY_VERIFY(shown(QStringLiteral("app-update-dialog")));
        QQuickItem *status = findItem(m_frame.get(), QStringLiteral("startup-update-status"));
        QCOMPARE(status->property("text").toString(), QStringLiteral("正在准备更新…"));
        QVERIFY(!shown(QStringLiteral("startup-update-progress")));
        // The navigator is not created behind the dialog, so nothing of the application runs yet.
        QVERIFY(!findItem(m_frame.get(), QStringLiteral("test-navigator")));
        // Forced: Escape keeps it; no link means the primary action waits.
        QTest::keyClick(&m_window, Qt::Key_Escape);
        QVERIFY(shown(QStringLiteral("app-update-dialog")));
        QQuickItem *primary = findItem(m_frame.get(), QStringLiteral("app-update-primary-action"));
        QVERIFY(primary);
        QVERIFY(!primary->isEnabled());
        // Disabled, it keeps its label legible: the palette's disabled look, not faded.
        const TvrPalette &palette = DesignState::instance().palette();
        // Compared with the live palette and not with fixed colours, so the check holds in
        // whichever theme is active.
        QCOMPARE(primary->property("background").value<QQuickItem *>()->property("color").value<QColor>(),
                 palette.disabledBackground);
        QCOMPARE(findItem(primary, QStringLiteral("app-update-primary-label"))->property("color").value<QColor>(),
                 palette.disabledText);
        QCOMPARE(primary->opacity(), 1.0);
        QVERIFY(shown(QStringLiteral("app-update-no-link-text")));
        QVERIFY(shown(QStringLiteral("app-update-forced-text")));
        // The frame has not reported entry, which it would do once the gate lets the user in.
        QCOMPARE(m_frame->property("entries").toInt(), 0);
    }

    void optionalUpdateClosesOnEscape()
    {
        UserAgreementStore::setAgreementAccepted(true);
        // The same version as in the forced case but without is_forced, which makes the update
        // optional.
        m_platform.setReply("POST", QStringLiteral("/set_api/version"),
                            fake::Reply::json(R"({"state":1,"data":{"version":"99.0.0","version_code":1}})"));
        QVERIFY(showFrame());
        QTRY_VERIFY(shown(QStringLiteral("app-update-dialog")));
        QVERIFY(!shown(QStringLiteral("app-update-forced-text")));
        // Escape puts the update off, and the start goes on into the application as if there were
        // none.
        QTest::keyClick(&m_window, Qt::Key_Escape);
        QTRY_VERIFY(shown(QStringLiteral("test-navigator")));
        QTRY_COMPARE(m_frame->property("entries").toInt(), 1);
        QVERIFY(!findItem(m_frame.get(), QStringLiteral("app-update-dialog")));
    }
};

// Written out in place of the plain test main because process-wide setup has to come before the
// application object, and objects the pages use have to be installed before the tests run.
TVR_TEST_MAIN_FUNCTION(TstStartupGates, argc, argv)
{
    // The legal pages open in the real web view.
    WebViewProfileProvider::prepareProcess();
    // Keep this after prepareProcess(): the web view preparation comes before the application
    // object exists.
    QGuiApplication app(argc, argv);
    tvr::test::setUpApplication();
    WebViewProfileProvider profiles{QString()};
    // The update check's repository over the fake platform.
    AppServices services;
    AppQmlInstances instances;
    instances.webViewProfiles = &profiles;
    instances.services = &services;
    // The instances hold plain pointers to the locals above, which stay alive until exec() has
    // returned. initTestCase() later adds the session to this set.
    AppQmlInstances::install(instances);
    // Created after the application, since its members include a window and a QML engine, and
    // destroyed before the profiles and services.
    TstStartupGates test;
    return tvr::test::exec(&test, argc, argv);
}
#include "tst_startup_gates.moc"
