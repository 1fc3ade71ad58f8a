/*
 * Makes two state classes known to QML by name while barring their creation there. QML can still
 * declare properties of these types and read their members, but the instances have to be handed to
 * it.
 */
#pragma once

#include "views_models/feed/diagnostic_link_compliance_card_state.h"
#include "views_models/feed/roadshow_reservation_dialog_state.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

struct DiagnosticLinkComplianceCardStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DiagnosticLinkComplianceCardState)
    QML_NAMED_ELEMENT(DiagnosticLinkComplianceCardState)
    QML_UNCREATABLE("Kept by the feed list's row model, one per diagnosis card")
};

struct RoadshowReservationDialogStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::RoadshowReservationDialogState)
    QML_NAMED_ELEMENT(RoadshowReservationDialogState)
    QML_UNCREATABLE("Made by the diagnosis card state for each reservation")
};

} // namespace tvr
