#pragma once

#include "domain/models/feed_item.h"
#include "domain/models/feed_item_action_context.h"
#include "domain/models/special_feed_item_kind.h"
#include "common/item_list_model.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace tvr {

class DiagnosticLinkComplianceCardState;
class FeedActionsInFlight;

// One row of the home feed list: one or two ordinary cards side by side, or
// one special card. Indexes point into the items the rows were built from.
struct FeedListRow
{
    enum class Kind { Ordinary, Special };

    Kind kind = Kind::Ordinary;
    QList<int> itemIndexes;
    std::optional<SpecialFeedItemKind> specialKind;
    // The first row of a run of ordinary or of special cards.
    bool groupStart = false;

    bool operator==(const FeedListRow &) const = default;
};

// The rows of the home feed list, so the list view can be virtualised: runs
// of ordinary cards (one or two per row) and special cards in reply order.
// A next page inserts rows (and updates a trailing single card that now has a
// partner); any other change of the items, or of the columns, resets.
class FeedListRowModel : public ListModelBase
{
    Q_OBJECT
    Q_MOC_INCLUDE("views_models/feed/diagnostic_link_compliance_card_state.h")
    // 1, or 2 on a wide desktop list; set by the view.
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)

public:
    enum RowKind { OrdinaryRow = 0, SpecialRow = 1 };
    Q_ENUM(RowKind)
    // The card a special row draws; the four workbench kinds share one.
    enum SpecialCard { NoSpecialCard, DiagnosisCard, WorkbenchCard, DailyBriefCard, ValueCommunicationCard };
    Q_ENUM(SpecialCard)
    static SpecialCard specialCardFor(std::optional<SpecialFeedItemKind> kind);

    enum Role {
        RowKindRole = Qt::UserRole + 1,
        CardsRole, // FeedItemCardData of each card, left to right (ordinary rows)
        SpecialKindRole, // specialFeedItemKindName, empty for ordinary rows
        SpecialTitleRole,
        SpecialSummaryRole,
        SpecialItemIdRole,
        TopSpacingRole, // design units above the row, before scaling
        ItemIndexesRole,
        GroupStartRole,
        DiagnosticCardStateRole, // DiagnosticLinkComplianceCardState of a diagnosis card, else null
        SpecialCardRole, // SpecialCard
    };

    // Design units between two rows: the gap between groups and between the
    // cards of one group are the same.
    static constexpr int kRowSpacing = 12;

    using Clock = std::function<QDateTime()>;

    explicit FeedListRowModel(QObject *parent = nullptr);

    // The clock that dates the cards (the wall clock by default).
    void setClock(Clock clock);

    // Makes the state of a diagnosis card (parent: this model). The model keeps
    // one per diagnosis item, keyed by id and position, across reloads and
    // scrolling; it disposes one when a change of the items drops its item.
    using DiagnosticCardStateFactory = std::function<DiagnosticLinkComplianceCardState *(const FeedItem &item)>;
    void setDiagnosticCardStateFactory(DiagnosticCardStateFactory factory);
    Q_INVOKABLE tvr::DiagnosticLinkComplianceCardState *diagnosticCardState(int row) const;
    // The section went: every card state ends.
    void disposeDiagnosticCardStates();
    // Told the items after every change, before the views hear of it, so the
    // other special cards' states are in place when their delegates ask; then
    // `viewsUpdated` once the views have heard of it and released the rows
    // that went.
    using ItemsObserver = std::function<void(const QList<FeedItem> &items)>;
    void setItemsObserver(ItemsObserver observer, std::function<void()> viewsUpdated = {})
    {
        m_itemsObserver = std::move(observer);
        m_viewsUpdated = std::move(viewsUpdated);
    }
    // "diagnosis-card" for an item without id; "#n" tells repeats apart.
    static QStringList diagnosticCardKeys(const QList<FeedItem> &items);

    static QList<FeedListRow> buildRows(const QList<FeedItem> &items, int columns);

    void setItems(QList<FeedItem> items);
    const QList<FeedItem> &items() const { return m_items; }
    const QList<FeedListRow> &rows() const { return m_rows; }

    int count() const override { return int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int columns() const { return m_columns; }
    void setColumns(int columns);

    // The card at `column` of `row`, if there is one.
    std::optional<FeedItem> itemAt(int row, int column) const;

    // The action a tap on the card runs: its first "view_report" button, else
    // its first button that opens a report, enabled or not.
    static std::optional<FeedItemAction> preferredReportAction(const FeedItem &item);

    // The dispatches still running: their buttons show busy and take no press.
    void setActionsInFlight(FeedActionsInFlight *inFlight);

    // Button `actionIndex` of a card; a disabled or busy button does nothing.
    Q_INVOKABLE void triggerAction(int row, int column, int actionIndex);
    // The card's report when it has one (nothing when that button is
    // disabled), else its detail.
    Q_INVOKABLE void tapCard(int row, int column);

signals:
    void columnsChanged();
    void actionRequested(const tvr::FeedItemActionContext &context);
    void openDetailRequested(const tvr::FeedItem &item);

private:
    QVariantList cardsOf(const FeedListRow &row) const;

    void syncDiagnosticCardStates();
    void deleteDroppedDiagnosticCardStates();
    // The views heard of a change of the items and released the rows that went.
    void viewsUpdated();
    void refreshBusyButtons(const QString &feedItemId);

    QList<FeedItem> m_items;
    QList<FeedListRow> m_rows;
    DiagnosticCardStateFactory m_diagnosticCardStateFactory;
    ItemsObserver m_itemsObserver;
    std::function<void()> m_viewsUpdated;
    // Key → state, and item index → key for the items that have one.
    std::map<QString, DiagnosticLinkComplianceCardState *> m_diagnosticStates;
    QHash<int, QString> m_diagnosticKeyOfItem;
    // Disposed states of items that went, deleted once the views released their cards.
    QList<DiagnosticLinkComplianceCardState *> m_droppedDiagnosticStates;
    int m_columns = 1;
    Clock m_clock;
    QPointer<FeedActionsInFlight> m_inFlight;
};

} // namespace tvr
