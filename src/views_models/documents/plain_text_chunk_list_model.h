#pragma once

#include "common/item_list_model.h"

#include <QString>
#include <QStringList>

namespace tvr {

// A long plain text as chunks of a few KB, one row each, so a virtualised list
// lays out only the chunks in view: one text item holding megabytes would
// block the UI thread.
class PlainTextChunkListModel : public ItemListModel<QString>
{
    Q_OBJECT
    // QML tooling does not see through the class template to ListModelBase.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        TextRole = Qt::UserRole + 1,
    };

    // A chunk ends at the first line end from this size on.
    static constexpr qsizetype kTargetSize = 4 * 1024;
    // A line longer than this is cut inside (never between the halves of a surrogate pair).
    static constexpr qsizetype kMaxSize = 16 * 1024;

    using ItemListModel::ItemListModel;

    // The chunks, each with its own line end: joined, they are `text` exactly.
    static QStringList split(const QString &text, qsizetype targetSize = kTargetSize,
                             qsizetype maxSize = kMaxSize);

    QHash<int, QByteArray> roleNames() const override;

protected:
    // The chunk as shown: its closing line end is the gap to the next row.
    QVariant itemData(const QString &chunk, int role) const override;
};

} // namespace tvr
