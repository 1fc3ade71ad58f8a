#include "support/quick_items.h"
#include "support/test_main.h"
#include "views_models/feed/diagnostic_card_view_model.h"

#include <QAnimationDriver>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace tvr;

namespace {

// The component under test ("subject") in a scrolling view, in a holder that
// can be hidden, as the feed and the sidebar hold them.
const char *const kEndlessScene = "import QtQuick\n"
                           "import TvrTerminal\n"
                           "Flickable {\n"
                           "    id: view\n"
                           "    property var reports: []\n"
                           "    width: 400; height: 300\n"
                           "    contentWidth: 400; contentHeight: 3000\n"
                           "    Item {\n"
                           "        objectName: \"holder\"\n"
                           "        y: 20; width: 380; height: 240\n"
                           "        %1\n"
                           "    }\n"
                           "}\n";

// The endless animations below `object`: an animation that loops forever, a
// repeating timer or a busy indicator (whose turning drives a frame at every refresh).
QList<QObject *> endlessAnimations(QObject *object)
{
    QList<QObject *> found;
    for (QObject *child : object->findChildren<QObject *>()) {
        const bool endlessAnimation = child->inherits("QQuickAbstractAnimation")
                                      && child->property("loops").toInt() == -1; // Animation.Infinite
        const bool repeatingTimer = child->inherits("QQmlTimer") && child->property("repeat").toBool();
        if (endlessAnimation || repeatingTimer || child->inherits("QQuickBusyIndicator"))
            found << child;
    }
    return found;
}

// Animation time (QML animations and Timers run on it) that moves only when
// the test says so, one 16 ms frame at a time as a window would.
class ManualAnimationClock : public QAnimationDriver
{
public:
    void advanceBy(qint64 ms)
    {
        for (qint64 left = ms; left > 0; left -= kFrameMs) {
            m_now += std::min(kFrameMs, left);
            advance();
            QCoreApplication::processEvents();
        }
    }
    qint64 elapsed() const override { return m_now; }

    static constexpr qint64 kFrameMs = 16;

private:
    qint64 m_now = 0;
};

// Two titles wider than a marquee of 120 px, so that it moves.
QList<DiagnosticTrackedReport> twoLongReports()
{
    return {{QStringLiteral("链接合规诊断报告（第一期，含历史回复复核）"), QStringLiteral("2026-12-01")},
            {QStringLiteral("链接合规诊断报告（第二期，含历史回复复核）"), QStringLiteral("2026-12-02")}};
}

// The names of the animations whose `running` is not `expected`; empty when all agree.
QStringList runningOtherThan(const QList<QObject *> &animations, bool expected)
{
    QStringList names;
    for (QObject *animation : animations) {
        if (animation->property("running").toBool() != expected)
            names << QStringLiteral("%1 %2").arg(QString::fromLatin1(animation->metaObject()->className()),
                                                 animation->objectName());
    }
    return names;
}

enum class HiddenBy { ItemHidden, HolderHidden, ScrolledAway, WindowMinimised, WindowHidden };

} // namespace

Q_DECLARE_METATYPE(HiddenBy)

// Every endless animation of the client runs only while its item can be seen:
// an animation in a hidden item, scrolled out of its view or in a minimised or
// hidden window would keep a window drawing, or its timer waking, for nobody.
class TstEndlessAnimations : public QObject
{
    Q_OBJECT

private:
    QQmlEngine m_engine;

    // `subject` in the scrolling scene, in `window`; null (and a failure) when it does not load.
    std::unique_ptr<QQuickItem> createScene(const QString &subject, QQuickWindow &window)
    {
        QQmlComponent component(&m_engine);
        component.setData(QString::fromLatin1(kEndlessScene).arg(subject).toUtf8(),
                          QUrl(QStringLiteral("qrc:/endless_animations_test.qml")));
        std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("reports"), QVariant::fromValue(twoLongReports())}})));
        if (!view) {
            qWarning("%s", qPrintable(component.errorString()));
            return nullptr;
        }
        view->setParentItem(window.contentItem());
        return view;
    }

private slots:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

    void runsOnlyWhileSeen_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<HiddenBy>("condition");
        const QList<std::pair<const char *, QString>> subjects{
            {"generating badge", QStringLiteral("NavigationCountBadge { objectName: \"subject\"; count: 2 }")},
            {"large generating badge",
             QStringLiteral("NavigationCountBadge { objectName: \"subject\"; count: 120; large: true }")},
            {"indeterminate progress", QStringLiteral("CircularProgress { objectName: \"subject\" }")},
            {"report marquee",
             QStringLiteral("ReportMarquee { objectName: \"subject\"; width: 120; reports: view.reports }")},
            {"update check spinner",
             QStringLiteral("StartupUpdateWaitingPage { objectName: \"subject\"; width: 380; height: 240 }")},
            {"centred busy state",
             QStringLiteral("CenteredState { objectName: \"subject\"; width: 380; height: 240; busy: true }")},
            {"workbench list loading",
             QStringLiteral("WorkbenchListState { objectName: \"subject\"; width: 380; height: 240;"
                            " listState: WorkbenchPageViewModel.Loading; message: \"\" }")},
        };
        const QList<std::pair<const char *, HiddenBy>> conditions{
            {"item hidden", HiddenBy::ItemHidden},
            {"holder hidden", HiddenBy::HolderHidden},
            {"scrolled out of view", HiddenBy::ScrolledAway},
            {"window minimised", HiddenBy::WindowMinimised},
            {"window hidden", HiddenBy::WindowHidden},
        };
        for (const auto &[subjectName, subject] : subjects) {
            for (const auto &[conditionName, condition] : conditions)
                QTest::addRow("%s, %s", subjectName, conditionName) << subject << condition;
        }
    }
    // Running on screen, stopped under the condition, running again once it is lifted.
    void runsOnlyWhileSeen()
    {
        QFETCH(QString, subject);
        QFETCH(HiddenBy, condition);
        QQuickWindow window;
        window.resize(400, 300);
        std::unique_ptr<QQuickItem> view = createScene(subject, window);
        QVERIFY(view);
        auto *holder = view->findChild<QQuickItem *>(QStringLiteral("holder"));
        auto *item = view->findChild<QQuickItem *>(QStringLiteral("subject"));
        QVERIFY(holder && item);
        const QList<QObject *> animations = endlessAnimations(item);
        QVERIFY(!animations.isEmpty());

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(runningOtherThan(animations, true), QStringList());

        const auto apply = [&](bool on) {
            switch (condition) {
            case HiddenBy::ItemHidden:
                item->setVisible(!on);
                break;
            case HiddenBy::HolderHidden:
                holder->setVisible(!on);
                break;
            case HiddenBy::ScrolledAway:
                view->setProperty("contentY", on ? 1000 : 0);
                break;
            case HiddenBy::WindowMinimised:
                if (on)
                    window.showMinimized();
                else
                    window.showNormal();
                break;
            case HiddenBy::WindowHidden:
                if (on)
                    window.hide();
                else
                    window.show();
                break;
            }
        };
        apply(true);
        QTRY_COMPARE(runningOtherThan(animations, false), QStringList());
        apply(false);
        QTRY_COMPARE(runningOtherThan(animations, true), QStringList());
    }

    // Partly in view counts as in view: a strip whose top edge shows still moves.
    void partlyInViewRuns()
    {
        QQuickWindow window;
        window.resize(400, 300);
        QQmlComponent component(&m_engine);
        component.setData(QString::fromLatin1(kEndlessScene)
                              .arg(QStringLiteral("CircularProgress { objectName: \"subject\"; y: 200; size: 36 }"))
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/endless_animations_test.qml")));
        std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(view, qPrintable(component.errorString()));
        view->setParentItem(window.contentItem());
        auto *item = view->findChild<QQuickItem *>(QStringLiteral("subject"));
        QVERIFY(item);
        const QList<QObject *> animations = endlessAnimations(item);
        QVERIFY(!animations.isEmpty());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The ring spans 220 … 256 in the content; the view shows 300 px from contentY.
        for (const auto &[contentY, running] : {std::pair{0.0, true}, std::pair{250.0, true}, std::pair{256.0, false},
                                               std::pair{-79.0, true}, std::pair{-80.0, false}}) {
            view->setProperty("contentY", contentY);
            QTRY_COMPARE(runningOtherThan(animations, running), QStringList());
        }
    }

    // The cover guide's badge floats a few times each time the guide comes
    // into view, then rests where it started: no frame while nothing changes.
    void coverGuideFloatsAFewTimesThenRests()
    {
        ManualAnimationClock clock;
        clock.install();
        QQuickWindow window;
        window.resize(400, 300);
        std::unique_ptr<QQuickItem> view = createScene(
            QStringLiteral("DiagnosticCoverEmptyGuide { objectName: \"subject\"; width: 380; height: 240;"
                           " agentLogo: \"\"; diagnosisTitle: \"链接合规诊断\"; placeholderText: \"\" }"),
            window);
        QVERIFY(view);
        auto *floating = view->findChild<QObject *>(QStringLiteral("diagnostic-cover-empty-guide-float"));
        auto *badge = view->findChild<QQuickItem *>(QStringLiteral("diagnostic-cover-empty-guide-badge"));
        QVERIFY(floating && badge);
        const qreal restY = badge->y();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(floating->property("running").toBool());

        // Half a rise in, the badge is up.
        clock.advanceBy(1100);
        QCOMPARE_LT(badge->y(), restY);
        // Three floats of 4.4 s, then nothing moves any more.
        clock.advanceBy(3 * 4400 - 1100 + 100);
        QCOMPARE(floating->property("running").toBool(), false);
        QCOMPARE(badge->y(), restY);
        clock.advanceBy(4400);
        QCOMPARE(floating->property("running").toBool(), false);

        // Back in view after scrolling away: it floats again, and rests again.
        view->setProperty("contentY", 1000);
        QTRY_COMPARE(floating->property("running").toBool(), false);
        view->setProperty("contentY", 0);
        QTRY_VERIFY(floating->property("running").toBool());
        // Stopped half way up, the badge drops back to its place.
        clock.advanceBy(1100);
        view->setProperty("contentY", 1000);
        QTRY_COMPARE(floating->property("running").toBool(), false);
        QCOMPARE(badge->y(), restY);
        clock.uninstall();
    }

    // The marquee rests with each entry at its left edge for its share of a
    // pass, slides to the next by whole pixels when its ticker fires, and
    // after the last is back at the start; a pass lasts the time of the steady
    // scroll it stands for. (A Timer alone runs on wall time, not on the
    // animation clock: the test fires the ticker itself.)
    void marqueeRestsOnEachEntryInTurn()
    {
        ManualAnimationClock clock;
        clock.install();
        QQuickWindow window;
        window.resize(400, 300);
        std::unique_ptr<QQuickItem> view = createScene(
            QStringLiteral("ReportMarquee { objectName: \"subject\"; width: 120; reports: view.reports }"), window);
        QVERIFY(view);
        auto *marquee = view->findChild<QQuickItem *>(QStringLiteral("subject"));
        auto *ticker = view->findChild<QObject *>(QStringLiteral("diagnostic-report-marquee-ticker"));
        auto *row = view->findChild<QQuickItem *>(QStringLiteral("diagnostic-report-marquee-row"));
        auto *copy = view->findChild<QQuickItem *>(QStringLiteral("diagnostic-report-marquee-copy"));
        QVERIFY(marquee && ticker && row && copy);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(ticker->property("running").toBool());

        // Where each entry starts in the row; the copy's first one after the last.
        QList<qreal> stops;
        for (int index = 0; index < 2; ++index) {
            QQuickItem *item = test::findItem(row, QStringLiteral("diagnostic-report-item-%1").arg(index));
            QVERIFY(item);
            stops << item->parentItem()->x();
        }
        stops << marquee->property("contentWidth").toReal() + marquee->property("gap").toReal();
        QCOMPARE(stops.at(0), 0.0);
        QVERIFY(stops.at(1) > marquee->width() / 2);

        const qint64 frame = ManualAnimationClock::kFrameMs;
        const int slideMs = marquee->property("slideMs").toInt();
        int passMs = 0;
        for (int entry = 0; entry < 2; ++entry) {
            QCOMPARE(row->x(), -std::round(stops.at(entry)));
            const int slotMs = ticker->property("interval").toInt();
            QVERIFY(slotMs > 2 * slideMs);
            passMs += slotMs;
            QVERIFY(QMetaObject::invokeMethod(ticker, "triggered"));
            QSet<qreal> slidThrough;
            for (qint64 ms = 0; ms < slideMs + 2 * frame; ms += frame) {
                clock.advanceBy(frame);
                QCOMPARE(row->x(), std::round(row->x()));
                slidThrough << row->x();
            }
            QVERIFY2(slidThrough.size() > 5, "a slide, not a jump");
        }
        // The copy took the first entry's place and the row is back at the start.
        QCOMPARE(row->x(), 0.0);
        QCOMPARE(copy->x(), stops.at(2));
        QCOMPARE(marquee->property("stop").toInt(), 0);
        const int durationMs = marquee->property("duration").toInt();
        QVERIFY2(std::abs(passMs - durationMs) <= 2, qPrintable(QStringLiteral("%1 %2").arg(passMs).arg(durationMs)));

        // Scrolled away half way through a slide, the row stops where the slide ends.
        QVERIFY(QMetaObject::invokeMethod(ticker, "triggered"));
        clock.advanceBy(slideMs / 2);
        view->setProperty("contentY", 1000);
        QTRY_COMPARE(ticker->property("running").toBool(), false);
        QCOMPARE(row->x(), -std::round(stops.at(1)));
        clock.uninstall();
    }
};

TVR_TEST_MAIN(TstEndlessAnimations)
#include "tst_endless_animations.moc"
