/*
 * Loads the home feed's category selector and the alert card from QML, one per test, into a shared
 * window and checks their sizes, colours, texts and taps. A selector test fills a CategoryModel,
 * hands it to create() and finds the parts by object names built from the category keys. The dark
 * theme is global state that outlives a test, so cleanup() switches it back. Pictures are saved
 * only on request and play no part in the other checks.
 */
#include "design/tvr_design_qml.h"
#include "support/quick_items.h"
#include "support/test_main.h"
#include "views_models/home/feed_category_selection.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

// Lets a test fill the category list from bare keys through the base class's assign().
class CategoryModel : public FeedCategoryListModel
{
public:
    using FeedCategoryListModel::FeedCategoryListModel;
    void set(const QStringList &keys)
    {
        QList<FeedCategory> categories;
        // Only "news" gets a Chinese label; other keys are upper-cased, so "notice" is labelled
        // "NOTICE".
        for (const QString &key : keys)
            categories.append({key, key == u"news" ? QStringLiteral("资讯") : key.toUpper()});
        assign(categories);
    }
};

} // namespace

// The mobile header of the home feed (the compact category selector) and the
// urgent reminder card.
class TstHomeFeedHeader : public QObject
{
    Q_OBJECT

private:
    QQuickWindow m_window;
    QQmlEngine m_engine;

    // Sets the width but leaves the height to the item, which the header test relies on. Returns
    // null after logging the errors if creation fails.
    std::unique_ptr<QQuickItem> create(const QString &file, const QVariantMap &properties, qreal width = 390)
    {
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/home/") + file));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties)));
        if (!item) {
            qWarning() << component.errorString();
            return item;
        }
        // This sets the visual parent only; the returned pointer still owns the item and removes
        // it from the window at the end of the test.
        item->setParentItem(m_window.contentItem());
        item->setWidth(width);
        return item;
    }

    void click(QQuickItem *item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, centre.toPoint());
    }

    // The coloured part is named after its option, for example "mobile-home-news-option-surface".
    // If there is none, the result is an invalid colour.
    QColor surfaceColor(QQuickItem *root, const QString &option)
    {
        QQuickItem *surface = test::findItem(root, option + QStringLiteral("-surface"));
        return surface ? surface->property("color").value<QColor>() : QColor();
    }

    void setDark(bool dark)
    {
        DesignState::instance().setDark(dark);
    }

    // Writes a picture of `item` when TVR_KEEP_SHOTS names a folder.
    void grab(QQuickItem *item, const QString &name)
    {
        const QString dir = qEnvironmentVariable("TVR_KEEP_SHOTS");
        if (dir.isEmpty())
            return;
        QTest::qWait(250); // colour animations settle
        const QImage image = m_window.grabWindow();
        // A margin of 16 on each side is kept around the item: 390 × 50 becomes 422 × 82. copy()
        // fills whatever lies outside the window picture.
        const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).adjusted(-16, -16, 16, 16);
        QVERIFY(image.copy(area.toAlignedRect()).save(QDir(dir).filePath(name)));
    }

private slots:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.resize(420, 400);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }
    void cleanup()
    {
        // Runs after a failed test too, so a dark theme cannot leak into the light theme checks of
        // the next one.
        setDark(false);
    }

    void headerWithoutTabsTakesNoSpace()
    {
        CategoryModel tabs;
        auto header = create(QStringLiteral("MobileHomeViewHeader.qml"),
                             {{"tabs", QVariant::fromValue<FeedCategoryListModel *>(&tabs)}, {"selectedKey", ""}});
        QVERIFY(header);
        QCOMPARE(header->objectName(), QStringLiteral("mobile-home-view-header"));
        QCOMPARE(header->height(), 0.0);
        QQuickItem *selector = test::findItem(header.get(), QStringLiteral("mobile-home-view-selector"));
        QVERIFY(selector);
        QVERIFY(!selector->isVisible());
        QCOMPARE(selector->implicitHeight(), 0.0);

        // The same header must react to the model filling up after creation. The checks below do
        // not poll, so the height has to follow at once.
        tabs.set({"news"});
        QVERIFY(header->height() > 0);
        QVERIFY(selector->isVisible());
    }

    void compactOptionsShareTheWidth()
    {
        CategoryModel tabs;
        tabs.set({"news", "notice", "research"});
        auto header = create(QStringLiteral("MobileHomeViewHeader.qml"),
                             {{"tabs", QVariant::fromValue<FeedCategoryListModel *>(&tabs)},
                              {"selectedKey", "notice"}});
        QVERIFY(header);
        QQuickItem *selector = test::findItem(header.get(), QStringLiteral("mobile-home-view-selector"));
        QVERIFY(selector);
        QVERIFY(selector->width() > 300);
        QList<QQuickItem *> options;
        for (const QString key : {"news", "notice", "research"}) {
            QQuickItem *option = test::findItem(header.get(), QStringLiteral("mobile-home-%1-option").arg(key));
            QVERIFY2(option, qPrintable(key));
            options << option;
        }
        // Equal widths show that the label length does not matter. The quarter is a loose lower
        // bound: in a selector 360 wide, three even shares are about 120 each, well above 90.
        QCOMPARE(options.at(0)->width(), options.at(2)->width());
        QVERIFY(options.at(0)->width() > selector->width() / 4);
        // Light theme: the selected option on the surface, the others clear.
        QCOMPARE(surfaceColor(header.get(), "mobile-home-notice-option").alpha(), 255);
        QCOMPARE(surfaceColor(header.get(), "mobile-home-news-option").alpha(), 0);
        // The light picture has to be taken before setDark(), as both show the same header.
        grab(header.get(), QStringLiteral("mobile-home-view-header-light.png"));
        setDark(true);
        grab(header.get(), QStringLiteral("mobile-home-view-header-dark.png"));
    }

    void tapSelectsTheTab()
    {
        CategoryModel tabs;
        tabs.set({"news", "notice"});
        auto header = create(QStringLiteral("MobileHomeViewHeader.qml"),
                             {{"tabs", QVariant::fromValue<FeedCategoryListModel *>(&tabs)}, {"selectedKey", "news"}});
        QVERIFY(header);
        // The signal is declared in QML and has no C++ member pointer, so the spy needs the string
        // form.
        QSignalSpy selected(header.get(), SIGNAL(categorySelected(QString)));
        QQuickItem *notice = test::findItem(header.get(), QStringLiteral("mobile-home-notice-option"));
        QVERIFY(notice);
        QTRY_VERIFY(notice->x() > 0); // the row has laid out its options
        click(notice);
        // The click is handled before mouseClick() returns, so no waiting is needed; a count of
        // exactly one also rules out a doubled signal.
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toString(), QStringLiteral("notice"));
    }

    void unknownSelectedKeyMarksNothing()
    {
        CategoryModel tabs;
        tabs.set({"news", "notice"});
        // "gone" matches neither tab, and the selector must not fall back to the first one.
        auto selector = create(QStringLiteral("DesktopHomeViewSelector.qml"),
                               {{"tabs", QVariant::fromValue<FeedCategoryListModel *>(&tabs)}, {"selectedKey", "gone"}});
        QVERIFY(selector);
        QCOMPARE(selector->objectName(), QStringLiteral("desktop-home-view-selector"));
        // Not compact: as wide as its options, named in desktop mode.
        QQuickItem *news = test::findItem(selector.get(), QStringLiteral("desktop-home-news-option"));
        QVERIFY(news);
        QCOMPARE(surfaceColor(selector.get(), "desktop-home-news-option").alpha(), 0);
        QCOMPARE(surfaceColor(selector.get(), "desktop-home-notice-option").alpha(), 0);
        // create() has forced the width to 390, so only the implicit width tells how much room the
        // options ask for.
        QVERIFY(selector->implicitWidth() < 390);
    }

    void alertCardShowsTitleAndDetail()
    {
        // The width of 362 with x at 14 leaves 14 on either side of a 390 wide screen: 14 + 362 +
        // 14 = 390.
        auto card = create(QStringLiteral("MobileAlertCard.qml"),
                           {{"title", "年报披露提醒"}, {"detail", "公告待确认，1 小时 1 分钟后升级提醒，董秘、证代"}},
                           362);
        QVERIFY(card);
        card->setX(14);
        card->setY(40);
        QCOMPARE(card->objectName(), QStringLiteral("mobile-alert-card"));
        QQuickItem *text = test::findItem(card.get(), QStringLiteral("mobile-alert-card-text"));
        QVERIFY(text);
        // Title and detail share one text item, joined by a line break.
        QCOMPARE(text->property("text").toString(),
                 QStringLiteral("年报披露提醒\n公告待确认，1 小时 1 分钟后升级提醒，董秘、证代"));
        QVERIFY(card->implicitHeight() >= 38);
        // The long detail must stay within the card instead of running past its right edge.
        QVERIFY(text->x() + text->width() <= card->width());
        grab(card.get(), QStringLiteral("mobile-alert-card-light.png"));
        setDark(true);
        grab(card.get(), QStringLiteral("mobile-alert-card-dark.png"));
    }
};

// The .moc include below is needed because a Q_OBJECT class is defined in this source file and not
// in a header.
TVR_TEST_MAIN(TstHomeFeedHeader)
#include "tst_home_feed_header.moc"
