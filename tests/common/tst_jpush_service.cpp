/*
 * Runs the push service singleton against the desktop SDK and checks its state, return values and
 * log. Log lines reach the test object through a sink, lose their stamp in messagesOf() and are
 * compared as exact text. The singleton outlives each case, while init() renews only the SDK, the
 * sink and the captured lines. Cases therefore set up the alias or handler they depend on, or
 * compare with a value read beforehand. Coroutines run to their end under QCoro::waitFor before
 * the next check.
 */
#include "common/jpush_service.h"
#include "platform/desktop_push_sdk.h"
#include "support/test_main.h"

#include <QRegularExpression>
#include <QtTest>

using namespace tvr;

namespace {

// The wrapper's lines without their time stamp; the stamp's form is checked once.
QStringList messagesOf(const QStringList &lines)
{
    static const QRegularExpression stamp(QStringLiteral("^\\[JPushDebug\\]\\[\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] "));
    QStringList messages;
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = stamp.match(line);
        // A line without the stamp is marked instead of dropped, so the exact comparisons in the
        // cases fail on it.
        messages << (match.hasMatch() ? line.mid(match.capturedLength()) : QStringLiteral("UNSTAMPED ") + line);
    }
    return messages;
}

} // namespace

class TstJPushService : public QObject
{
    Q_OBJECT

private:
    QStringList m_lines;
    JPushService &push() { return JPushService::instance(); }

private slots:
    void init()
    {
        m_lines.clear();
        push().setSdk(std::make_unique<DesktopPushSdk>());
        // The sink stays in place for the whole case, so a case can clear m_lines after its setup
        // and capture only what follows.
        push().setLogSink([this](const QString &line) { m_lines << line; });
    }

    void aliasFromProfile_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("alias"); // "" when none is bound

        QTest::newRow("padded uid") << R"({"uid": " 42 "})" << "42_v4";
        QTest::newRow("numeric uid") << R"({"uid": 42})" << "42_v4";
        // The text "null" counts as no id, so the search moves on to user.id; the number 7 becomes
        // text and gains the suffix, giving 7_v4.
        QTest::newRow("null text, then user") << R"({"uid": "null", "user": {"id": 7}})" << "7_v4";
        QTest::newRow("only profile object") << R"({"profile": {"userID": "u1"}})" << "u1_v4";
        // The "id" key stands first in the text, yet user_id wins: the order of preference is the
        // reader's, not the document's.
        QTest::newRow("key order") << R"({"id": "late", "user_id": "early"})" << "early_v4";
        QTest::newRow("top level wins") << R"({"userId": "top", "user": {"uid": "nested"}})" << "top_v4";
        // A "user" that is plain text is passed over, not taken as the id itself.
        QTest::newRow("user not an object") << R"({"user": "7", "profile": {"id": "p"}})" << "p_v4";
    }

    void aliasFromProfile()
    {
        QFETCH(QString, profile);
        QFETCH(QString, alias);
        QCoro::waitFor(push().syncAliasFromUserProfile(Json::parse(profile.toStdString())));
        QCOMPARE(push().currentAlias(), alias);
        // The alias is remembered although the platform cannot set it, so the sync still counts as
        // pending.
        QVERIFY(push().isAliasSyncPending());
        QCOMPARE(messagesOf(m_lines), QStringList{"setAlias skipped: JPush is not supported on " + DesktopPushSdk::platformName()});
    }

    void profileWithoutUserIdChangesNothing()
    {
        // Binding a known alias first shows that a profile without an id leaves 9_v4 alone;
        // clearing the lines then removes the binding's own message.
        QCoro::waitFor(push().bindUserAlias(QStringLiteral("9")));
        m_lines.clear();
        QCoro::waitFor(push().syncAliasFromUserProfile(Json{{"uid", " "}, {"user", {{"id", "null"}}}, {"name", "x"}}));
        QCOMPARE(push().currentAlias(), QStringLiteral("9_v4"));
        QCOMPARE(messagesOf(m_lines), QStringList{"setAlias skipped: user id is missing from profile"});
    }

    void blankOrNullIdClearsTheAlias_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::newRow("blank") << "  ";
        QTest::newRow("null") << " null ";
    }

    void blankOrNullIdClearsTheAlias()
    {
        QFETCH(QString, userId);
        QCoro::waitFor(push().bindUserAlias(QStringLiteral("9")));
        m_lines.clear();
        // Unlike a profile that lacks an id, an explicit blank or "null" id is a request to
        // unbind, so it takes the deleteAlias path.
        QCoro::waitFor(push().bindUserAlias(userId));
        QVERIFY(!push().desiredAlias());
        QCOMPARE(messagesOf(m_lines),
                 QStringList{"deleteAlias skipped: JPush is not supported on " + DesktopPushSdk::platformName()});
    }

    void unsupportedPlatformAnswers()
    {
        // An empty optional means the state is unknown, which differs from a definite false.
        QCOMPARE(QCoro::waitFor(push().getNotificationEnabled()), std::optional<bool>());
        QCOMPARE(QCoro::waitFor(push().openNotificationSettings()), false);
        const QString platform = DesktopPushSdk::platformName();
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(messagesOf(m_lines), (QStringList{"getNotificationEnabled skipped: unsupported platform " + platform,
                                                   "openNotificationSettings skipped: unsupported platform " + platform}));
    }

    void secondInitIsSkipped()
    {
        push().init();
        push().init();
        // Only the last line is compared, so whatever the first call logs does not matter.
        QCOMPARE(messagesOf(m_lines).last(), QStringLiteral("init skipped: service already initialized"));
        QVERIFY(push().isInitialized());
    }

    // An open delivered by the desktop SDK waits for a handler and the first flush.
    void deliveredOpenWaitsForTheHandler()
    {
        auto sdk = std::make_unique<DesktopPushSdk>();
        // Ownership moves to the service on the next line; the raw pointer is kept to trigger an
        // open from the SDK's side.
        DesktopPushSdk *desktop = sdk.get();
        push().setSdk(std::move(sdk));
        push().setOpenHandler({});
        // The singleton may already hold opens, so the check is relative to this count.
        const int before = push().pendingOpenCount();
        desktop->deliverNotificationOpen(JPushNotificationPayload{QStringLiteral("notification"), QStringLiteral("m9"),
                                                                  {}, {}, Json{{"go_detail", "report"}}});
        QCoro::waitFor(push().flushPendingNotificationOpen());
        // A flush without a handler must keep the open queued, not lose it.
        QCOMPARE(push().pendingOpenCount(), before + 1);

        QStringList opened;
        push().setOpenHandler([&opened](JPushNotificationPayload p) -> QCoro::Task<void> {
            opened << p.messageId;
            co_return;
        });
        QCoro::waitFor(push().flushPendingNotificationOpen());
        QVERIFY(opened.contains(QStringLiteral("m9")));
        QCOMPARE(push().pendingOpenCount(), 0);
        QVERIFY(messagesOf(m_lines).last().startsWith(QStringLiteral("flushing pending notification open -> ")));
        // The handler refers to the local list, so it is removed before that list goes out of
        // scope.
        push().setOpenHandler({});
    }

    void openFileReadsTheStoredForm()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("open.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"source": "notification", "message_id": "m1", "business_data": {"go_detail": "hdy", "go_index": "hdy_1"}})");
        // Closing writes out the buffered text before the reader opens the same path.
        file.close();
        const auto payload = DesktopPushSdk::readNotificationOpenFile(path);
        QVERIFY(payload);
        QCOMPARE(payload->messageId, QStringLiteral("m1"));
        QCOMPARE(payload->businessData["go_index"], Json("hdy_1"));
        // A file that does not exist gives an empty result.
        QVERIFY(!DesktopPushSdk::readNotificationOpenFile(dir.filePath(QStringLiteral("missing.json"))));
    }
};

TVR_TEST_GUILESS_MAIN(TstJPushService)
#include "tst_jpush_service.moc"
