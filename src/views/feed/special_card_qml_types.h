/*
 * Makes the special feed cards' C++ types usable from QML and keeps the registration macros in one
 * place. A stateless singleton passes the views' text and marquee questions on to free functions,
 * while empty wrapper structs each carry the registration of one foreign type. The list models and
 * the logo source can be declared in QML, the card view model can only be received from its owner,
 * and blocks, buttons and tracked reports travel as value types. The wrappers hold no data; only
 * their macros matter.
 */
#pragma once

#include "views_models/feed/diagnostic_agent_logo.h"
#include "views_models/feed/diagnostic_block_button_list_model.h"
#include "views_models/feed/diagnostic_card_text.h"
#include "views_models/feed/diagnostic_card_view_model.h"
#include "views_models/feed/diagnostic_tag_list_model.h"
#include "views_models/feed/diagnostic_tracked_report_list_model.h"
#include "views_models/feed/special_card_action_label.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tvr {

// The text rules of the special cards, for their views.
class SpecialCardTextQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SpecialCardText)
    QML_SINGLETON

public:
    // The default parent lets the QML engine construct the singleton itself, one per engine. It
    // keeps no state, so calls do not depend on their order.
    explicit SpecialCardTextQml(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    Q_INVOKABLE QString displayLabel(const QString &label) const { return specialCardActionDisplayLabel(label); }
    Q_INVOKABLE QString fitCoverHtml(const QString &html, bool dark) const
    {
        return fitDiagnosticCoverHtmlForWebView(html, dark);
    }
    Q_INVOKABLE QString placeholderRichText(const QString &text, const QColor &accent) const
    {
        // HexRgb gives #rrggbb and drops the alpha: a half-transparent red (255, 0, 0, 128) is
        // passed on as #ff0000.
        return diagnostic_card::placeholderRichText(text, accent.name(QColor::HexRgb));
    }
    Q_INVOKABLE QString confirmationMessageHtml(const QString &title, const QString &expectedTime,
                                                const QColor &accent) const
    {
        return diagnostic_card::confirmationMessageHtml(title, expectedTime, accent.name(QColor::HexRgb));
    }
    Q_INVOKABLE int marqueeDurationMs(qreal contentWidth, qreal gap) const
    {
        return diagnostic_card::reportMarqueeDurationMs(contentWidth, gap);
    }
    Q_INVOKABLE bool isMarqueeWidthChange(qreal stored, qreal measured) const
    {
        return diagnostic_card::isMarqueeWidthChange(stored, measured);
    }
    Q_INVOKABLE QString displayExpectedTime(const QString &expectedTime) const
    {
        return diagnostic_card::displayExpectedTime(expectedTime);
    }
    Q_INVOKABLE QString reportTitleWithSuffix(const QString &title) const
    {
        return diagnostic_card::reportTitleWithSuffix(title);
    }
};

struct DiagnosticAgentLogoForeign
{
    // The QML name differs from the C++ class name: views must write DiagnosticAgentLogoSource.
    Q_GADGET
    QML_FOREIGN(tvr::DiagnosticAgentLogo)
    QML_NAMED_ELEMENT(DiagnosticAgentLogoSource)
};

// Kept by the feed list section per diagnosis item.
struct DiagnosticCardViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DiagnosticCardViewModel)
    QML_NAMED_ELEMENT(DiagnosticCardViewModel)
    QML_UNCREATABLE("Kept by the feed list section")
};

struct DiagnosticBlockListModelForeign
{
    // Without QML_UNCREATABLE a view may declare this model itself, and the instance then lives
    // with that view.
    Q_GADGET
    QML_FOREIGN(tvr::DiagnosticBlockListModel)
    QML_NAMED_ELEMENT(DiagnosticBlockListModel)
};

struct DiagnosticBlockButtonListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DiagnosticBlockButtonListModel)
    QML_NAMED_ELEMENT(DiagnosticBlockButtonListModel)
};

struct DiagnosticTagListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DiagnosticTagListModel)
    QML_NAMED_ELEMENT(DiagnosticTagListModel)
};

struct DiagnosticTrackedReportListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DiagnosticTrackedReportListModel)
    QML_NAMED_ELEMENT(DiagnosticTrackedReportListModel)
};

// The diagnosis card's block kinds by name: DiagnosticBlockKind.Diagnosis ...
namespace DiagnosticBlockKindsForeign {
// Q_NAMESPACE gives the wrapper the meta-object that holds the QML macros' entries; the enum
// values come from the foreign namespace's own meta-object.
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(tvr::DiagnosticBlockKinds)
QML_NAMED_ELEMENT(DiagnosticBlockKind)
} // namespace DiagnosticBlockKindsForeign

struct DiagnosticInfoBlockForeign
{
    // A value type's name must begin in lower case. QML handles it as a value, not as a shared
    // object with an identity.
    Q_GADGET
    QML_FOREIGN(tvr::DiagnosticInfoBlock)
    QML_VALUE_TYPE(diagnosticInfoBlock)
};

struct DiagnosticBlockButtonForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DiagnosticBlockButton)
    QML_VALUE_TYPE(diagnosticBlockButton)
};

struct DiagnosticTrackedReportForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DiagnosticTrackedReport)
    QML_VALUE_TYPE(diagnosticTrackedReport)
};

} // namespace tvr
