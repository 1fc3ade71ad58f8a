#pragma once

#include "domain/models/workbench_output_item.h"
#include "common/item_list_model.h"

#include <QMetaType>
#include <QString>

namespace tvr {

// One tag chip of an output card.
struct WorkbenchCardTag
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)

public:
    QString key;
    QString label;

    bool operator==(const WorkbenchCardTag &) const = default;
};

// One entry of an output card's menu; `key` is the action sent back.
struct WorkbenchCardAction
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(bool loading MEMBER loading)
    // Drawn in the accent colour (deleting).
    Q_PROPERTY(bool destructive MEMBER destructive)

public:
    QString key;
    QString label;
    bool enabled = false;
    bool loading = false;
    bool destructive = false;

    bool operator==(const WorkbenchCardAction &) const = default;
};

// What one output card draws; made by the page controller.
struct WorkbenchOutputCardData
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString typeLabel MEMBER typeLabel)
    Q_PROPERTY(QString typeIcon MEMBER typeIcon)
    Q_PROPERTY(QString logoUrl MEMBER logoUrl)
    Q_PROPERTY(QString statusText MEMBER statusText)
    Q_PROPERTY(int badgeKind MEMBER badgeKind)
    Q_PROPERTY(QString timeLabel MEMBER timeLabel)
    Q_PROPERTY(bool generating MEMBER generating)
    Q_PROPERTY(QString generatingHint MEMBER generatingHint)
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(QList<tvr::WorkbenchCardTag> tags MEMBER tags)
    Q_PROPERTY(bool showDivider MEMBER showDivider)
    Q_PROPERTY(QList<tvr::WorkbenchCardAction> actions MEMBER actions)

public:
    QString key;
    QString title;
    QString typeLabel;
    QString typeIcon;
    // An image the card may load (an http(s) address, a packaged file or a
    // decoded SVG as a data URL); empty shows the icon.
    QString logoUrl;
    QString statusText;
    // 0 generating, 1 waiting to be published, 2 otherwise.
    int badgeKind = 2;
    QString timeLabel;
    bool generating = false;
    QString generatingHint;
    bool selected = false;
    QList<WorkbenchCardTag> tags;
    bool showDivider = false;
    QList<WorkbenchCardAction> actions;

    bool operator==(const WorkbenchOutputCardData &) const = default;
};

class WorkbenchOutputCardListModel : public ItemListModel<WorkbenchOutputCardData>
{
    Q_OBJECT

public:
    enum Role { CardRole = Qt::UserRole + 1, KeyRole };
    using ItemListModel::ItemListModel;
    QHash<int, QByteArray> roleNames() const override { return {{CardRole, "card"}, {KeyRole, "cardKey"}}; }

protected:
    QVariant itemData(const WorkbenchOutputCardData &item, int role) const override
    {
        if (role == CardRole)
            return QVariant::fromValue(item);
        if (role == KeyRole)
            return item.key;
        return {};
    }
};

// The agent filter's entries: one per primary preset.
struct WorkbenchAgentEntry
{
    int agentId = 0;
    QString label;
    bool chosen = false;
    bool operator==(const WorkbenchAgentEntry &) const = default;
};

class WorkbenchAgentEntryListModel : public ItemListModel<WorkbenchAgentEntry>
{
    Q_OBJECT

public:
    enum Role { AgentIdRole = Qt::UserRole + 1, LabelRole, ChosenRole };
    using ItemListModel::ItemListModel;
    QHash<int, QByteArray> roleNames() const override
    {
        return {{AgentIdRole, "agentId"}, {LabelRole, "label"}, {ChosenRole, "chosen"}};
    }

protected:
    QVariant itemData(const WorkbenchAgentEntry &item, int role) const override
    {
        switch (role) {
        case AgentIdRole:
            return item.agentId;
        case LabelRole:
            return item.label;
        case ChosenRole:
            return item.chosen;
        default:
            return {};
        }
    }
};

} // namespace tvr

Q_DECLARE_METATYPE(tvr::WorkbenchCardTag)
Q_DECLARE_METATYPE(tvr::WorkbenchCardAction)
Q_DECLARE_METATYPE(tvr::WorkbenchOutputCardData)
