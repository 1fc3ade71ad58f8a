/*
 * Pins how chat domain values and text keys map to the enums of ChatKinds. Each test slot runs
 * once per row of its _data partner, so a new mapping is covered by adding a row there. Keys that
 * are unknown or empty are expected to give a plain default value, not a failure.
 */
#include "support/test_main.h"
#include "state/chat/chat_kinds.h"

#include <QtTest>

using namespace tvr;
using namespace tvr::ChatKinds;

class TstChatKinds : public QObject
{
    Q_OBJECT

private slots:
    void modes_data()
    {
        QTest::addColumn<ChatMode>("domain");
        QTest::addColumn<Mode>("shown");
        QTest::newRow("chat") << ChatMode::chat << Mode::Chat;
        QTest::newRow("agent") << ChatMode::agent << Mode::Agent;
    }
    // Checks both directions from one row, so the two functions must stay inverses: agent becomes
    // Agent, and Agent becomes agent again.
    void modes()
    {
        QFETCH(ChatMode, domain);
        QFETCH(Mode, shown);
        QCOMPARE(modeOf(domain), shown);
        QCOMPARE(chatModeOf(shown), domain);
    }

    void citations_data()
    {
        QTest::addColumn<PendingCitationKind>("kind");
        QTest::addColumn<Citation>("shown");
        QTest::newRow("reference") << PendingCitationKind::reference << Citation::Reference;
        QTest::newRow("attachment") << PendingCitationKind::attachment << Citation::Attachment;
    }
    void citations()
    {
        QFETCH(PendingCitationKind, kind);
        // QTEST takes the expected value straight from the named column, so the name must match
        // the one added in the data slot.
        QTEST(citationOf(kind), "shown");
    }

    void referenceSources_data()
    {
        QTest::addColumn<std::optional<ChatReferenceSourceKind>>("kind");
        QTest::addColumn<ReferenceSource>("shown");
        // Wrapped in std::optional because Qt Test requires a row's value to have exactly the
        // column's type; the bare enum would be rejected.
        QTest::newRow("feed") << std::optional(ChatReferenceSourceKind::homeFeed) << ReferenceSource::HomeFeed;
        QTest::newRow("workbench") << std::optional(ChatReferenceSourceKind::workbench) << ReferenceSource::Workbench;
        QTest::newRow("database") << std::optional(ChatReferenceSourceKind::database) << ReferenceSource::Database;
        // An empty optional gives the same result as the database kind, so the shown value alone
        // cannot tell the two apart.
        QTest::newRow("none, an attachment") << std::optional<ChatReferenceSourceKind>() << ReferenceSource::Database;
    }
    void referenceSources()
    {
        QFETCH(std::optional<ChatReferenceSourceKind>, kind);
        QTEST(referenceSourceOf(kind), "shown");
    }

    void skillIcons_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<SkillIcon>("icon");
        QTest::newRow("7") << QStringLiteral("7") << SkillIcon::Drafting;
        QTest::newRow("10") << QStringLiteral("10") << SkillIcon::Review;
        QTest::newRow("other id") << QStringLiteral("301") << SkillIcon::Generic;
        // The key is matched whole: "70" starts with "7" but must not get the Drafting icon.
        QTest::newRow("id sharing a prefix") << QStringLiteral("70") << SkillIcon::Generic;
        QTest::newRow("empty") << QString() << SkillIcon::Generic;
    }
    void skillIcons()
    {
        QFETCH(QString, key);
        QTEST(skillIconOf(key), "icon");
    }

    void previewBodies_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<PreviewBody>("body");
        QTest::newRow("markdown") << QStringLiteral("markdown") << PreviewBody::MarkdownPreview;
        QTest::newRow("web") << QStringLiteral("web") << PreviewBody::DocumentPreview;
        QTest::newRow("pdf") << QStringLiteral("pdf") << PreviewBody::DocumentPreview;
        QTest::newRow("media") << QStringLiteral("media") << PreviewBody::ReservedPreview;
        // Media, office and unsupported are known kinds that still share the reserved body, the
        // same one that unknown text gets.
        QTest::newRow("office") << QStringLiteral("office") << PreviewBody::ReservedPreview;
        QTest::newRow("unsupported") << QStringLiteral("unsupported") << PreviewBody::ReservedPreview;
        // Matching is case sensitive: "Markdown" with a capital is not "markdown" and lands on the
        // reserved body.
        QTest::newRow("unknown") << QStringLiteral("Markdown") << PreviewBody::ReservedPreview;
        QTest::newRow("empty") << QString() << PreviewBody::ReservedPreview;
    }
    void previewBodies()
    {
        QFETCH(QString, kind);
        QTEST(previewBodyOf(kind), "body");
    }
};

TVR_TEST_GUILESS_MAIN(TstChatKinds)
#include "tst_chat_kinds.moc"
