/*
 * Checks how navigation requests for the home page are numbered, kept and cleared. Conversation,
 * feed tab and feed detail each have their own slot for a request, but draw their numbers from one
 * shared counter, so a reader can tell which came last. Opening emits changed(), while marking a
 * feed detail as handled clears it silently.
 */
#include "navigation/home_navigation_controller.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

class TstHomeNavigationController : public QObject
{
    Q_OBJECT

private slots:
    void oneSequenceOrdersEveryKind()
    {
        HomeNavigationController c;
        QSignalSpy changed(&c, &HomeNavigationController::changed);
        OpenIrConversation action;
        action.agent.id = QStringLiteral("7");
        c.openIrConversation(action);
        // The key is trimmed, so "  risk  " is stored as "risk".
        c.openFeedTab(QStringLiteral("  risk  "));
        FeedDetailRequest detail;
        detail.feedItemId = QStringLiteral("c1");
        c.openFeedDetail(detail);

        QCOMPARE(changed.count(), 3);
        QCOMPARE(c.conversationRequest()->sequence, 1);
        QCOMPARE(c.conversationRequest()->action.agent.id, "7");
        QCOMPARE(c.feedTabRequest()->sequence, 2);
        QCOMPARE(c.feedTabRequest()->categoryKey, "risk");
        // The third call of any kind gets 3, not 1, because the counter is shared.
        QCOMPARE(c.feedDetailRequest()->sequence, 3);
        QCOMPARE(c.feedDetailRequest()->request.feedItemId, "c1");
    }

    void blankFeedTabIsIgnored()
    {
        HomeNavigationController c;
        QSignalSpy changed(&c, &HomeNavigationController::changed);
        c.openFeedTab(QStringLiteral("   "));
        QCOMPARE(changed.count(), 0);
        // An ignored call must not use up a number either.
        QCOMPARE(c.sequence(), 0);
        QVERIFY(!c.feedTabRequest());
    }

    // Only the latest feed-detail request is kept; marking an older one handled leaves it.
    void feedDetailHandledOnceAndOnlyTheLatest()
    {
        HomeNavigationController c;
        FeedDetailRequest first;
        first.feedItemId = QStringLiteral("first");
        FeedDetailRequest second;
        second.feedItemId = QStringLiteral("second");
        c.openFeedDetail(first);
        c.openFeedDetail(second);
        QCOMPARE(c.feedDetailRequest()->request.feedItemId, "second");

        // The spy starts after both opens, so it counts only what marking emits.
        QSignalSpy changed(&c, &HomeNavigationController::changed);
        // Number 1 belongs to the replaced request, so a late answer for it must not clear number
        // 2.
        c.markFeedDetailHandled(1);
        QCOMPARE(c.feedDetailRequest()->sequence, 2);
        c.markFeedDetailHandled(2);
        QVERIFY(!c.feedDetailRequest());
        QCOMPARE(changed.count(), 0);
    }

    void handledConversationAndTabRequestsStay()
    {
        HomeNavigationController c;
        c.openFeedTab(QStringLiteral("a"));
        c.openIrConversation({});
        // Numbers 1 and 2 belong to the tab and the conversation; the call matches feed details
        // only.
        c.markFeedDetailHandled(1);
        c.markFeedDetailHandled(2);
        QCOMPARE(c.feedTabRequest()->sequence, 1);
        QCOMPARE(c.conversationRequest()->sequence, 2);
    }
};

TVR_TEST_GUILESS_MAIN(TstHomeNavigationController)
#include "tst_home_navigation_controller.moc"
