/*
 * Loads the document detail page and the pushed web-view page from their QML resources and checks
 * them by object name, geometry, signals and real mouse clicks. Each test builds its own fixture,
 * sets properties as the page's owner would, and reads back what is visible or was emitted. Most
 * tests are driven by data rows. The custom main at the end has an order to keep: the web engine
 * is prepared first, then the application is created, and the shared instances are installed
 * before a page is built.
 */
#include "navigation/routes/document_pages.h"
#include "support/quick_items.h"
#include "support/test_main.h"
#include "views/app/app_qml_types.h"
#include "views/app/web_view_profile_provider.h"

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

const QString kDetailPage = QStringLiteral("qrc:/qt/qml/TvrTerminal/views/documents/DocumentDetailPage.qml");

// One page in a shown window, so clicks reach it the way a user's do.
struct PageFixture
{
    // Members are destroyed in reverse order: the page goes first, then the engine it was created
    // by, then the window it is shown in. Keep this order when adding members.
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QObject> object;
    QQuickItem *page = nullptr;

    // Returns false when the component can't be created, after logging its errors, or when the
    // window isn't exposed in time. Call it inside QVERIFY and before item() or click(), since
    // both need the page it sets.
    bool create(const QUrl &url, const QVariantMap &properties, QSize size = {390, 700})
    {
        // The path must be known before the component is loaded, because the page's own imports
        // are resolved then.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, url);
        object.reset(component.createWithInitialProperties(properties));
        if (!object) {
            qWarning().noquote() << component.errorString();
            return false;
        }
        page = qobject_cast<QQuickItem *>(object.get());
        window.resize(size);
        page->setParentItem(window.contentItem());
        // Parenting doesn't size an item, so the page is given the window's size explicitly; the
        // layout checks rely on it.
        page->setSize(window.size());
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    QQuickItem *item(const char *name) const { return findItem(page, QString::fromLatin1(name)); }

    // A left click in the middle of the item, through the window.
    void click(QQuickItem *target)
    {
        // Scene coordinates match window coordinates here, as the page hangs directly under the
        // content item. For a pill of 240 by 44 the local point is (120, 22), which is then
        // shifted by the pill's place in the scene.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }
};

// The defaults describe a document with no type hint and no inline content, so that the address
// alone decides. The tooltip set here is the idle text that downloadingShowsTheSpinner() compares
// against.
QVariantMap detailProperties(const QString &url, const QString &type = {}, bool hasInline = false)
{
    return {{QStringLiteral("title"), QStringLiteral("2024年一季度业绩点评")},
            {QStringLiteral("url"), url},
            {QStringLiteral("documentType"), type},
            {QStringLiteral("hasInlineContent"), hasInline},
            {QStringLiteral("downloadTooltip"), QStringLiteral("下载报告")}};
}

} // namespace

// No state is shared between tests; each one creates a fresh window, engine and page through
// PageFixture.
class TstDocumentDetailPage : public QObject
{
    Q_OBJECT

private slots:
    // The app bar offers the action the file-type rules choose, and only that one.
    void actionFollowsTheAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("hasInline");
        QTest::addColumn<QString>("shown"); // objectName of the button, or empty

        const QString open = QStringLiteral("document-detail-open");
        const QString download = QStringLiteral("document-detail-download");
        // Upper-case letters in the extension and a query after it must not hide that this is a
        // PDF.
        QTest::newRow("pdf address") << "https://cdn.example.com/r/2024Q1.PDF?v=2" << "" << false << download;
        QTest::newRow("web page") << "https://www.example.com/news/article" << "" << false << open;
        // An archive can be neither opened nor downloaded from the app bar, so an empty name is
        // expected and both buttons stay hidden.
        QTest::newRow("zip archive") << "https://cdn.example.com/files/pack.zip" << "" << false << QString();
        QTest::newRow("inline html does not beat a pdf")
            << "https://cdn.example.com/r/report.pdf" << "" << true << download;
        QTest::newRow("inline html without address") << "" << "" << true << open;
        // The address has no extension, so only the type hint can lead to the download button.
        QTest::newRow("pdf type hint") << "https://cdn.example.com/file/8841" << "application/pdf" << false
                                       << download;
        QTest::newRow("nothing known") << "" << "" << false << QString();
    }

    void actionFollowsTheAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, type);
        QFETCH(bool, hasInline);
        QFETCH(QString, shown);

        PageFixture f;
        QVERIFY(f.create(QUrl(kDetailPage), detailProperties(url, type, hasInline)));
        // Both buttons must exist in every row, even when hidden. An empty `shown` matches neither
        // name, so both are then required to be invisible.
        for (const char *name : {"document-detail-open", "document-detail-download"}) {
            QQuickItem *button = f.item(name);
            QVERIFY(button);
            QCOMPARE(button->isVisible(), shown == QLatin1String(name));
        }
        // The first page of a stack has no way back.
        QVERIFY(!f.item("document-detail-back")->isVisible());
    }

    // With actions disabled the button is shown but a press does nothing.
    void pressRespectsActionsEnabled_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("actionsEnabled");

        const QString page = QStringLiteral("https://www.example.com/news/article");
        const QString pdf = QStringLiteral("https://cdn.example.com/r/report.pdf");
        QTest::newRow("open enabled") << page << "document-detail-open" << true;
        QTest::newRow("open disabled") << page << "document-detail-open" << false;
        QTest::newRow("download enabled") << pdf << "document-detail-download" << true;
        QTest::newRow("download disabled") << pdf << "document-detail-download" << false;
    }

    void pressRespectsActionsEnabled()
    {
        QFETCH(QString, url);
        QFETCH(QString, button);
        QFETCH(bool, actionsEnabled);

        QVariantMap properties = detailProperties(url);
        // Inserted before creation, so the page starts out in this state. The other tests leave
        // the property at the page's default, under which presses do work.
        properties.insert(QStringLiteral("actionsEnabled"), actionsEnabled);
        PageFixture f;
        QVERIFY(f.create(QUrl(kDetailPage), properties));
        // The signals are declared in QML and have no C++ member to point to, hence the string
        // form.
        QSignalSpy opened(f.page, SIGNAL(openRequested()));
        QSignalSpy downloaded(f.page, SIGNAL(downloadRequested()));

        QQuickItem *target = f.item(button.toLatin1().constData());
        QVERIFY(target);
        QVERIFY(target->isVisible());
        f.click(target);
        // The ending of the button's name picks the spy that should fire. References are used
        // because a spy can't be copied, and both must already be listening before the click.
        QSignalSpy &expected = button.endsWith(QLatin1String("open")) ? opened : downloaded;
        QSignalSpy &other = button.endsWith(QLatin1String("open")) ? downloaded : opened;
        QCOMPARE(expected.count(), actionsEnabled ? 1 : 0);
        QCOMPARE(other.count(), 0);
    }

    // While the owner downloads: the spinner and "正在下载", and no second download;
    // afterwards the icon and the button again.
    void downloadingShowsTheSpinner()
    {
        PageFixture f;
        // A Word document also leads to the download button, so the rule is not limited to PDFs.
        QVERIFY(f.create(QUrl(kDetailPage), detailProperties(QStringLiteral("https://cdn.example.com/a.docx"))));
        QSignalSpy downloaded(f.page, SIGNAL(downloadRequested()));
        QQuickItem *button = f.item("document-detail-download");
        QQuickItem *icon = f.item("document-detail-download-icon");
        QQuickItem *spinner = f.item("document-detail-download-spinner");
        QVERIFY(button && icon && spinner);
        QCOMPARE(button->property("tooltip").toString(), QStringLiteral("下载报告"));
        QVERIFY(icon->isVisible());
        QVERIFY(!spinner->isVisible());

        // The test plays the owner here. The page only emits downloadRequested() and is told from
        // outside when a download starts and ends. Bindings update within setProperty(), so the
        // checks need no waiting.
        f.page->setProperty("downloading", true);
        QVERIFY(spinner->isVisible());
        QVERIFY(!icon->isVisible());
        QCOMPARE(spinner->width(), 18.0);
        QCOMPARE(button->property("tooltip").toString(), QStringLiteral("正在下载"));
        // The button stays in place while downloading, so the click does land on it and must be
        // swallowed.
        f.click(button);
        QCOMPARE(downloaded.count(), 0);

        f.page->setProperty("downloading", false);
        QVERIFY(icon->isVisible());
        QVERIFY(!spinner->isVisible());
        QCOMPARE(button->property("tooltip").toString(), QStringLiteral("下载报告"));
        f.click(button);
        QCOMPARE(downloaded.count(), 1);
    }

    // The ask-AI bar exists only with a label; its pill, at most 240 wide, asks the AI.
    void askAiBarFollowsTheLabel_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<qreal>("buttonWidth");
        // 390 less 18 on either side leaves 354, which is above the limit, so the pill stays at
        // 240.
        QTest::newRow("wide") << 390 << 240.0;
        QTest::newRow("narrow") << 200 << 164.0; // 200 less the insets of 18
    }

    void askAiBarFollowsTheLabel()
    {
        QFETCH(int, windowWidth);
        QFETCH(qreal, buttonWidth);

        PageFixture f;
        QVERIFY(f.create(QUrl(kDetailPage), detailProperties(QString()), QSize(windowWidth, 700)));
        QSignalSpy asked(f.page, SIGNAL(askAiPressed()));
        QQuickItem *bar = f.item("document-ask-ai-bar");
        QVERIFY(bar);
        QVERIFY(!bar->isVisible());

        f.page->setProperty("askAiLabel", QStringLiteral("AI回复建议"));
        QVERIFY(bar->isVisible());
        // The bar spans the whole window; only the pill inside it is inset.
        QCOMPARE(bar->width(), qreal(windowWidth));
        QCOMPARE(f.item("document-ask-ai-label")->property("text").toString(), QStringLiteral("AI回复建议"));
        QQuickItem *button = f.item("document-ask-ai-button");
        QCOMPARE(button->width(), buttonWidth);
        QCOMPARE(button->height(), 44.0);
        // The bar sits at the bottom of the page, below the body.
        QCOMPARE(bar->mapToScene(QPointF(0, bar->height())).y(), qreal(f.page->height()));
        f.click(button);
        QCOMPARE(asked.count(), 1);

        // Clearing the label at run time must hide the bar again, not just leave it hidden at the
        // start.
        f.page->setProperty("askAiLabel", QString());
        QVERIFY(!bar->isVisible());
    }

    // The caller's body fills the space below the app bar; a hidden ask-AI bar takes none.
    void showsTheBody()
    {
        PageFixture f;
        f.engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent body(&f.engine);
        // The rectangle has no size of its own, so the geometry measured below comes entirely from
        // the page's layout.
        body.setData("import QtQuick\nRectangle { objectName: \"test-body\" }", QUrl());
        QVariantMap properties = detailProperties(QString());
        properties.insert(QStringLiteral("body"), QVariant::fromValue(&body));
        QVERIFY(f.create(QUrl(kDetailPage), properties));
        QQuickItem *shown = f.item("test-body");
        QVERIFY(shown);
        QQuickItem *appBar = f.item("document-detail-app-bar");
        QVERIFY(appBar);
        QCOMPARE(appBar->height(), 52.0);
        // With a page 700 high the body must run from 52 to 700. A gap at the bottom would mean
        // the hidden ask-AI bar still takes up space.
        QCOMPARE(shown->mapToScene(QPointF(0, 0)).y(), appBar->height());
        QCOMPARE(shown->mapToScene(QPointF(0, shown->height())).y(), f.page->height());
    }

    // The pushed web-view page shows trimmed HTML when there is any, else the address.
    void webViewPageChoosesItsBody_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");

        QTest::newRow("html") << "  <p>营收增长</p>\n" << "https://www.example.com/a" << "PlatformHtmlDocument.qml"
                              << "html" << "<p>营收增长</p>";
        // HTML made only of white space counts as none, so the address is used, and it loses its
        // surrounding spaces too.
        QTest::newRow("blank html") << " \n\t" << " https://www.example.com/a " << "PlatformUrlDocument.qml" << "url"
                                    << "https://www.example.com/a";
        QTest::newRow("no html") << "" << "https://www.example.com/b" << "PlatformUrlDocument.qml" << "url"
                                 << "https://www.example.com/b";
    }

    void webViewPageChoosesItsBody()
    {
        QFETCH(QString, html);
        QFETCH(QString, url);
        QFETCH(QString, file);
        QFETCH(QString, property);
        QFETCH(QString, value);

        // The route function supplies both the component's address and its properties, so the test
        // covers its choice and the page that receives it.
        const AppPage built = documentWebViewPage(QStringLiteral("公告原文"), url, html);
        PageFixture f;
        QVERIFY(f.create(built.component, built.properties));
        QCOMPARE(f.item("document-web-view-title")->property("text").toString(), QStringLiteral("公告原文"));
        QQuickItem *body = f.item("document-web-view-body");
        QVERIFY(body);
        // The chosen source can be checked even when the document type itself fails to load.
        QCOMPARE(body->property("source").toUrl(),
                 QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/widgets/") + file));
        // The web engine's document types may be absent from a build; when one loads it gets the trimmed text.
        if (auto *document = body->property("item").value<QObject *>()) {
            // The row names the property to read, `html` or `url`, since the two document types
            // carry their content under different names.
            QCOMPARE(document->property(property.toLatin1().constData()).toString(), value);
            QCOMPARE(document->property("scrollable").toBool(), true);
        } else {
            // Only the address document may be missing. The HTML one has to load in every build,
            // so its row fails here.
            QVERIFY(file == QLatin1String("PlatformUrlDocument.qml"));
        }
    }
};

// A main of its own is needed because work must happen before the application object exists.
TVR_TEST_MAIN_FUNCTION(TstDocumentDetailPage, argc, argv)
{
    // The document bodies may bring in the web engine, which must be prepared before the application.
    WebViewProfileProvider::prepareProcess();
    QGuiApplication app(argc, argv);
    tvr::test::setUpApplication();
    // The web view's profile, as the application hands it out.
    WebViewProfileProvider profiles{QString()};
    AppQmlInstances instances;
    // Only a pointer is stored, so the provider must outlive the tests; it does, as it lives in
    // main until exec() has returned.
    instances.webViewProfiles = &profiles;
    // Must come before exec(), which runs the tests and with them creates the first page.
    AppQmlInstances::install(instances);
    TstDocumentDetailPage test;
    return tvr::test::exec(&test, argc, argv);
}

#include "tst_document_detail_page.moc"
