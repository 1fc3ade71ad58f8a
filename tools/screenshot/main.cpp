// Renders one route of the client at a given window size and theme to a PNG,
// headless, against the in-process fake platform, once the page has settled:
// its replies arrived and its documents (web views, PDFs, text) loaded.

#include "platform/desktop_push_sdk.h"
#include "fake_platform/scenario_path.h"
#include "screenshot_settle.h"
#include "screenshot_tap.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/user_agreement_store.h"
#include "common/preferences.h"
#include "common/task_launcher.h"
#include "common/save_file_dialog_service.h"
#include "app/my_app.h"
#include "design/design_system.h"
#include "fake_platform/fake_platform.h"
#include "platform/memory_credential_store.h"
#include "navigation/native_app_navigation.h"
#include "navigation/app_route_locations.h"
#include "navigation/app_route_payloads.h"
#include "views/app/client_bootstrap.h"
#include "views_models/chat/generated_attachment_list_model.h"
#include "state/chat/chat_session.h"
#include "state/chat/chat_message_list_model.h"
#include "views_models/chat/chat_share_selection.h"
#include "views_models/feed/feed_detail_view_model.h"
#include "views_models/startup/startup_subscription_prompt_controller.h"
#include "app/app_services.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QPointer>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <algorithm>
#include <cstdio>
#include <functional>

// Drives the client from outside in one long main(). It first prepares environment variables, a
// temporary profile, the fake platform and, on request, a stored session, since the client must
// find all of these when it starts. The page options then become slots on the bootstrap's signals,
// and only after that is the start-up task launched and the event loop entered. From there a
// Settler decides when the page is quiet, next() works through the taps and the debug sheet one
// settle at a time, and capture() saves the picture and ends the loop with the exit code. The
// callbacks share main()'s locals by reference, so those locals must live until app.exec()
// returns.
Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

using namespace tvr;

namespace {
// A tap target shows up on a settled page at once, or not at all (a misspelt name).
constexpr int kTapLimitMs = 10000;

// Recommend mode on every conversation screen under `item`, with the
// conversation's last question-and-answer pair selected.
void startRecommendMode(QQuickItem *item)
{
    // Screens are recognised by their shareSelection property alone: on an item without it the
    // variant converts to a null pointer and the item is passed over. The isSelecting() test makes
    // repeated calls harmless, which matters because the poll in openChatConversation calls this
    // ten times a second; a mode already on keeps its selection.
    if (auto *selection = item->property("shareSelection").value<ChatShareSelection *>();
        selection && !selection->isSelecting() && selection->chat()) {
        const int last = selection->chat()->messages()->count() - 1;
        selection->begin(selection->groupKeyAt(last));
    }
    // The walk follows visual children, not QObject children, and goes on below a matching item
    // too, so that nested or parallel screens are all reached.
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        startRecommendMode(child);
}

// Opens a conversation; with `recommendIn`, then keeps recommend mode on in
// its window: screens are built, and their start-up loads end the mode, after
// the conversation opened.
QCoro::Task<void> openChatConversation(QPointer<ChatSession> chat, qint64 tid, QPointer<ClientBootstrap> recommendIn)
{
    // Only the id is filled in; the rest of the summary keeps its defaults.
    ChatConversationSummary summary;
    summary.tid = tid;
    QCoro::Task<bool> opening = chat->openConversation(std::move(summary));
    // Session and bootstrap may be gone by the time the coroutine resumes, which is why both come
    // in as QPointer and are tested again after this await. A null recommendIn also means that no
    // recommend mode was asked for, and then opening the conversation is all that happens.
    const bool opened = co_await std::move(opening);
    if (!opened || !chat || !recommendIn)
        co_return;
    // Parented to the bootstrap, so the poll lives as long as the client and ends with it. Nothing
    // stops it earlier: a start-up load may end the mode at a moment not known here, and the next
    // tick then switches it on again.
    auto *poll = new QTimer(recommendIn);
    poll->setInterval(100);
    // A tick does nothing while the chat is loading or the window is missing; the one 100 ms later
    // tries again. The captured QPointers turn null if their objects are destroyed, so each tick
    // tests the chat afresh.
    QObject::connect(poll, &QTimer::timeout, recommendIn, [recommendIn, chat] {
        if (chat && !chat->isLoading() && recommendIn->window())
            startRecommendMode(recommendIn->window()->contentItem());
    });
    poll->start();
}

// Splits at the x in either case: "1440x900" and "1440X900" both give 1440 by 900. Text that
// doesn't have exactly two parts, such as "1440" or "1x2x3", gives a default QSize, whose -1 by -1
// fails the isValid() test in main().
QSize parseSize(const QString &text)
{
    const auto parts = text.toLower().split(QLatin1Char('x'));
    if (parts.size() != 2)
        return {};
    return {parts[0].toInt(), parts[1].toInt()};
}
} // namespace

int main(int argc, char *argv[])
{
    // Qt picks its platform plugin while QGuiApplication is constructed, so the default has to be
    // in the environment before that. A value set by the caller wins, for instance to watch the
    // window on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt WebEngine requires this call before the application object exists.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("durevarir"));
    QGuiApplication::setApplicationName(QStringLiteral("tvr-screenshot"));
    installDesignSystem();
    // The client finds the web views' QML module beside its own folder (<build>/qml from
    // <build>/src); this tool lies a level deeper. Without it, a page with a web view crashed.
    const QByteArray webModules = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../../qml")).toLocal8Bit();
    const QByteArray importPath = qgetenv("QML_IMPORT_PATH");
    // Appends to a path the caller has set instead of replacing it: "/opt/qml" becomes
    // "/opt/qml:<build>/qml" where the list separator is a colon. The QML engine reads the
    // variable when it is created, so this must stay ahead of the client's start; it can't move
    // above the application object, which applicationDirPath() needs.
    qputenv("QML_IMPORT_PATH", importPath.isEmpty() ? webModules : importPath + QDir::listSeparator().toLatin1() + webModules);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a route of the client to a PNG."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("route"), QStringLiteral("Route location, e.g. /login."), QStringLiteral("location"), QStringLiteral("/")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("Window size WxH."), QStringLiteral("size"), QStringLiteral("1440x900")});
    parser.addOption({QStringLiteral("theme"), QStringLiteral("light or dark."), QStringLiteral("theme"), QStringLiteral("light")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Output PNG file."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("scenario"),
                      QStringLiteral("Fake platform scenario file; repeatable, later files replace routes of earlier "
                                     "ones (default: the demo)."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("logged-in"), QStringLiteral("Start with the demo user's session.")});
    parser.addOption({QStringLiteral("first-run"),
                      QStringLiteral("Start without the accepted agreement (the first-run gate shows).")});
    parser.addOption({QStringLiteral("feed-detail"),
                      QStringLiteral("Push the detail page of a demo feed card (its object id) over the route."),
                      QStringLiteral("objectId")});
    parser.addOption({QStringLiteral("attachment-preview"),
                      QStringLiteral("Push the preview page of an answer's generated attachment at that address "
                                     "(relative to the fake platform, e.g. /files/chat/dividend-qa-2026.md)."),
                      QStringLiteral("url")});
    parser.addOption({QStringLiteral("chat-conversation"),
                      QStringLiteral("Open a demo chat conversation (its id, e.g. 9122) once the client started."),
                      QStringLiteral("tid")});
    parser.addOption({QStringLiteral("chat-recommend"),
                      QStringLiteral("With --chat-conversation: show the recommend bar, the last answer selected.")});
    parser.addOption({QStringLiteral("chat-question"),
                      QStringLiteral("Ask the chat this question once the client started."), QStringLiteral("text")});
    parser.addOption({QStringLiteral("material-preset"),
                      QStringLiteral("Open the material selection page of a generation type: its agent id, "
                                     "optionally \":name\" (e.g. 12:材料审阅)."),
                      QStringLiteral("agentId[:name]")});
    parser.addOption({QStringLiteral("material-create-task"),
                      QStringLiteral("With --material-preset: the create-task mode instead of return-selection.")});
    parser.addOption({QStringLiteral("agent"),
                      QStringLiteral("With --logged-in: the demo user's selected agent, by name (e.g. 投研助手); "
                                     "the demo's 市值管理助手 when not given."),
                      QStringLiteral("name")});
    parser.addOption({QStringLiteral("tap"),
                      QStringLiteral("Once the page settled, press the item with this objectName (repeatable: "
                                     "in order, each after the page settled again)."),
                      QStringLiteral("objectName")});
    parser.addOption({QStringLiteral("save-to"),
                      QStringLiteral("Answer every save dialog with the suggested name in this folder."),
                      QStringLiteral("folder")});
    parser.addOption({QStringLiteral("subscription-prompt"),
                      QStringLiteral("Show the start-up subscription prompt to the demo user (otherwise the user "
                                     "counts as asked just now).")});
    parser.addOption({QStringLiteral("push-open"),
                      QStringLiteral("Deliver the notification open in this envelope file at start-up, before the "
                                     "client is ready (repeatable; see tests/fake_platform/scenarios/push)."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("push-debug"),
                      QStringLiteral("Offer this folder's envelope files in the push debug sheet and show the sheet "
                                     "open over the settled page."),
                      QStringLiteral("folder")});
    // Handles --help and unknown or malformed options by ending the process itself, so the code
    // below sees only options declared above.
    parser.process(app);

    const QSize size = parseSize(parser.value(QStringLiteral("size")));
    const QString out = parser.value(QStringLiteral("out"));
    const QString theme = parser.value(QStringLiteral("theme"));
    // --out has no default and is therefore the one option a caller must give. Bad arguments end
    // with 2, while a platform that won't start or a failed capture ends with 1, so scripts can
    // tell the two apart.
    if (!size.isValid() || out.isEmpty() || (theme != QLatin1String("light") && theme != QLatin1String("dark"))) {
        std::fprintf(stderr, "usage: tvr-screenshot --route /login --size 390x844 --theme light|dark --out file.png\n");
        return 2;
    }

    // A private, throw-away profile: the tool never touches the user's preferences or keychain.
    QTemporaryDir profileDir;
    Preferences::useFile(profileDir.filePath(QStringLiteral("preferences.ini")));
    // Stands in for the keychain. The store gets the map's address, and the session set-up below
    // inserts the tokens straight into the map. Being declared before the bootstrap, it is also
    // destroyed after it.
    QMap<QString, QString> vault;
    AuthManager::setCredentialStore(std::make_unique<MemoryCredentialStore>(&vault));
    Preferences::instance().setString(QStringLiteral("app_theme_mode"), theme);

    fake::FakePlatform platform;
    QStringList scenarios = parser.values(QStringLiteral("scenario"));
    // The demo is loaded only when no scenario is named. A run that wants the demo plus changes
    // has to list demo.json first and its own file after it.
    if (scenarios.isEmpty())
        scenarios << fake::scenarioPath(QStringLiteral("demo.json"));
    // The server is started first, then the files are loaded in command-line order, which decides
    // whose routes win. The first file that fails to load stops the run.
    if (!platform.start()
        || !std::all_of(scenarios.cbegin(), scenarios.cend(),
                        [&platform](const QString &file) { return platform.loadScenario(file); })) {
        std::fprintf(stderr, "cannot start the fake platform with that scenario\n");
        return 1;
    }
    // Has to precede the bootstrap's start, so that the client's first request already goes to the
    // fake platform.
    HttpUtils::setApiHost(platform.baseUrl().toString());
    if (!parser.isSet(QStringLiteral("first-run")))
        UserAgreementStore::setAgreementAccepted(true);

    if (parser.isSet(QStringLiteral("logged-in"))) {
        Preferences::instance().setString(AuthManager::kUserProfileKey,
                                          QStringLiteral(R"({"uid":"10001","nickname":"林知远","uname":"林知远","phone":"13812345678",)"
                                                         R"("stock_code":"600519",)"
                                                         R"("stock_name":"云岭酿造","company_name":"云岭酿造股份有限公司"})"));
        // The token and its secret are stored in two halves: the value goes into the vault, and
        // the preferences hold kProtectedMarker under the same key. Change both halves together.
        vault.insert(AuthManager::kTokenKey, QStringLiteral("demo-token"));
        vault.insert(AuthManager::kTokenSecretKey, QStringLiteral("demo-secret"));
        Preferences::instance().setString(AuthManager::kTokenKey, AuthManager::kProtectedMarker);
        Preferences::instance().setString(AuthManager::kTokenSecretKey, AuthManager::kProtectedMarker);
        // A real demo login stores the demo user's agents; the session starts with its first.
        const QString agent = parser.value(QStringLiteral("agent"));
        // Without --agent the session has agent 201 with the default name; with it, the given name
        // is stored under id 203, whatever the name is. So --agent 投研助手 yields a list holding just
        // {"id":"203","name":"投研助手"}.
        const QString agentId = agent.isEmpty() ? QStringLiteral("201") : QStringLiteral("203");
        const Json agents = Json::array(
            {Json{{"id", toStdString(agentId)}, {"name", agent.isEmpty() ? "市值管理助手" : toStdString(agent)}}});
        Preferences::instance().setString(AuthManager::kCommonAgentsKey, toQString(agents.dump()));
        // The selected id must be one that occurs in the agent list stored just above, hence the
        // shared agentId.
        Preferences::instance().setString(AuthManager::kAgentIdKey, agentId);
        if (!parser.isSet(QStringLiteral("subscription-prompt"))) {
            // The prompt's time stamp is kept per owner, and the owner is derived from the uid.
            // The uid here must equal the one in the profile above, or the stamp lands under
            // another user's key and the prompt covers the page.
            const QString owner = StartupSubscriptionPromptController::ownerDigest(Json{{"uid", "10001"}}, {});
            Preferences::instance().setInteger(StartupSubscriptionPromptController::promptKey(owner),
                                               QDateTime::currentMSecsSinceEpoch());
        }
    }

    ClientBootstrap::Options options{parser.value(QStringLiteral("route")), size};
    options.pushDebugFolder = parser.value(QStringLiteral("push-debug"));
    ClientBootstrap bootstrap(options);
    // Runs between constructing the bootstrap and launching its start() at the end of main(),
    // which is what makes these opens arrive ahead of a ready client. Without --push-open the list
    // is empty.
    DesktopPushSdk::deliverNotificationOpenFiles(parser.values(QStringLiteral("push-open")));

    // Settled: the window is up, no reply of the platform or request of the
    // client is outstanding, no shown item is loading, and it stayed so for
    // a quiet period (see screenshot_settle.h).
    screenshot::Settler settler;
    // A request can arrive and be answered between two looks at the pending work and leave no
    // trace there. Reporting each arrival as activity makes the settler notice it all the same.
    QObject::connect(&platform, &fake::FakePlatform::requestReceived, &app, [&settler] { settler.noteActivity(); });
    bool applicationEntered = false;
    // Remembers the signal as a flag, because pendingWork() takes a plain value on each call. Qt
    // runs slots in the order they were connected, so the flag is already set when the
    // page-opening slots below run.
    QObject::connect(&bootstrap, &ClientBootstrap::applicationEntered, &app,
                     [&applicationEntered] { applicationEntered = true; });
    // Looks everything up anew on each call: the window doesn't exist yet when this is defined,
    // and the flag changes later. What it returns ends up as the list of names that warnIfPending
    // prints.
    const auto pending = [&bootstrap, &platform, &applicationEntered] {
        return screenshot::pendingWork(bootstrap.window(), platform, HttpUtils::sharedClient(), applicationEntered);
    };
    const QString feedDetail = parser.value(QStringLiteral("feed-detail"));
    if (!feedDetail.isEmpty()) {
        // The page is pushed only once the application is entered, because the navigation and
        // services it needs are reached through bootstrap.app(). If that signal doesn't come, the
        // option has no effect and the picture shows whatever the route led to.
        QObject::connect(&bootstrap, &ClientBootstrap::applicationEntered, &app, [&bootstrap, feedDetail] {
            if (!bootstrap.app() || !bootstrap.app()->navigation())
                return;
            FeedDetailViewModel::Setup setup;
            setup.repository = bootstrap.app()->services()->makeFeedRepository();
            // The feed item's id is built from the object id: --feed-detail 77 asks for item
            // "fi-77" with object "77". The scenario's detail route has to know the card under
            // these ids.
            setup.request.feedItemId = QStringLiteral("fi-") + feedDetail;
            setup.request.objectId = feedDetail;
            setup.request.objectType = QStringLiteral("push_log");
            setup.request.stockCode = QStringLiteral("600519");
            launchTask(pushFeedDetail(*bootstrap.app()->navigation(), std::move(setup)),
                       QStringLiteral("screenshot feed detail"));
        });
    }
    const QString attachmentUrl = parser.value(QStringLiteral("attachment-preview"));
    if (!attachmentUrl.isEmpty()) {
        QObject::connect(&bootstrap, &ClientBootstrap::applicationEntered, &app, [&bootstrap, attachmentUrl] {
            if (!bootstrap.app() || !bootstrap.app()->navigation())
                return;
            ChatGeneratedAttachment attachment;
            // A real answer would supply the attachment's details; here the address is all there
            // is, so it serves as the id as well, and resolve() gets nothing else to work out the
            // kind from.
            attachment.id = attachmentUrl;
            attachment.url = attachmentUrl;
            attachment.kind = ChatGeneratedAttachment::resolve(QString(), QString(), attachmentUrl);
            launchTask(GeneratedAttachmentListModel::openGeneratedAttachment(bootstrap.app()->navigation(),
                                                                             std::move(attachment)),
                       QStringLiteral("screenshot attachment preview"));
        });
    }
    const QString chatConversation = parser.value(QStringLiteral("chat-conversation"));
    const QString chatQuestion = parser.value(QStringLiteral("chat-question"));
    // Either option is enough to connect the slot, and both may be given. --chat-recommend is read
    // only here and is passed on only with a conversation, so alone it changes nothing.
    if (!chatConversation.isEmpty() || !chatQuestion.isEmpty()) {
        const bool chatRecommend = parser.isSet(QStringLiteral("chat-recommend"));
        QObject::connect(&bootstrap, &ClientBootstrap::applicationEntered, &app,
                         [&bootstrap, chatConversation, chatQuestion, chatRecommend] {
            if (!bootstrap.app() || !bootstrap.app()->services())
                return;
            ChatSession *chat = bootstrap.app()->services()->chatSession();
            if (!chatConversation.isEmpty()) {
                // A null third argument is how openChatConversation learns to leave recommend mode
                // off. The id is parsed as a 64-bit number; text that isn't one becomes 0.
                launchTask(openChatConversation(chat, chatConversation.toLongLong(),
                                                chatRecommend ? &bootstrap : nullptr),
                           QStringLiteral("screenshot chat conversation"));
            }
            // The question is asked about the same stock code that the demo user's profile
            // carries.
            if (!chatQuestion.isEmpty())
                chat->submit(chatQuestion, QStringLiteral("600519"));
        });
    }
    const QString saveFolder = parser.value(QStringLiteral("save-to"));
    if (!saveFolder.isEmpty()) {
        QObject::connect(&bootstrap, &ClientBootstrap::started, &app, [&bootstrap, saveFolder] {
            SaveFileDialogService *dialogs = bootstrap.app() && bootstrap.app()->services()
                                                 ? bootstrap.app()->services()->saveFileDialog()
                                                 : nullptr;
            if (!dialogs)
                return;
            // The service is the context object of both the connection and the delayed call, so
            // neither can run after it is destroyed. The request id is passed through, which ties
            // each answer to its own dialog even if several are open.
            QObject::connect(dialogs, &SaveFileDialogService::dialogRequested, dialogs,
                             [dialogs, saveFolder](int requestId, const QString &, const QString &suggestedName) {
                                 // After the host's own handler, so the dialog it opened is closed by the answer.
                                 QTimer::singleShot(0, dialogs, [dialogs, requestId, saveFolder, suggestedName] {
                                     // With --save-to /tmp/out, a dialog suggesting report.pdf is
                                     // answered with /tmp/out/report.pdf.
                                     dialogs->answer(requestId, QUrl::fromLocalFile(
                                                                    QDir(saveFolder).filePath(suggestedName)));
                                 });
                             });
        });
    }
    const QString materialPreset = parser.value(QStringLiteral("material-preset"));
    if (!materialPreset.isEmpty()) {
        const bool createTask = parser.isSet(QStringLiteral("material-create-task"));
        QObject::connect(&bootstrap, &ClientBootstrap::applicationEntered, &app, [&bootstrap, materialPreset, createTask] {
            if (!bootstrap.app() || !bootstrap.app()->navigation())
                return;
            WorkbenchMaterialSelectionRoutePayload payload;
            // For "12:材料审阅" the colon is at index 2, so left(2) gives 12 and mid(3) the name. For
            // plain "12" indexOf returns -1; left(-1) then yields the whole text, and the name
            // falls back to the default below.
            const qsizetype colon = materialPreset.indexOf(QLatin1Char(':'));
            payload.preset.agentId = materialPreset.left(colon).toInt();
            payload.preset.id = QString::number(payload.preset.agentId);
            payload.preset.name = colon < 0 ? QStringLiteral("材料审阅") : materialPreset.mid(colon + 1);
            payload.preset.reportType = 1;
            payload.preset.needFile = true;
            // Returning the selection is the default; --material-create-task turns it off.
            payload.returnSelection = !createTask;
            const QString location = AppRouteLocations::workbenchMaterialSelection(payload.preset.agentId);
            // The location carries the agent id, and the rest of the preset travels beside it as a
            // QVariant. Both are built from the same payload, so they can't disagree.
            launchTask(bootstrap.app()->navigation()->push(location, QVariant::fromValue(payload)),
                       QStringLiteral("screenshot material page"));
        });
    }
    int rc = 0;
    // The last step of each run. It leaves the event loop on failure too, since otherwise the tool
    // would hang. A missing window counts as a failed capture, as does a file name whose suffix
    // names no image format Qt can write, because save() picks the format by suffix.
    auto capture = [&] {
        QQuickWindow *window = bootstrap.window();
        const QImage image = window ? window->grabWindow() : QImage();
        if (image.isNull() || !image.save(out)) {
            std::fprintf(stderr, "could not capture the window\n");
            rc = 1;
        }
        QCoreApplication::exit(rc);
    };
    // A streaming answer's cursor blinks: the picture waits for its visible phase.
    std::function<void()> captureWithCursorShown = [&] {
        QQuickWindow *window = bootstrap.window();
        QQuickItem *cursor = window ? screenshot::findVisibleItem(window->contentItem(),
                                                                  QStringLiteral("chat-answer-streaming-cursor-mark"))
                                    : nullptr;
        // Only an opacity of exactly 0 postpones the picture, by 40 ms at a time. Window and
        // cursor are looked up again on each try, so an answer that finishes meanwhile, taking its
        // cursor away, is captured at once.
        if (cursor && cursor->opacity() == 0)
            QTimer::singleShot(40, &app, captureWithCursorShown);
        else
            capture();
    };
    // The picture is taken anyway at the upper bound, with a word on what it may lack.
    const auto warnIfPending = [&settler](const QString &when, const QStringList &still) {
        // The seconds come from the page settler's own limit by integer division, so 2500 ms would
        // read as 2 s. A warning leaves the exit code alone.
        if (!still.isEmpty())
            std::fprintf(stderr, "screenshot: %s: still pending after %d s: %s\n", qPrintable(when),
                         settler.timing().limitMs / 1000, qPrintable(still.join(QStringLiteral(", "))));
    };
    screenshot::SettleTiming tapTiming;
    tapTiming.limitMs = kTapLimitMs;
    // Finding a tap target gets its own settler with the shorter limit, so a misspelt name doesn't
    // use up the page's full waiting time. The settling after the tap is again done by the page
    // settler.
    screenshot::Settler tapSettler(tapTiming);
    QStringList taps = parser.values(QStringLiteral("tap"));
    bool openPushDebugSheet = !options.pushDebugFolder.isEmpty();
    // After each settle: the next tap (then settle again), the push debug sheet, or the picture.
    std::function<void()> next = [&] {
        QQuickWindow *window = bootstrap.window();
        if (window && !taps.isEmpty()) {
            const QString name = taps.takeFirst();
            // The callbacks run after this call of next() has returned, so name is captured by
            // copy. The default by-reference capture is fine for main()'s locals, but using a
            // local of this lambda that way, such as window, would leave a dangling reference.
            screenshot::tapWhenReady(tapSettler, [&bootstrap] { return bootstrap.window(); }, name,
                                     [&, name](const QString &problem) {
                                         // A failed tap is reported and the run goes on with the
                                         // remaining steps, so the picture still shows how far the
                                         // page got. The exit code depends on the capture alone.
                                         if (!problem.isEmpty())
                                             std::fprintf(stderr, "cannot tap %s: %s\n", qPrintable(name),
                                                          qPrintable(problem));
                                         settler.wait(pending, [&, name](const QStringList &still) {
                                             warnIfPending(QStringLiteral("after tapping %1").arg(name), still);
                                             next();
                                         });
                                     });
        } else if (window && openPushDebugSheet) {
            // Opened directly: an offscreen window is never active, so its shortcut would not fire.
            openPushDebugSheet = false;
            QQuickItem *launcher = screenshot::findVisibleItem(window->contentItem(),
                                                               QStringLiteral("push-debug-launcher"));
            // invokeMethod returns false when the launcher has no openSheet method, so a missing
            // item and a missing method give the same message, and the picture is taken without
            // the sheet.
            if (!launcher || !QMetaObject::invokeMethod(launcher, "openSheet"))
                std::fprintf(stderr, "no push debug sheet to open\n");
            // The quiet period outlasts the sheet sliding in.
            settler.wait(pending, [&](const QStringList &still) {
                warnIfPending(QStringLiteral("with the push debug sheet"), still);
                next();
            });
        } else {
            captureWithCursorShown();
        }
    };
    // Begins to wait before the client is started; until then there is no window.
    settler.wait(pending, [&](const QStringList &still) {
        warnIfPending(QStringLiteral("the page"), still);
        next();
    });

    // Launched last because start-up may emit signals as it goes, and a slot connected afterwards
    // would miss them. The value exec() returns is the one capture() passes to exit().
    tvr::launchTask(bootstrap.start(), QStringLiteral("start-up"));
    return app.exec();
}
