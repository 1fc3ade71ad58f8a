/*
 * Keeps information blocks as rows and lets one list mirror another. Setting a source, or a change
 * in it, leads to followSource(), which passes the whole source list to setBlocks(), where the
 * choice between updating rows and resetting them is made.
 */
#include "views_models/feed/diagnostic_block_list_model.h"

#include <algorithm>

namespace tvr {

namespace DiagnosticBlockKinds {

QString sectionOf(Kind kind)
{
    switch (kind) {
    case Kind::Diagnosis:
        return QStringLiteral("diagnosis");
    case Kind::DailyPush:
        return QStringLiteral("daily_push");
    }
    return {};
}

std::optional<Kind> kindOfSection(const QString &section)
{
    // Compares against sectionOf(), so both directions share one spelling; a new kind must join
    // this list too.
    for (const Kind kind : {Kind::Diagnosis, Kind::DailyPush}) {
        if (section == sectionOf(kind))
            return kind;
    }
    return std::nullopt;
}

} // namespace DiagnosticBlockKinds

void DiagnosticBlockListModel::setBlocks(QList<DiagnosticInfoBlock> blocks)
{
    // Only the shared front is compared: going from Diagnosis to Diagnosis plus DailyPush gives 1,
    // equal kinds and an update in place. With either list empty it is 0, which counts as equal.
    const qsizetype common = std::min(blocks.size(), items().size());
    const bool sameKinds = std::equal(blocks.cbegin(), blocks.cbegin() + common, items().cbegin(),
                                      [](const DiagnosticInfoBlock &a, const DiagnosticInfoBlock &b) {
                                          return a.kind == b.kind;
                                      });
    if (sameKinds)
        assign(std::move(blocks));
    else
        resetItems(std::move(blocks));
}

void DiagnosticBlockListModel::setSource(DiagnosticBlockListModel *source)
{
    if (m_source == source)
        return;
    // Otherwise the old source's changes would still refill this list.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &QAbstractItemModel::modelReset, this, &DiagnosticBlockListModel::followSource);
        connect(source, &QAbstractItemModel::rowsInserted, this, &DiagnosticBlockListModel::followSource);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &DiagnosticBlockListModel::followSource);
        connect(source, &QAbstractItemModel::dataChanged, this, &DiagnosticBlockListModel::followSource);
        // The QPointer is already null when this signal arrives, so followSource() empties the
        // rows.
        connect(source, &QObject::destroyed, this, &DiagnosticBlockListModel::followSource);
    }
    followSource();
    emit sourceChanged();
}

void DiagnosticBlockListModel::followSource()
{
    setBlocks(m_source ? m_source->items() : QList<DiagnosticInfoBlock>{});
}

QHash<int, QByteArray> DiagnosticBlockListModel::roleNames() const
{
    return {{KindRole, "kind"}, {BlockRole, "block"}};
}

QVariant DiagnosticBlockListModel::itemData(const DiagnosticInfoBlock &block, int role) const
{
    switch (role) {
    case KindRole:
        return block.kindValue();
    case BlockRole:
        return QVariant::fromValue(block);
    default:
        return {};
    }
}

} // namespace tvr
