/*
 * Checks which special kind, if any, a feed item gets from its object type and content subtype. A
 * table of pairs drives specialFeedItemKindFor on items filled by hand, with an empty optional
 * standing for an ordinary item. A last test builds the item from JSON instead, so that the field
 * names of the feed and the selection are checked together.
 */
#include "domain/models/special_feed_item_kind.h"
#include "support/test_main.h"

#include <QtTest>

using namespace tvr;

// Lets addColumn and QFETCH carry the optional as a test value. The macro has to stand outside any
// namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(std::optional<tvr::SpecialFeedItemKind>)

class TstSpecialFeedItemKind : public QObject
{
    Q_OBJECT

private slots:
    void selection_data()
    {
        using Kind = SpecialFeedItemKind;
        QTest::addColumn<QString>("objectType");
        QTest::addColumn<QString>("subtype");
        QTest::addColumn<std::optional<Kind>>("expected");
        const QString agg = QStringLiteral("aggregate_card");
        QTest::newRow("market value") << agg << "market_value_management" << std::optional(Kind::MarketValueManagement);
        // Outer spaces and tabs are dropped from both fields, and the subtype is compared without
        // regard to case.
        QTest::newRow("blanks and capitals")
            << "  aggregate_card \t" << "  Diagnostic_Link_Compliance_AGENT " << std::optional(Kind::DiagnosticLinkCompliance);
        // Several subtypes share one kind: this row, the one above and the one below all give
        // DiagnosticLinkCompliance.
        QTest::newRow("diagnosis workbench") << agg << "market_value_diagnosis_workbench"
                                             << std::optional(Kind::DiagnosticLinkCompliance);
        QTest::newRow("intelligence agent") << agg << "market_value_intelligence_agent"
                                            << std::optional(Kind::DiagnosticLinkCompliance);
        QTest::newRow("value communication") << agg << "value_communication_workbench"
                                             << std::optional(Kind::ValueCommunicationWorkbench);
        QTest::newRow("investor relations") << agg << "investor_relations_workbench"
                                            << std::optional(Kind::InvestorRelations);
        QTest::newRow("disclosure compliance in capitals")
            << agg << "DISCLOSURE_COMPLIANCE_WORKBENCH" << std::optional(Kind::InformationDisclosure);
        QTest::newRow("information disclosure") << agg << "information_disclosure" << std::optional(Kind::InformationDisclosure);
        QTest::newRow("sentiment") << agg << "sentiment_monitoring_workbench" << std::optional(Kind::SentimentMonitoring);
        QTest::newRow("intelligence mining") << agg << "intelligence_mining" << std::optional(Kind::IntelligenceMining);
        // The object type keeps its case.
        QTest::newRow("object type with a capital") << "Aggregate_card" << "market_value_management"
                                                    << std::optional<Kind>();
        // A known subtype is not enough without the aggregate card object type.
        QTest::newRow("ordinary object type") << "report" << "market_value_management" << std::optional<Kind>();
        QTest::newRow("empty subtype") << agg << "" << std::optional<Kind>();
        // Subtypes match as a whole. "market_value" only begins a known one, and the next row only
        // adds to a name, so neither selects a kind.
        QTest::newRow("prefix of a subtype") << agg << "market_value" << std::optional<Kind>();
        QTest::newRow("subtype with a suffix") << agg << "diagnostic_link_compliance_v2" << std::optional<Kind>();
        // Only outer blanks are dropped; an inner one is not read as an underscore.
        QTest::newRow("inner blank") << agg << "sentiment monitoring" << std::optional<Kind>();
    }

    void selection()
    {
        QFETCH(QString, objectType);
        QFETCH(QString, subtype);
        QFETCH(std::optional<SpecialFeedItemKind>, expected);
        FeedItem item;
        item.objectType = objectType;
        item.contentSubtype = subtype;
        // Fields other than the two never take part.
        item.itemType = QStringLiteral("aggregate_card");
        // Together with the item type above, this pair would select MarketValueManagement if it
        // were read, so the rows that expect no kind would fail.
        item.cardType = QStringLiteral("market_value_management");
        // Two empty optionals compare equal, which is how the rows without a kind pass.
        QCOMPARE(specialFeedItemKindFor(item), expected);
    }

    // The keys object_type and content_subtype must reach the two fields the selection reads. The
    // subtype is in mixed case and lacks the "_workbench" ending of the table's row, so this also
    // covers the shorter name.
    void selectionFromJson()
    {
        const FeedItem item = FeedItem::fromJson(
            Json{{"feed_item_id", "s1"}, {"object_type", "aggregate_card"}, {"content_subtype", "Sentiment_Monitoring"}});
        QCOMPARE(specialFeedItemKindFor(item), std::optional(SpecialFeedItemKind::SentimentMonitoring));
    }
};

TVR_TEST_GUILESS_MAIN(TstSpecialFeedItemKind)
#include "tst_special_feed_item_kind.moc"
