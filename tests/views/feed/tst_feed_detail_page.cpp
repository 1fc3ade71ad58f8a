/*
 * Shows the feed detail page in a window and checks its body, action bar and error view against
 * JSON that a fake platform returns over HTTP. Most tests call show(), which sets the reply,
 * pushes the page onto a small StackView through the navigation service and waits for the detail.
 * Pressed actions are not carried out: a callback adds their keys to a list that the tests
 * compare. The platform, navigation and in-flight register live as long as the test object, so
 * whatever a test changes in them carries over unless it is put back or set again.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "fake_platform/fake_platform.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/session_sandbox.h"
#include "support/web_view_test_main.h"
#include "common/task_launcher.h"
#include "design/tvr_design_qml.h"
#include "support/colour_contrast.h"
#include "views_models/feed/feed_actions_in_flight.h"
#include "views_models/feed/feed_detail_view_model.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using test::findItem;

namespace {

const QString kDetailPath = QStringLiteral("/api/v2/feed/detail");

// A missing item counts as not shown, so a check for absence passes whether the page hides the
// item or never creates it.
bool detailShown(QQuickItem *item)
{
    return item && item->isVisible();
}

// Builds one descriptor as JSON text; action("ask_ai", "ai") has the label "L-ask_ai" and confirm
// false. The four values are filled in by a single arg call, so a percent sign in one is not taken
// for a placeholder. Nothing is escaped, so quotes and backslashes must not be passed.
std::string action(const char *key, const char *kind, bool confirm = false, const char *style = "")
{
    return QStringLiteral("{\"key\":\"%1\",\"label\":\"L-%1\",\"kind\":\"%2\",\"confirm\":%3,\"style\":\"%4\"}")
        .arg(QLatin1String(key), QLatin1String(kind), confirm ? QStringLiteral("true") : QStringLiteral("false"),
             QLatin1String(style))
        .toStdString();
}

// The colour an item shows, its own and its ancestors' opacity applied, over `ground`.
QColor shownOver(QQuickItem *item, QColor colour, const QColor &ground)
{
    qreal opacity = 1;
    for (QQuickItem *i = item; i; i = i->parentItem())
        opacity *= i->opacity();
    // Opacities multiply up the tree: an opaque colour on an item at 0.5 inside a parent at 0.8
    // ends with alpha 0.4 before it is blended over the ground.
    colour.setAlphaF(colour.alphaF() * opacity);
    return test::over(colour, ground);
}

// The body is one or more raw JSON members without braces or outer commas, and must not be empty
// because a comma stands on both sides of it. The actions are descriptors joined by commas; none
// gives an empty array. The fixed metric has key "a", which bodyKind looks for.
QByteArray reply(const std::string &body, const std::string &actions)
{
    return QByteArray::fromStdString("{\"state\":1,\"data\":{\"title\":\"股价异动\",\"card_type\":\"二级预警\","
                                     "\"metrics\":[{\"key\":\"a\",\"label\":\"涨幅\",\"display_value\":\"5%\"}],"
                                     + body + ",\"action_descriptors\":[" + actions + "]}}");
}

} // namespace

// The feed detail page draws its view model: the body kind, the bar and what
// its buttons do.
class TstFeedDetailPage : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    std::unique_ptr<test::NavigationHarness> m_navigation;
    // Keys of the actions that reached the callback, in order. show() empties it, so each test
    // sees only its own presses.
    QList<QString> m_handled;
    // The opener's dispatches still running, as the home screen marks them.
    FeedActionsInFlight m_inFlight;

    // The member order matters: destruction runs backwards, so the stack and its page go before
    // the engine and the window. The page and the view model are owned elsewhere, hence the
    // guarded pointers, which turn null when their objects die.
    struct Shown
    {
        std::unique_ptr<QQuickWindow> window;
        std::unique_ptr<QQmlEngine> engine;
        std::unique_ptr<QQuickItem> stack;
        QPointer<QQuickItem> page;
        QPointer<FeedDetailViewModel> viewModel;
    };

    // The page pushed onto a stack above a first page, its detail loaded.
    Shown show(const QByteArray &detail, QSize size = {390, 844})
    {
        // The reply has to be in place before reload() below sends the request.
        m_platform.setReply("POST", kDetailPath, fake::Reply::json(detail));
        m_handled.clear();
        Shown s;
        s.window = std::make_unique<QQuickWindow>();
        s.window->resize(size);
        s.engine = std::make_unique<QQmlEngine>();
        s.engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent stackComponent(s.engine.get());
        // The open function makes push callable from C++. An immediate push skips the transition,
        // so currentItem is the new page straight away.
        stackComponent.setData("import QtQuick\nimport QtQuick.Controls\n"
                               "StackView { initialItem: Item {}\n"
                               "  function open(url, props) { return push(url, props, StackView.Immediate) } }",
                               QUrl());
        s.stack.reset(qobject_cast<QQuickItem *>(stackComponent.create()));
        // The caller gets a null page and stops at its own check of s.page.
        if (!s.stack) {
            qWarning().noquote() << stackComponent.errorString();
            return s;
        }
        s.stack->setParentItem(s.window->contentItem());
        s.stack->setSize(size);
        // Replaces the navigator of the previous test, whose stack is gone by now.
        m_navigation->navigation.setNavigator(s.stack.get());

        FeedDetailViewModel::Setup setup;
        setup.repository = m_navigation->services.makeFeedRepository();
        setup.request.feedItemId = QStringLiteral("fi-1");
        setup.request.objectId = QStringLiteral("pl-1");
        setup.request.objectType = QStringLiteral("market_alert");
        setup.request.stockCode = QStringLiteral("600519");
        // Only records the key, so a test can prove that an action ran, or did not, without any
        // effect of its own.
        setup.onAction = [this](const FeedItemAction &a, const FeedDetail &) { m_handled.append(a.key); };
        // A borrowed pointer to the register shared by all tests. A key left acquired there would
        // still be busy in a later test.
        setup.actionsInFlight = &m_inFlight;
        // Together with the action key this identifies a running action; busyButtonTakesNoPress
        // acquires with the same "fi-1".
        setup.actionCardId = setup.request.feedItemId;
        // Pushed through the navigation service, as the application's
        // navigator does: the page made for it owns the view model.
        QObject::connect(&m_navigation->navigation, &NativeAppNavigation::pushRequested, s.stack.get(),
                         [stack = s.stack.get()](int, const QUrl &component, const QVariantMap &properties) {
                             // The stack is the connection's context object, so the connection
                             // ends with it. Otherwise a later push on the shared navigation would
                             // call into a destroyed stack.
                             QVariant pushed;
                             // Untyped QML functions take and return QVariant, so the arguments
                             // and the result must be declared as such for the call to match.
                             QMetaObject::invokeMethod(stack, "open", Q_RETURN_ARG(QVariant, pushed),
                                                       Q_ARG(QVariant, component), Q_ARG(QVariant, properties));
                         });
        // Created without an owner: the pushed page becomes its parent, which is checked below.
        auto *viewModel = new FeedDetailViewModel(std::move(setup));
        s.viewModel = viewModel;
        viewModel->reload();
        // The next line reads currentItem at once, so it relies on the push having been made when
        // this call returns.
        launchTask(m_navigation->navigation.pushPage(feedDetailPage(viewModel)), QStringLiteral("feed detail page"));
        s.page = qobject_cast<QQuickItem *>(s.stack->property("currentItem").value<QObject *>());
        s.window->show();
        // QVERIFY leaves with a plain return, which a function returning Shown cannot contain. The
        // lambda gives it a void scope; after a failure the test is marked as failed and show()
        // still returns.
        [&] {
            QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
            QVERIFY(s.page);
            QCOMPARE(viewModel->parent(), s.page.data());
            QTRY_VERIFY(viewModel->hasDetail());
        }();
        return s;
    }

    // The item is used without a check, so callers must be sure that it exists.
    void click(QQuickWindow *window, QQuickItem *item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

private slots:
    void initTestCase()
    {
        m_sandbox.reset();
        AuthManager::setAuth("tk", "sec", Json{{"user_type", 1}, {"stock_code", "600519"}});
        // The platform has to be running before its base URL is read, and the host must be set
        // before a test loads a detail.
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
        m_navigation = std::make_unique<test::NavigationHarness>(true);
        m_navigation->registerForQml();
    }

    // HTML wins over Markdown and is the only thing that builds a web view.
    void bodyKind_data()
    {
        QTest::addColumn<QByteArray>("detail");
        QTest::addColumn<bool>("html");
        // This row carries both kinds, so it proves which one wins and not merely that HTML is
        // drawn.
        QTest::newRow("html and markdown") << reply("\"html\":\"<p>正文</p>\",\"markdown\":\"# 标题\"", "") << true;
        QTest::newRow("markdown only") << reply("\"markdown\":\"# 标题\\n\\n正文\"", "") << false;
    }
    void bodyKind()
    {
        QFETCH(QByteArray, detail);
        QFETCH(bool, html);
        Shown s = show(detail);
        QVERIFY(s.page);
        QCOMPARE(detailShown(findItem(s.page, "feed-detail-webview")), html);
        QCOMPARE(detailShown(findItem(s.page, "feed-detail-markdown-section")), !html);
        // The loader itself exists for both kinds; only whether it has loaded an item tells if a
        // web view was built.
        QQuickItem *loader = findItem(s.page, "feed-detail-html");
        QVERIFY(loader);
        if (html) {
            QTRY_VERIFY(loader->property("item").value<QObject *>());
            // The web view stays inside its box.
            QQuickItem *view = findItem(s.page, "native-web-document-view");
            QVERIFY(view);
            QQuickItem *box = findItem(s.page, "feed-detail-webview");
            QCOMPARE(view->width(), box->width());
        }
        else
            QVERIFY(!loader->property("item").value<QObject *>());
        QVERIFY(detailShown(findItem(s.page, "feed-detail-hero")));
        QVERIFY(detailShown(findItem(s.page, "feed-detail-metric-a")));
        // No buttons: no bar.
        QVERIFY(!detailShown(findItem(s.page, "feed-detail-action-bar")));
        // Checked in both rows, so the minimum height holds for Markdown as well.
        QVERIFY(findItem(s.page, "feed-detail-webview-section")->height() >= 180);
    }

    void failureShowsRequestIdAndRetries()
    {
        // State 0 stands for a failed detail: the msg is shown unchanged and the request id with a
        // label in front.
        m_platform.setReply("POST", kDetailPath,
                            fake::Reply::json("{\"state\":0,\"msg\":\"原文已被删除\",\"request_id\":\"req-7f3a\"}"));
        Shown s;
        s.window = std::make_unique<QQuickWindow>();
        s.window->resize(390, 844);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        FeedDetailViewModel::Setup setup;
        setup.repository = m_navigation->services.makeFeedRepository();
        setup.request.feedItemId = QStringLiteral("fi-1");
        setup.request.objectId = QStringLiteral("pl-1026");
        setup.request.objectType = QStringLiteral("market_alert");
        setup.request.stockCode = QStringLiteral("600519");
        // No stack is involved here, so the test owns the view model itself. It is declared before
        // the page item and after the engine, so the page is destroyed first, then the view model,
        // then the engine.
        const std::unique_ptr<FeedDetailViewModel> viewModel = std::make_unique<FeedDetailViewModel>(std::move(setup));
        viewModel->reload();
        const AppPage page = feedDetailPage(viewModel.get());
        QQmlComponent component(&engine, page.component);
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.createWithInitialProperties(page.properties)));
        QVERIFY2(item, qPrintable(component.errorString()));
        item->setParentItem(s.window->contentItem());
        item->setSize({390, 844});
        s.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        QTRY_VERIFY(detailShown(findItem(item.get(), "feed-detail-error")));
        QCOMPARE(findItem(item.get(), "feed-detail-request-id")->property("text").toString(),
                 QStringLiteral("请求编号：req-7f3a"));
        QCOMPARE(findItem(item.get(), "feed-detail-error-message")->property("text").toString(),
                 QStringLiteral("原文已被删除"));

        // Swapped before the click, so that the same request now succeeds and only the retry
        // button can bring the page out of its error.
        m_platform.setReply("POST", kDetailPath, fake::Reply::json(reply("\"html\":\"<p>x</p>\"", "")));
        click(s.window.get(), findItem(item.get(), "feed-detail-retry"));
        QTRY_VERIFY(viewModel->hasDetail());
        QVERIFY(!detailShown(findItem(item.get(), "feed-detail-error")));
    }

    void barLayout_data()
    {
        // Three layouts are told apart: a lone AI button in a narrow bar, three buttons that share
        // the width, and four that make the row scroll.
        QTest::addColumn<QByteArray>("detail");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("lone AI action") << reply("\"html\":\"<p>x</p>\"", action("ask_ai", "ai")) << true << false;
        QTest::newRow("three") << reply("\"html\":\"<p>x</p>\"", action("a", "command") + "," + action("b", "copy") + ","
                                                                   + action("c", "navigate"))
                               << false << false;
        QTest::newRow("four scroll") << reply("\"html\":\"<p>x</p>\"", action("a", "command") + "," + action("b", "copy")
                                                                        + "," + action("c", "navigate") + ","
                                                                        + action("d", "export"))
                                     << false << true;
    }
    void barLayout()
    {
        QFETCH(QByteArray, detail);
        QFETCH(bool, narrow);
        QFETCH(bool, scrolls);
        // The window is wide, so a narrow bar comes from the layout and not from lack of room.
        Shown s = show(detail, {1440, 900});
        QVERIFY(s.page);
        QVERIFY(detailShown(findItem(s.page, "feed-detail-action-bar")));
        QQuickItem *padding = findItem(s.page, "feed-detail-action-padding");
        // Works in both directions: the lone action must stay within 240, and the other rows must
        // exceed it.
        QCOMPARE(padding->width() <= 240, narrow);
        QQuickItem *row = findItem(s.page, "feed-detail-action-row");
        QCOMPARE(row->property("interactive").toBool(), scrolls);
        QQuickItem *first = findItem(s.page, narrow ? "feed-detail-action-ask_ai" : "feed-detail-action-a");
        QVERIFY(first);
        if (scrolls) {
            // Once the row scrolls, a button has exactly this width; below, buttons that fit must
            // be wider than it.
            QCOMPARE(first->width(), 128.0);
        } else {
            const int count = narrow ? 1 : 3;
            QVERIFY(first->width() > 128);
            // The half pixel allows for rounding. In a 600 wide area, three buttons may each take
            // up to about 200.17.
            QVERIFY(first->width() * count <= padding->width() + 0.5);
        }
    }

    void disabledKindsDoNothing()
    {
        // The kind is matched by case: "AI" is disabled here, while "ai" works in
        // aiActionClosesThePage. The kind "share" is disabled too.
        Shown s = show(reply("\"html\":\"<p>x</p>\"", action("upper", "AI") + "," + action("share", "share")));
        QVERIFY(s.page);
        for (const char *name : {"feed-detail-action-upper", "feed-detail-action-share"}) {
            QQuickItem *button = findItem(s.page, name);
            QVERIFY(button);
            QVERIFY(!button->isEnabled());
            click(s.window.get(), button);
        }
        // Lets anything the clicks may have queued run first; otherwise the empty list would prove
        // little.
        QCoreApplication::processEvents();
        QVERIFY(m_handled.isEmpty());
    }

    // A command that cannot run still reads as a button, its label legible
    // on its fill, primary or not, in both themes.
    void disabledCommandsStayLegible_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("style");
        // Both themes with both styles give four rows, named "light primary", "light plain" and so
        // on.
        for (const bool dark : {false, true}) {
            for (const char *style : {"primary", ""})
                QTest::addRow("%s %s", dark ? "dark" : "light", *style ? style : "plain") << dark << QString(style);
        }
    }
    void disabledCommandsStayLegible()
    {
        QFETCH(bool, dark);
        QFETCH(QString, style);
        DesignState::instance().setDark(dark);
        // This class has no cleanup slot, so the guard restores the light theme even when a check
        // returns early.
        const auto restore = qScopeGuard([] { DesignState::instance().setDark(false); });
        const TvrPalette &palette = DesignState::instance().palette();
        Shown s = show(reply("\"html\":\"<p>x</p>\"",
                             action("upper", "AI", false, style.toLatin1().constData()) + "," + action("run", "run")));
        QVERIFY(s.page);
        QQuickItem *button = findItem(s.page, "feed-detail-action-upper");
        QVERIFY(button);
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->property("primary").toBool(), style == QLatin1String("primary"));
        auto *background = button->property("background").value<QQuickItem *>();
        QVERIFY(background);
        // The bar lies on the page's surface.
        const QColor fill = shownOver(background, background->property("color").value<QColor>(), palette.surface);
        const QObject *border = background->property("border").value<QObject *>();
        QVERIFY(border);
        // A fill equal to the surface is accepted only if a border still outlines the button.
        QVERIFY2(fill != palette.surface || border->property("width").toReal() > 0, "a disabled command keeps its shape");
        // Counted so that the loop cannot pass by finding no text to measure.
        int labels = 0;
        for (QQuickItem *label : test::itemsBelow(button->property("contentItem").value<QQuickItem *>())) {
            // The text item's class is not public API, so it is recognised by its name. The icon
            // is drawn as text too and is measured like the label.
            if (!label->inherits("QQuickText"))
                continue;
            ++labels;
            // Blended over the button's fill as computed above, not over the page, because that is
            // what the text lies on.
            const QColor text = shownOver(label, label->property("color").value<QColor>(), fill);
            const qreal ratio = test::contrastRatio(text, fill);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3").arg(text.name(), fill.name()).arg(ratio)));
        }
        QCOMPARE(labels, 2); // the icon and the label
    }

    void cancelledConfirmationRunsNothing()
    {
        Shown s = show(reply("\"html\":\"<p>x</p>\"", action("confirm", "command", true)));
        QVERIFY(s.page);
        click(s.window.get(), findItem(s.page, "feed-detail-action-confirm"));
        // A popup is not a QQuickItem, so it is looked up in the object tree by object name
        // instead of with findItem.
        auto *dialog = s.page->findChild<QObject *>(QStringLiteral("feedActionConfirmDialog"));
        QVERIFY(dialog);
        // Waits for the dialog to be fully open, so the cancel button is in place before it is
        // clicked.
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("确认L-confirm"));
        auto *cancel = dialog->findChild<QQuickItem *>(QStringLiteral("feedActionConfirmCancel"));
        QVERIFY(cancel);
        click(s.window.get(), cancel);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // The dialog is closed by now; pending events run before the list is checked, so a late
        // action would still be caught.
        QCoreApplication::processEvents();
        QVERIFY(m_handled.isEmpty());
    }

    void aiActionClosesThePage()
    {
        Shown s = show(reply("\"markdown\":\"正文\"", action("ask_ai", "ai")));
        QVERIFY(s.page);
        // Created before the click, and counts only from here on, so pops on the shared navigation
        // in earlier tests do not matter.
        QSignalSpy pops(&m_navigation->navigation, &NativeAppNavigation::popRequested);
        click(s.window.get(), findItem(s.page, "feed-detail-action-ask_ai"));
        QTRY_COMPARE(m_handled, QList<QString>{QStringLiteral("ask_ai")});
        QTRY_COMPARE(pops.size(), 1);
    }

    // While the opener still carries out a button's last press, the button
    // shows a spinner and a press does nothing; then it acts again.
    void busyButtonTakesNoPress()
    {
        Shown s = show(reply("\"markdown\":\"正文\"", action("run", "command") + "," + action("b", "command")));
        QVERIFY(s.page);
        QQuickItem *button = findItem(s.page, "feed-detail-action-run");
        QQuickItem *spinner = findItem(s.page, "feed-detail-action-busy-run");
        QVERIFY(button && spinner);
        QVERIFY(!spinner->isVisible());
        // Marks "run" on this card as still being carried out. The other button has its own key
        // and must stay free.
        QVERIFY(m_inFlight.acquire(FeedActionsInFlight::Scope::DetailAction, QStringLiteral("fi-1"), QStringLiteral("run")));
        // Released however the test ends, so no later test finds it running.
        auto release = qScopeGuard([this] {
            m_inFlight.release(FeedActionsInFlight::Scope::DetailAction, QStringLiteral("fi-1"), QStringLiteral("run"));
        });
        QTRY_VERIFY(spinner->isVisible());
        QVERIFY(!findItem(s.page, "feed-detail-action-busy-b")->isVisible());
        // Pressed as the buttons' handlers do: mouse clicks here are now and
        // then delivered to the wrong button after earlier tests' windows.
        s.viewModel->triggerAction(0);
        // Indexes follow the order of the descriptors: 0 is "run", 1 is "b". Since "run" was
        // pressed first, a list holding only "b" shows that its press was dropped and not just
        // delayed.
        s.viewModel->triggerAction(1);
        QTRY_COMPARE(m_handled, QList<QString>{QStringLiteral("b")});

        // The release is now done by hand to see the button recover, so the guard is dismissed to
        // avoid releasing the same key twice.
        release.dismiss();
        m_inFlight.release(FeedActionsInFlight::Scope::DetailAction, QStringLiteral("fi-1"), QStringLiteral("run"));
        QTRY_VERIFY(!spinner->isVisible());
        s.viewModel->triggerAction(0);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QTRY_COMPARE(m_handled, (QList<QString>{QStringLiteral("b"), QStringLiteral("run")}));
    }

    void otherActionsStayOnThePage()
    {
        Shown s = show(reply("\"markdown\":\"正文\"", action("run", "command")));
        QVERIFY(s.page);
        QSignalSpy pops(&m_navigation->navigation, &NativeAppNavigation::popRequested);
        click(s.window.get(), findItem(s.page, "feed-detail-action-run"));
        QTRY_COMPARE(m_handled, QList<QString>{QStringLiteral("run")});
        // The counterpart of the AI case: after the action has run, a queued pop gets its chance
        // to arrive before the count is compared with 0.
        QCoreApplication::processEvents();
        QCOMPARE(pops.size(), 0);
    }
};

TVR_WEB_VIEW_TEST_MAIN(TstFeedDetailPage)
#include "tst_feed_detail_page.moc"
