#include "support/quick_items.h"
#include "support/test_main.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using tvr::test::findItem;

// The recommend bar: what it shows for a count and the creating flag, the
// actions it reports, and its layout at phone and desktop widths.
class TstShareSelectionBar : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_bar;

    QQuickItem *bar() { return qobject_cast<QQuickItem *>(m_bar.get()); }
    QQuickItem *find(const char *name) { return findItem(bar(), QString::fromLatin1(name)); }

    bool show(qreal hostWidth, qreal windowWidth, bool inDesktopPane, int count, bool creating)
    {
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(int(std::max<qreal>(hostWidth, 320)), 200);
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(m_engine.get(),
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/chat/ShareSelectionBar.qml")));
        m_bar.reset(component.createWithInitialProperties({{QStringLiteral("selectedCount"), count},
                                                           {QStringLiteral("creating"), creating},
                                                           {QStringLiteral("inDesktopPane"), inDesktopPane},
                                                           {QStringLiteral("windowWidth"), windowWidth}}));
        if (!m_bar) {
            qWarning() << component.errorString();
            return false;
        }
        bar()->setParentItem(m_window->contentItem());
        bar()->setWidth(hostWidth);
        m_window->show();
        return QTest::qWaitForWindowExposed(m_window.get());
    }

    void click(QQuickItem *item)
    {
        QVERIFY(item);
        const QPointF center = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, center.toPoint());
    }

private slots:
    void cleanup()
    {
        m_bar.reset();
        m_engine.reset();
        m_window.reset();
    }

    // The count text and which buttons work, for a count and the creating flag.
    void states_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("creating");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cancelEnabled");
        QTest::addColumn<bool>("createEnabled");

        QTest::newRow("nothing selected") << 0 << false << "已选择 0 组对话" << true << false;
        QTest::newRow("one") << 1 << false << "已选择 1 组对话" << true << true;
        QTest::newRow("twelve") << 12 << false << "已选择 12 组对话" << true << true;
        QTest::newRow("creating") << 2 << true << "已选择 2 组对话" << false << false;
    }
    void states()
    {
        QFETCH(int, count);
        QFETCH(bool, creating);
        QFETCH(QString, text);
        QFETCH(bool, cancelEnabled);
        QFETCH(bool, createEnabled);

        QVERIFY(show(1000, 1440, false, count, creating));
        QCOMPARE(find("chat-share-selected-count")->property("text").toString(), text);
        QCOMPARE(find("chat-share-cancel")->isEnabled(), cancelEnabled);
        QCOMPARE(find("chat-share-create")->isEnabled(), createEnabled);
        QCOMPARE(find("chat-share-create")->opacity(), createEnabled ? 1.0 : 0.38);
        QCOMPARE(find("chat-share-create-progress")->isVisible(), creating);
        QVERIFY(find("chat-share-select-all")->isEnabled());

        QSignalSpy selectAll(m_bar.get(), SIGNAL(selectAllRequested()));
        QSignalSpy cancel(m_bar.get(), SIGNAL(cancelRequested()));
        QSignalSpy create(m_bar.get(), SIGNAL(createRequested()));
        click(find("chat-share-select-all"));
        click(find("chat-share-cancel"));
        click(find("chat-share-create"));
        QCOMPARE(selectAll.size(), 1);
        QCOMPARE(cancel.size(), cancelEnabled ? 1 : 0);
        QCOMPARE(create.size(), createEnabled ? 1 : 0);
    }

    // Where the box and the button groups sit: a narrow window and bar stack
    // the buttons under the count, aligned right; otherwise one row.
    void layout_data()
    {
        QTest::addColumn<qreal>("hostWidth");
        QTest::addColumn<qreal>("windowWidth");
        QTest::addColumn<bool>("inDesktopPane");
        QTest::addColumn<bool>("stacked");
        QTest::addColumn<qreal>("buttonHeight");
        QTest::addColumn<qreal>("maxBoxWidth");

        QTest::newRow("phone, narrow bar") << 300.0 << 360.0 << false << true << 30.0 << 300.0;
        QTest::newRow("phone, wide enough bar") << 390.0 << 390.0 << false << false << 30.0 << 390.0;
        // Too narrow for one row: stacked rather than overlapping.
        QTest::newRow("desktop window, narrow pane") << 280.0 << 1440.0 << true << true << 36.0 << 280.0;
        QTest::newRow("desktop, centred at most 820") << 1440.0 << 1440.0 << false << false << 36.0 << 820.0;
        QTest::newRow("desktop pane spans the pane") << 420.0 << 1440.0 << true << false << 36.0 << 420.0;
    }
    void layout()
    {
        QFETCH(qreal, hostWidth);
        QFETCH(qreal, windowWidth);
        QFETCH(bool, inDesktopPane);
        QFETCH(bool, stacked);
        QFETCH(qreal, buttonHeight);
        QFETCH(qreal, maxBoxWidth);

        QVERIFY(show(hostWidth, windowWidth, inDesktopPane, 3, false));
        QQuickItem *box = find("chat-share-selection-bar");
        QQuickItem *left = find("chat-share-selection-left");
        QQuickItem *right = find("chat-share-selection-right");
        QVERIFY(box && left && right);
        QVERIFY(box->width() <= maxBoxWidth);
        QVERIFY(box->width() > 0);
        // Centred in its host, with equal side margins.
        QCOMPARE(qRound(box->x()), qRound((hostWidth - box->width()) / 2));
        if (inDesktopPane)
            QVERIFY(hostWidth - box->width() < 40); // 16 a side, scaled
        if (maxBoxWidth == 820.0)
            QCOMPARE(box->width(), 820.0);

        QCOMPARE(find("chat-share-create")->height(), buttonHeight);
        QCOMPARE(find("chat-share-cancel")->height(), buttonHeight);
        // The right group ends at the box's right padding in both layouts.
        QCOMPARE(qRound(right->x() + right->width()), qRound(box->width() - left->x()));
        QCOMPARE(bar()->height(), box->height());
        if (stacked) {
            QVERIFY(right->y() >= left->y() + left->height());
        } else {
            QVERIFY(right->x() >= left->x() + left->width());
            QCOMPARE(qRound(right->y() + right->height() / 2), qRound(left->y() + left->height() / 2));
        }
    }
};

TVR_TEST_MAIN(TstShareSelectionBar)
#include "tst_share_selection_bar.moc"
