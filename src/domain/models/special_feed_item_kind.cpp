/*
 * Maps a feed item to the kind of rich card it gets, and a kind to its name. An item must first
 * pass the object type test. Its content subtype is then normalised and looked up in a fixed
 * table, where several subtypes may share one kind. An item that fails either step has no kind.
 */
#include "domain/models/special_feed_item_kind.h"

#include <array>
#include <utility>

namespace tvr {

std::optional<SpecialFeedItemKind> specialFeedItemKindFor(const FeedItem &item)
{
    using Kind = SpecialFeedItemKind;
    // Keys must be lower case, because the subtype is lower-cased before the comparison. The array
    // size has to grow with each added row, or the code does not compile. The name alone does not
    // tell the kind: "disclosure_compliance_workbench" belongs to InformationDisclosure, not to
    // DiagnosticLinkCompliance.
    static const std::array<std::pair<QLatin1String, Kind>, 17> kSubtypes{{
        {QLatin1String("market_value_management"), Kind::MarketValueManagement},
        {QLatin1String("diagnostic_link_compliance"), Kind::DiagnosticLinkCompliance},
        {QLatin1String("diagnostic_link_compliance_agent"), Kind::DiagnosticLinkCompliance},
        {QLatin1String("diagnostic_link_compliance_workbench"), Kind::DiagnosticLinkCompliance},
        {QLatin1String("market_value_diagnosis_agent"), Kind::DiagnosticLinkCompliance},
        {QLatin1String("market_value_diagnosis_workbench"), Kind::DiagnosticLinkCompliance},
        {QLatin1String("market_value_intelligence_agent"), Kind::DiagnosticLinkCompliance},
        {QLatin1String("value_communication_workbench"), Kind::ValueCommunicationWorkbench},
        {QLatin1String("investor_relations"), Kind::InvestorRelations},
        {QLatin1String("investor_relations_workbench"), Kind::InvestorRelations},
        {QLatin1String("information_disclosure"), Kind::InformationDisclosure},
        {QLatin1String("information_disclosure_workbench"), Kind::InformationDisclosure},
        {QLatin1String("disclosure_compliance_workbench"), Kind::InformationDisclosure},
        {QLatin1String("sentiment_monitoring"), Kind::SentimentMonitoring},
        {QLatin1String("sentiment_monitoring_workbench"), Kind::SentimentMonitoring},
        {QLatin1String("intelligence_mining"), Kind::IntelligenceMining},
        {QLatin1String("intelligence_mining_workbench"), Kind::IntelligenceMining},
    }};

    // Case matters here, unlike for the subtype: "Aggregate_Card" gives no kind.
    if (item.objectType.trimmed() != QLatin1String("aggregate_card"))
        return std::nullopt;
    const QString subtype = item.contentSubtype.trimmed().toLower();
    if (subtype.isEmpty())
        return std::nullopt;
    // Whole texts are compared, so " Investor_Relations " matches once normalised, while
    // "investor_relations_x" does not. No key occurs twice, so the order of rows does not affect
    // the result.
    for (const auto &[accepted, kind] : kSubtypes) {
        if (subtype == accepted)
            return kind;
    }
    return std::nullopt;
}

QString specialFeedItemKindName(SpecialFeedItemKind kind)
{
    // There is no default branch, which lets a compiler warn when a new kind has no name here. A
    // value outside the enumeration gives an empty name.
    switch (kind) {
    case SpecialFeedItemKind::MarketValueManagement:
        return QStringLiteral("marketValueManagement");
    case SpecialFeedItemKind::DiagnosticLinkCompliance:
        return QStringLiteral("diagnosticLinkCompliance");
    case SpecialFeedItemKind::ValueCommunicationWorkbench:
        return QStringLiteral("valueCommunicationWorkbench");
    case SpecialFeedItemKind::InvestorRelations:
        return QStringLiteral("investorRelations");
    case SpecialFeedItemKind::InformationDisclosure:
        return QStringLiteral("informationDisclosure");
    case SpecialFeedItemKind::SentimentMonitoring:
        return QStringLiteral("sentimentMonitoring");
    case SpecialFeedItemKind::IntelligenceMining:
        return QStringLiteral("intelligenceMining");
    }
    return {};
}

} // namespace tvr
