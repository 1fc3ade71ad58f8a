/*
 * Registers the states and row values behind the agent workbench, daily brief and
 * value-communication cards. The states are uncreatable: a view receives an existing one, and
 * declaring one in QML fails with the text given. Menu entries, choices, rows, buttons, channels
 * and materials are value types, so views can name them as property types. The tones are enum
 * values reached through a namespace.
 */
#pragma once

#include "views_models/feed/agent_workbench_card_state.h"
#include "views_models/feed/market_value_brief_card_state.h"
#include "views_models/feed/special_card_row_views.h"
#include "views_models/feed/value_communication_card_state.h"
#include "views_models/home/market_value_overview_state.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The states of the agent workbench, daily brief and value-communication
// cards, kept by the feed list section per item.
struct AgentWorkbenchCardStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::AgentWorkbenchCardState)
    QML_NAMED_ELEMENT(AgentWorkbenchCardState)
    QML_UNCREATABLE("Kept by the feed list section, one per agent workbench card")
};

struct MarketValueBriefCardStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::MarketValueBriefCardState)
    QML_NAMED_ELEMENT(MarketValueBriefCardState)
    QML_UNCREATABLE("Kept by the feed list section, one per daily brief card")
};

struct MarketValueOverviewStateForeign
{
    // Its life is tied to the brief card's state, so a view should not hold on to it longer than
    // to that state.
    Q_GADGET
    QML_FOREIGN(tvr::MarketValueOverviewState)
    QML_NAMED_ELEMENT(MarketValueOverviewState)
    QML_UNCREATABLE("Owned by the daily brief card state")
};

struct ValueCommunicationCardStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ValueCommunicationCardState)
    QML_NAMED_ELEMENT(ValueCommunicationCardState)
    QML_UNCREATABLE("Kept by the feed list section, one per value-communication card")
};

// The special cards' colours by name: SpecialCardTone.Green ...
namespace SpecialCardTonesForeign {
// Only the QML name is singular: C++ keeps SpecialCardTones, while views write SpecialCardTone.
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(tvr::SpecialCardTones)
QML_NAMED_ELEMENT(SpecialCardTone)
} // namespace SpecialCardTonesForeign

struct SpecialCardMenuEntryForeign
{
    // Q_GADGET makes moc give this empty struct a meta-object for the registration entries; the
    // properties QML reads are those of the foreign type.
    Q_GADGET
    QML_FOREIGN(tvr::SpecialCardMenuEntry)
    QML_VALUE_TYPE(specialCardMenuEntry)
};

struct SpecialCardChoiceForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::SpecialCardChoice)
    QML_VALUE_TYPE(specialCardChoice)
};

struct AgentWorkbenchRowViewForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::AgentWorkbenchRowView)
    QML_VALUE_TYPE(agentWorkbenchRowView)
};

struct MarketValueHistoryRowViewForeign
{
    // Changing the lower-case name breaks QML that uses it, though the C++ still compiles.
    Q_GADGET
    QML_FOREIGN(tvr::MarketValueHistoryRowView)
    QML_VALUE_TYPE(marketValueHistoryRowView)
};

struct MarketValueBriefButtonViewForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::MarketValueBriefButtonView)
    QML_VALUE_TYPE(marketValueBriefButtonView)
};

struct ValueCommunicationChannelViewForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ValueCommunicationChannelView)
    QML_VALUE_TYPE(valueCommunicationChannelView)
};

struct ValueCommunicationMaterialViewForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ValueCommunicationMaterialView)
    QML_VALUE_TYPE(valueCommunicationMaterialView)
};

} // namespace tvr
