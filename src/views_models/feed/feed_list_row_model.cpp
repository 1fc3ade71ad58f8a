/*
 * Lays feed items out as list rows, one special card or up to two ordinary cards each, and answers
 * the view's roles from them. Rows store indexes into m_items, so both lists have to change
 * together: setItems() patches and appends for a next page and resets otherwise, while
 * setColumns() only regroups. Presses and taps are resolved back to an item and leave as signals.
 * Diagnostic cards also have a state object that is matched by key, survives item updates and is
 * deleted only after the views have been told.
 */
#include "views_models/feed/feed_list_row_model.h"

#include "views_models/feed/diagnostic_link_compliance_card_state.h"
#include "views_models/feed/feed_actions_in_flight.h"
#include "views_models/feed/feed_item_card_data.h"

#include <algorithm>

namespace tvr {

namespace {

bool startsWithItems(const QList<FeedItem> &items, const QList<FeedItem> &prefix)
{
    // Compares whole items, so one edited or moved card among the old ones makes this false and
    // setItems() falls back to a reset.
    if (prefix.size() > items.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (!(items.at(i) == prefix.at(i)))
            return false;
    }
    return true;
}

} // namespace

FeedListRowModel::FeedListRowModel(QObject *parent)
    : ListModelBase(parent)
{
}

void FeedListRowModel::setClock(Clock clock)
{
    // Cards read the clock when their data is requested, so a new clock shows only at the next
    // read. An empty one means the system time.
    m_clock = std::move(clock);
}

QList<FeedListRow> FeedListRowModel::buildRows(const QList<FeedItem> &items, int columns)
{
    // Any width other than one or two columns is clamped: 0 gives one, 5 gives two.
    const int perRow = columns >= 2 ? 2 : 1;
    QList<FeedListRow> rows;
    std::optional<FeedListRow::Kind> previousKind;
    int ordinaryRunLength = 0;
    for (int i = 0; i < int(items.size()); ++i) {
        const std::optional<SpecialFeedItemKind> special = specialFeedItemKindFor(items.at(i));
        const FeedListRow::Kind kind = special ? FeedListRow::Kind::Special : FeedListRow::Kind::Ordinary;
        // True for the first row too, since previousKind is still empty then. A second special
        // card directly after another does not start a group.
        const bool groupStart = previousKind != kind;
        previousKind = kind;
        if (special) {
            // A special card ends the run, so the ordinary card after it opens a new row instead
            // of joining the one before. With two columns, ordinary items 0 to 2, special 3 and
            // ordinary 4 and 5 give the rows [0,1], [2], [3], [4,5].
            ordinaryRunLength = 0;
            rows.append(FeedListRow{kind, {i}, special, groupStart});
            continue;
        }
        if (groupStart)
            ordinaryRunLength = 0;
        // Cards 2k and 2k+1 of a run share a row.
        if (ordinaryRunLength % perRow != 0)
            rows.last().itemIndexes.append(i);
        else
            rows.append(FeedListRow{kind, {i}, std::nullopt, groupStart});
        ++ordinaryRunLength;
    }
    return rows;
}

void FeedListRowModel::setItems(QList<FeedItem> items)
{
    if (items == m_items)
        return;
    // Only a longer list that begins with exactly the old items counts as a next page. The first
    // fill, a removal and an edit all reset the model.
    const bool isNextPage = !m_items.isEmpty() && items.size() > m_items.size() && startsWithItems(items, m_items);
    QList<FeedListRow> rows = buildRows(items, m_columns);
    if (!isNextPage) {
        const bool countChanges = rows.size() != m_rows.size();
        beginResetModel();
        m_items = std::move(items);
        m_rows = std::move(rows);
        // Done inside the reset, so views that read again after endResetModel() already find the
        // states of the new items.
        syncDiagnosticCardStates();
        if (m_itemsObserver)
            m_itemsObserver(m_items);
        endResetModel();
        viewsUpdated();
        if (countChanges)
            emit countChanged();
        return;
    }

    // Appended cards leave every row but the last one as it was; the last one
    // may take a partner.
    const int oldCount = count();
    // The items are replaced before any signal, because views answer dataChanged and the insertion
    // by reading through m_items.
    m_items = std::move(items);
    syncDiagnosticCardStates();
    if (m_itemsObserver)
        m_itemsObserver(m_items);
    for (int row = 0; row < oldCount; ++row) {
        // With two columns and three ordinary cards the rows are [0,1] and [2]. A fourth card
        // turns the last into [2,3], which is a change of row 1 and no insertion; a fifth also
        // inserts row 2.
        if (m_rows.at(row) == rows.at(row))
            continue;
        m_rows[row] = rows.at(row);
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed);
    }
    if (rows.size() > oldCount) {
        beginInsertRows({}, oldCount, int(rows.size()) - 1);
        m_rows = std::move(rows);
        endInsertRows();
        emit countChanged();
    }
    viewsUpdated();
}

void FeedListRowModel::viewsUpdated()
{
    // Comes after the model's signals, so a view has had the chance to let go of a dropped state
    // before its deletion is scheduled.
    deleteDroppedDiagnosticCardStates();
    if (m_viewsUpdated)
        m_viewsUpdated();
}

void FeedListRowModel::setColumns(int columns)
{
    columns = columns >= 2 ? 2 : 1;
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Pairing changes throughout the list, hence the reset. The items stay the same, so the
    // diagnostic states need no matching.
    QList<FeedListRow> rows = buildRows(m_items, m_columns);
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        emit countChanged();
    emit columnsChanged();
}

QVariantList FeedListRowModel::cardsOf(const FeedListRow &row) const
{
    QVariantList cards;
    if (row.kind != FeedListRow::Kind::Ordinary)
        return cards;
    // Read once per row, so that two cards side by side judge their times against the same moment.
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    for (int index : row.itemIndexes)
        cards << QVariant::fromValue(FeedItemCardData::from(m_items.at(index), now, {}).withBusyActions(m_inFlight));
    return cards;
}

void FeedListRowModel::setActionsInFlight(FeedActionsInFlight *inFlight)
{
    if (m_inFlight == inFlight)
        return;
    // Without this the previous tracker would go on triggering refreshes for a list it no longer
    // serves.
    if (m_inFlight)
        m_inFlight->disconnect(this);
    m_inFlight = inFlight;
    if (m_inFlight)
        connect(m_inFlight, &FeedActionsInFlight::changed, this, &FeedListRowModel::refreshBusyButtons);
}

void FeedListRowModel::refreshBusyButtons(const QString &feedItemId)
{
    // Does not stop at the first match, since the same id may occur in several rows. Only
    // CardsRole is announced, the one role that carries the busy flags.
    for (int row = 0; row < m_rows.size(); ++row) {
        const FeedListRow &shown = m_rows.at(row);
        if (shown.kind != FeedListRow::Kind::Ordinary)
            continue;
        const bool holds = std::any_of(shown.itemIndexes.begin(), shown.itemIndexes.end(), [&](int index) {
            return m_items.at(index).feedItemId == feedItemId;
        });
        if (holds)
            emit dataChanged(this->index(row), this->index(row), {CardsRole});
    }
}

FeedListRowModel::SpecialCard FeedListRowModel::specialCardFor(std::optional<SpecialFeedItemKind> kind)
{
    if (!kind)
        return NoSpecialCard;
    // Has no default on purpose of the check it allows: compilers can warn when a new kind is not
    // handled. The return below covers values outside the enum.
    switch (*kind) {
    case SpecialFeedItemKind::DiagnosticLinkCompliance:
        return DiagnosisCard;
    case SpecialFeedItemKind::InvestorRelations:
    case SpecialFeedItemKind::InformationDisclosure:
    case SpecialFeedItemKind::SentimentMonitoring:
    case SpecialFeedItemKind::IntelligenceMining:
        return WorkbenchCard;
    case SpecialFeedItemKind::MarketValueManagement:
        return DailyBriefCard;
    case SpecialFeedItemKind::ValueCommunicationWorkbench:
        return ValueCommunicationCard;
    }
    return NoSpecialCard;
}

QVariant FeedListRowModel::data(const QModelIndex &index, int role) const
{
    // No index is answered with nothing, as by Qt's own models; another
    // model's index or a row that is gone is a fault checkIndex reports.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return {};
    const FeedListRow &row = m_rows.at(index.row());
    const bool special = row.kind == FeedListRow::Kind::Special;
    // Relies on buildRows(), which creates each row with one index, so first() is never called on
    // an empty list.
    const FeedItem &first = m_items.at(row.itemIndexes.first());
    switch (role) {
    case RowKindRole:
        return special ? SpecialRow : OrdinaryRow;
    case CardsRole:
        return cardsOf(row);
    case SpecialKindRole:
        return row.specialKind ? specialFeedItemKindName(*row.specialKind) : QString();
    case SpecialTitleRole:
        return special ? first.title : QString();
    case SpecialSummaryRole:
        return special ? first.summary : QString();
    case SpecialItemIdRole:
        return special ? first.feedItemId : QString();
    case TopSpacingRole:
        return index.row() == 0 ? 0 : kRowSpacing;
    case ItemIndexesRole: {
        QVariantList indexes;
        for (int i : row.itemIndexes)
            indexes << i;
        return indexes;
    }
    case GroupStartRole:
        return row.groupStart;
    case DiagnosticCardStateRole:
        // Passed as a QObject pointer, which is null for ordinary rows and for special cards of
        // other kinds.
        return QVariant::fromValue(static_cast<QObject *>(diagnosticCardState(index.row())));
    case SpecialCardRole:
        return int(specialCardFor(row.specialKind));
    default:
        return {};
    }
}

QHash<int, QByteArray> FeedListRowModel::roleNames() const
{
    // QML delegates bind to these names, so renaming one here breaks them without a compile error.
    return {
        {RowKindRole, "rowKind"},
        {CardsRole, "cards"},
        {SpecialKindRole, "specialKind"},
        {SpecialTitleRole, "specialTitle"},
        {SpecialSummaryRole, "specialSummary"},
        {SpecialItemIdRole, "specialItemId"},
        {TopSpacingRole, "topSpacing"},
        {ItemIndexesRole, "itemIndexes"},
        {GroupStartRole, "groupStart"},
        {DiagnosticCardStateRole, "diagnosticCardState"},
        {SpecialCardRole, "specialCard"},
    };
}

std::optional<FeedItem> FeedListRowModel::itemAt(int row, int column) const
{
    if (row < 0 || row >= count() || column < 0)
        return std::nullopt;
    const QList<int> &indexes = m_rows.at(row).itemIndexes;
    // A row may be shorter than the column count: in a last row with a single card, column 1 has
    // no item.
    if (column >= indexes.size())
        return std::nullopt;
    return m_items.at(indexes.at(column));
}

std::optional<FeedItemAction> FeedListRowModel::preferredReportAction(const FeedItem &item)
{
    // The key beats the position: a "view_report" action in third place is chosen over an earlier
    // one that merely opens a report. Case and outer spaces are ignored. Whether the action is
    // enabled is left to the caller.
    for (const FeedItemAction &action : item.actionDescriptors) {
        if (action.key.trimmed().toLower() == u"view_report")
            return action;
    }
    for (const FeedItemAction &action : item.actionDescriptors) {
        if (action.opensReport())
            return action;
    }
    return std::nullopt;
}

void FeedListRowModel::triggerAction(int row, int column, int actionIndex)
{
    const std::optional<FeedItem> item = itemAt(row, column);
    if (!item || actionIndex < 0 || actionIndex >= item->actionDescriptors.size())
        return;
    const FeedItemAction &action = item->actionDescriptors.at(actionIndex);
    // Checked again here because a press can arrive before the view has drawn the button as
    // disabled or busy.
    if (!action.enabled
        || (m_inFlight && m_inFlight->isRunning(FeedActionsInFlight::Scope::CardAction, item->feedItemId, action.key)))
        return;
    emit actionRequested(FeedItemActionContext{*item, action});
}

void FeedListRowModel::tapCard(int row, int column)
{
    // A copy, so the item stays intact even if a receiver of the signals below replaces the list.
    const std::optional<FeedItem> item = itemAt(row, column);
    if (!item)
        return;
    if (const std::optional<FeedItemAction> report = preferredReportAction(*item)) {
        // The dispatcher would ignore a disabled button anyway; the detail
        // does not stand in for it.
        if (report->enabled)
            emit actionRequested(FeedItemActionContext{*item, *report});
        return;
    }
    emit openDetailRequested(*item);
}

} // namespace tvr

namespace tvr {

QStringList FeedListRowModel::diagnosticCardKeys(const QList<FeedItem> &items)
{
    QStringList keys;
    QHash<QString, int> seen;
    for (const FeedItem &item : items) {
        // Other items get an empty key, which keeps the result index for index in step with the
        // items.
        if (specialFeedItemKindFor(item) != SpecialFeedItemKind::DiagnosticLinkCompliance) {
            keys.append(QString());
            continue;
        }
        QString id = item.feedItemId.trimmed();
        if (id.isEmpty())
            id = QStringLiteral("diagnosis-card");
        // Repeated ids are numbered in list order: three cards with id "42" get "42", "42#1" and
        // "42#2". Cards with a blank id share one fallback name and are numbered the same way.
        const int occurrence = seen.value(id, 0);
        seen[id] = occurrence + 1;
        keys.append(occurrence == 0 ? id : id + u'#' + QString::number(occurrence));
    }
    return keys;
}

void FeedListRowModel::setDiagnosticCardStateFactory(DiagnosticCardStateFactory factory)
{
    m_diagnosticCardStateFactory = std::move(factory);
    // States whose keys are already known are kept and just given their item again; the new
    // factory only makes the missing ones.
    syncDiagnosticCardStates();
}

void FeedListRowModel::syncDiagnosticCardStates()
{
    m_diagnosticKeyOfItem.clear();
    std::map<QString, DiagnosticLinkComplianceCardState *> kept;
    if (m_diagnosticCardStateFactory) {
        const QStringList keys = diagnosticCardKeys(m_items);
        for (int i = 0; i < keys.size(); ++i) {
            const QString &key = keys.at(i);
            if (key.isEmpty())
                continue;
            m_diagnosticKeyOfItem.insert(i, key);
            const auto existing = m_diagnosticStates.find(key);
            if (existing != m_diagnosticStates.end()) {
                // Reusing the state carries what the card has built up over to the updated item.
                // Taking it out of the old map leaves only the states without an item there.
                existing->second->setItem(m_items.at(i));
                kept.emplace(key, existing->second);
                m_diagnosticStates.erase(existing);
            } else if (DiagnosticLinkComplianceCardState *state = m_diagnosticCardStateFactory(m_items.at(i))) {
                // The model owns the state from here on. A factory that returns null leaves the
                // card without one, and the next sync asks again.
                state->setParent(this);
                kept.emplace(key, state);
            }
        }
    }
    // Whatever is left lost its item. Its card may still be drawn by a view
    // the list has not released yet: it is deleted once the views heard of it.
    for (auto &[key, state] : m_diagnosticStates) {
        state->dispose();
        m_droppedDiagnosticStates.append(state);
    }
    m_diagnosticStates = std::move(kept);
}

void FeedListRowModel::deleteDroppedDiagnosticCardStates()
{
    // deleteLater() waits for the event loop, so code still running in a state can finish first.
    for (DiagnosticLinkComplianceCardState *state : std::as_const(m_droppedDiagnosticStates))
        state->deleteLater();
    m_droppedDiagnosticStates.clear();
}

DiagnosticLinkComplianceCardState *FeedListRowModel::diagnosticCardState(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    const FeedListRow &r = m_rows.at(row);
    if (r.kind != FeedListRow::Kind::Special || r.itemIndexes.isEmpty())
        return nullptr;
    const auto key = m_diagnosticKeyOfItem.constFind(r.itemIndexes.first());
    // Items without a diagnostic key were not entered by the sync, so the lookup ends here for
    // them.
    if (key == m_diagnosticKeyOfItem.constEnd())
        return nullptr;
    const auto state = m_diagnosticStates.find(*key);
    return state == m_diagnosticStates.end() ? nullptr : state->second;
}

void FeedListRowModel::disposeDiagnosticCardStates()
{
    // Without a factory the sync keeps nothing, so every state is disposed. No model signal
    // follows that would lead to viewsUpdated(), hence the direct call that schedules the
    // deletion.
    m_diagnosticCardStateFactory = {};
    syncDiagnosticCardStates();
    deleteDroppedDiagnosticCardStates();
}

} // namespace tvr
