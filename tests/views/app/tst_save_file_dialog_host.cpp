/*
 * Loads the save dialog host into a bare window and checks it from both ends: what the service's
 * caller receives, and what the user sees. A call to chooseSavePath gives a coroutine task that
 * stays open until the request is answered, cancelled or replaced. Meanwhile the tests poll for
 * the dialog object, inspect it, and finish the request through the dialog or through the service.
 * Waiting on the task then runs the event loop until the path, or none, comes back. Further checks
 * cover the Chinese labels, the fit in narrow and wide windows, and the colours of both themes.
 */
#include "common/save_file_dialog_service.h"
#include "design/tvr_design_qml.h"
#include "support/colour_contrast.h"
#include "views/app/toolkit_texts.h"
#include "support/quick_items.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvr;
using tvr::test::findItem;

// The window's dialog host opens the file dialog for a request of the save
// dialog service, in the download folder for the file type, and hands
// back what the user chose.
class TstSaveFileDialogHost : public QObject
{
    Q_OBJECT

private:
    // Null when the host has no dialog, which the tests use as the sign that none is open.
    QObject *picker(QObject *host) { return host->findChild<QObject *>(QStringLiteral("save-file-picker")); }
    // Dialog windows still shown over the window (popups in its overlay).
    static int shownPopups(QQuickItem *item)
    {
        // Counting stops at a popup item, so whatever lies inside one popup adds nothing more, and
        // a hidden item hides its whole subtree from the count.
        int shown = 0;
        const auto children = item->childItems();
        for (QQuickItem *child : children) {
            if (!child->isVisible())
                continue;
            shown += child->inherits("QQuickPopupItem") ? 1 : shownPopups(child);
        }
        return shown;
    }
    static int shownPopups(QQuickWindow &window) { return shownPopups(window.contentItem()); }

    // Members are destroyed in reverse order: the host goes first, while the engine that made it,
    // the window it is shown in and the service it uses still exist. Keep the host last.
    struct Fixture
    {
        SaveFileDialogService service;
        QQuickWindow window;
        QQmlEngine engine;
        std::unique_ptr<QObject> host;

        bool load(QSize size = {800, 600})
        {
            window.resize(size);
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/app/SaveFileDialogHost.qml")));
            // The service is passed as an initial property, so it is set before the component
            // completes and its bindings first run.
            host.reset(component.createWithInitialProperties({{QStringLiteral("service"), QVariant::fromValue(&service)}}));
            if (!host) {
                qWarning() << component.errorString();
                return false;
            }
            // This sets the visual parent only; the unique_ptr still owns the host.
            qobject_cast<QQuickItem *>(host.get())->setParentItem(window.contentItem());
            window.show();
            return QTest::qWaitForWindowExposed(&window);
        }
    };

    // The items under the window whose text property reads `text`.
    static QList<QQuickItem *> itemsWithText(QQuickItem *item, const QString &text)
    {
        // The match is exact. An item without a text property reads as an empty string, so
        // searching for an empty text would return those items as well.
        QList<QQuickItem *> found = test::itemsBelow(item);
        found.removeIf([&text](const QQuickItem *each) { return each->property("text").toString() != text; });
        return found;
    }

private slots:
    void initTestCase() { ToolkitTexts::install(this); }

    // The toolkit's own dialog (no native one offscreen) asks to save, in Chinese.
    void savesInChineseWithTheSuggestedName()
    {
        Fixture f;
        QVERIFY(f.load());
        // The task stays pending while the dialog is up. The checks in between run on the same
        // thread, and the QTRY macros keep the event loop turning for the dialog.
        auto task = f.service.chooseSavePath(QStringLiteral("选择下载位置"), QStringLiteral("年报.pdf"),
                                             QStringLiteral("pdf"));
        QTRY_VERIFY(picker(f.host.get()));
        QObject *dialog = picker(f.host.get());
        QCOMPARE(dialog->property("acceptLabel").toString(), QStringLiteral("保存"));
        QCOMPARE(dialog->property("rejectLabel").toString(), QStringLiteral("取消"));

        QQuickItem *root = f.window.contentItem();
        QTRY_VERIFY(findItem(root, QStringLiteral("fileNameTextField")));
        QTRY_VERIFY(findItem(root, QStringLiteral("fileNameTextField"))->isVisible());
        for (const QString &label : {QStringLiteral("保存"), QStringLiteral("取消"), QStringLiteral("文件名"),
                                     QStringLiteral("文件类型")})
            QVERIFY2(!itemsWithText(root, label).isEmpty(), qPrintable(label));
        for (const QString &english : {QStringLiteral("Open"), QStringLiteral("File name"), QStringLiteral("Filter")})
            QVERIFY2(itemsWithText(root, english).isEmpty(), qPrintable(english));

        // The suggested name stands in the name field, and saving takes it.
        QCOMPARE(findItem(root, QStringLiteral("fileNameTextField"))->property("text").toString(),
                 QStringLiteral("年报.pdf"));
        // The list is checked before constFirst(), which must not be called on an empty one.
        // Invoking "clicked" needs no pointer position, and it returns false if the item found has
        // no such signal, so the QVERIFY catches a plain label.
        const QList<QQuickItem *> save = itemsWithText(root, QStringLiteral("保存"));
        QVERIFY(!save.isEmpty());
        QVERIFY(QMetaObject::invokeMethod(save.constFirst(), "clicked"));
        // A cancelled request would give an empty string here and fail the comparison. The
        // expected path joins the download folder and the suggested name, as nothing else was
        // chosen.
        QCOMPARE(QCoro::waitFor(std::move(task)).value_or(QString()),
                 QDir(SaveFileDialogService::downloadFolder()).filePath(QStringLiteral("年报.pdf")));
    }

    void answersTheService_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("rejected") << false;
    }

    // The accepted row answers the service directly with the dialog's request id, while the
    // rejected row goes through the dialog's own reject. Both must end the task and remove the
    // dialog.
    void answersTheService()
    {
        QFETCH(bool, accept);
        SaveFileDialogService service;
        QQuickWindow window;
        window.resize(800, 600);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/app/SaveFileDialogHost.qml")));
        std::unique_ptr<QObject> host(component.createWithInitialProperties(
            {{QStringLiteral("service"), QVariant::fromValue(&service)}}));
        QVERIFY2(host, qPrintable(component.errorString()));
        qobject_cast<QQuickItem *>(host.get())->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!picker(host.get())); // nothing of the dialog before the first request

        auto task = service.chooseSavePath(QStringLiteral("选择下载位置"), QStringLiteral("年报.pdf"), QStringLiteral("pdf"));
        QTRY_VERIFY(picker(host.get()));
        QObject *dialog = picker(host.get());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("选择下载位置"));
        QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(SaveFileDialogService::downloadFolder()));
        // The bare extension "pdf" has become a labelled filter with the pattern *.pdf.
        QCOMPARE(dialog->property("nameFilters").toStringList(), QStringList{QStringLiteral("PDF 文件 (*.pdf)")});

        QTemporaryDir dir;
        // Only the path matters: no file is created, and the service must hand it back unchanged.
        const QString chosen = dir.filePath(QStringLiteral("chosen.pdf"));
        if (accept) {
            // What the dialog's accepted handler hands over.
            service.answer(dialog->property("requestId").toInt(), QUrl::fromLocalFile(chosen));
        } else {
            QMetaObject::invokeMethod(dialog, "reject");
        }
        const std::optional<QString> path = QCoro::waitFor(std::move(task));
        QCOMPARE(path.value_or(QString()), accept ? chosen : QString());
        QTRY_VERIFY(!picker(host.get())); // the dialog goes with its request
        // The object being gone does not by itself prove that its popup left the window, so the
        // overlay is counted as well.
        QCOMPARE(shownPopups(window), 0);
    }

    // Finds by class name, since these Qt Quick types are private and have no public header to
    // cast to. It gives the first visible match, or null. Qt Test does not run it as a test,
    // although it stands among the slots, because it takes arguments.
    static QQuickItem *shownBelow(QQuickItem *root, const char *className)
    {
        const QList<QQuickItem *> items = test::itemsBelow(root);
        for (QQuickItem *item : items) {
            if (item->inherits(className) && item->isVisible())
                return item;
        }
        return nullptr;
    }

    // Both themes are run at 390 wide; 320 is the tightest fit and 1440 the desktop case, with one
    // theme each.
    void fitsTheWindowInBothThemes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dark");
        QTest::newRow("390 light") << QSize(390, 844) << false;
        QTest::newRow("390 dark") << QSize(390, 844) << true;
        QTest::newRow("320 light") << QSize(320, 640) << false;
        QTest::newRow("1440 dark") << QSize(1440, 900) << true;
    }

    // The toolkit's dialog at phone and desktop widths: the name field shows
    // an ordinary installer name whole, the type box its filter, nothing
    // leaves the window, and the path bar's up arrow and separators stand out
    // from the bar in either theme.
    void fitsTheWindowInBothThemes()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        DesignState::instance().setDark(dark);
        // The design state is shared by the whole process. The guard puts the light theme back
        // even when a failed check returns early, so later tests are not left in dark.
        const auto restore = qScopeGuard([] { DesignState::instance().setDark(false); });
        Fixture f;
        QVERIFY(f.load(size));
        auto task = f.service.chooseSavePath(QStringLiteral("保存塔维琳更新包"), QStringLiteral("talverine_1.1.0_12.exe"),
                                             QStringLiteral("exe"));
        QQuickItem *root = f.window.contentItem();
        QTRY_VERIFY(findItem(root, QStringLiteral("fileNameTextField")));
        QQuickItem *field = findItem(root, QStringLiteral("fileNameTextField"));
        QTRY_VERIFY(field->isVisible());
        QCOMPARE(field->property("text").toString(), QStringLiteral("talverine_1.1.0_12.exe"));
        QQuickItem *filters = shownBelow(root, "QQuickComboBox");
        QVERIFY(filters);
        const QRectF window(QPointF(), f.window.size());
        const auto inside = [&window](QQuickItem *item) {
            const QRectF bounds = item->mapRectToScene(QRectF(QPointF(), item->size()));
            // Half a pixel of rounding is allowed on each side. In a window 320 wide, an item from
            // 0 to 320.4 shrinks to 0.5 to 319.9 and passes; one reaching 321 still ends at 320.5
            // and fails.
            return window.contains(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
        };

        // The name field is laid out beside its label once it shows.
        const QList<QQuickItem *> nameLabels = itemsWithText(root, QStringLiteral("文件名"));
        QCOMPARE(nameLabels.size(), 1);
        QQuickItem *nameLabel = nameLabels.constFirst();
        // Compares the field's left edge with the label's right edge in scene coordinates: a label
        // at 16 that is 48 wide needs the field at 64 or beyond. It is polled because the layout
        // may settle after the field becomes visible.
        QTRY_VERIFY(field->mapToScene(QPointF()).x() >= nameLabel->mapToScene(QPointF(nameLabel->width(), 0)).x());
        // The room left for text inside the padding: a field 200 wide with 12 on each side has
        // 176. A longer name would be partly scrolled out of sight.
        const auto shownWidth = [](QQuickItem *item) {
            return item->width() - item->property("leftPadding").toReal() - item->property("rightPadding").toReal();
        };
        QVERIFY2(field->property("contentWidth").toReal() <= shownWidth(field),
                     qPrintable(QStringLiteral("%1 of %2").arg(shownWidth(field)).arg(field->property("contentWidth").toReal())));
        QVERIFY2(filters->property("implicitContentWidth").toReal() <= filters->property("availableWidth").toReal(),
                 qPrintable(filters->property("displayText").toString()));
        QVERIFY(inside(field));
        QVERIFY(inside(filters));
        QQuickItem *buttons = shownBelow(root, "QQuickDialogButtonBox");
        QVERIFY(buttons);
        QVERIFY(inside(buttons));

        QQuickItem *bar = shownBelow(root, "QQuickFolderBreadcrumbBar");
        QVERIFY(bar);
        auto *background = bar->property("background").value<QQuickItem *>();
        auto *up = bar->property("upButton").value<QQuickItem *>();
        QVERIFY(background && up && up->isVisible());
        const QColor fill = background->property("color").value<QColor>();
        // QQmlProperty resolves the dotted path into the grouped property; QObject::property()
        // would look for a property literally named "icon.color".
        const QColor arrow = QQmlProperty::read(up, QStringLiteral("icon.color")).value<QColor>();
        const QColor separators = QQmlProperty::read(bar, QStringLiteral("palette.button")).value<QColor>();
        // Graphics, not text: 3 to 1.
        QVERIFY2(test::contrastOver(arrow, fill) >= 3.0,
                 qPrintable(QStringLiteral("%1 on %2").arg(arrow.name(QColor::HexArgb), fill.name(QColor::HexArgb))));
        QVERIFY2(test::contrastOver(separators, fill) >= 3.0,
                 qPrintable(QStringLiteral("%1 on %2").arg(separators.name(QColor::HexArgb), fill.name(QColor::HexArgb))));

        // The dialog's frame is the theme's line colour, not a bright one in dark.
        QQuickItem *frame = nullptr;
        // A popup is a QObject and not an item, so the item searches above cannot return it. It is
        // looked for among the window's direct children, and the visible check passes over dialogs
        // that are not open.
        for (QObject *child : f.window.findChildren<QObject *>(Qt::FindDirectChildrenOnly)) {
            if (child->inherits("QQuickFileDialogImpl") && child->property("visible").toBool())
                frame = child->property("background").value<QQuickItem *>();
        }
        QVERIFY(frame);
        const QColor edge = QQmlProperty::read(frame, QStringLiteral("border.color")).value<QColor>();
        QCOMPARE(edge, DesignState::instance().palette().border);

        // The request has to be ended before the wait, which would otherwise not return. An empty
        // optional, not an empty path, is what a cancel gives.
        QMetaObject::invokeMethod(picker(f.host.get()), "reject");
        QCOMPARE(QCoro::waitFor(std::move(task)), std::optional<QString>());
    }

    // A request replaced while its dialog is open: that dialog closes (not
    // just its object), its caller gets no path, and only the new one shows.
    void aNewerRequestClosesTheOpenDialog()
    {
        Fixture f;
        QVERIFY(f.load());
        auto first = f.service.chooseSavePath(QStringLiteral("选择下载位置"), QStringLiteral("a.pdf"), QStringLiteral("pdf"));
        QTRY_VERIFY(picker(f.host.get()));
        QTRY_COMPARE(shownPopups(f.window), 1);

        auto second = f.service.chooseSavePath(QStringLiteral("保存塔维琳更新包"), QStringLiteral("b.deb"), QStringLiteral("deb"));
        // Nobody answered the first request, so this wait returns only because the second one
        // ended it.
        QCOMPARE(QCoro::waitFor(std::move(first)), std::optional<QString>());
        // The picker is looked up afresh on each poll, so the check passes once the lookup finds
        // the new dialog rather than the one being closed.
        QTRY_COMPARE(picker(f.host.get())->property("title").toString(), QStringLiteral("保存塔维琳更新包"));
        QTRY_COMPARE(shownPopups(f.window), 1);

        // Answered elsewhere (the program, not the user): the dialog closes
        // and the answer is not turned into a cancel on the way.
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("b.deb"));
        // The id is read from the dialog now on show, so the answer belongs to the second request.
        f.service.answer(picker(f.host.get())->property("requestId").toInt(), QUrl::fromLocalFile(chosen));
        QCOMPARE(QCoro::waitFor(std::move(second)).value_or(QString()), chosen);
        QTRY_VERIFY(!picker(f.host.get()));
        QTRY_COMPARE(shownPopups(f.window), 0);
    }
};

TVR_TEST_MAIN(TstSaveFileDialogHost)
#include "tst_save_file_dialog_host.moc"
