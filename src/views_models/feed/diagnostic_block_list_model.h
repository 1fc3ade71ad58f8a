#pragma once

#include "common/item_list_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvr {

// The information blocks of the diagnosis card (DiagnosticBlockKind.Diagnosis
// ...): the view picks each block's look by its kind, the taps name its section.
namespace DiagnosticBlockKinds {
Q_NAMESPACE

enum class Kind { Diagnosis, DailyPush };
Q_ENUM_NS(Kind)

// "diagnosis", "daily_push": the section a tap names.
QString sectionOf(Kind kind);
// Exactly a section's name; any other text is no block.
std::optional<Kind> kindOfSection(const QString &section);

} // namespace DiagnosticBlockKinds

// One action button of an information block of the diagnosis card.
struct DiagnosticBlockButton
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool generating MEMBER generating)
    // False when a tap would do nothing (the action is disabled): drawn greyed.
    Q_PROPERTY(bool enabled MEMBER enabled)
    // The index among the section's actions, which a tap names.
    Q_PROPERTY(int actionIndex MEMBER actionIndex)

public:
    QString key;
    QString label;
    bool generating = false;
    bool enabled = true;
    int actionIndex = -1;
    bool operator==(const DiagnosticBlockButton &) const = default;
};

// One information block: the diagnosis result or the daily push.
struct DiagnosticInfoBlock
{
    Q_GADGET
    // A DiagnosticBlockKind (an int: enum properties of row values fail in QML).
    Q_PROPERTY(int kind READ kindValue)
    Q_PROPERTY(QString section READ section)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QStringList tags MEMBER tags)
    Q_PROPERTY(QString summary MEMBER summary)
    Q_PROPERTY(bool empty MEMBER empty)
    Q_PROPERTY(QString updateTime MEMBER updateTime)
    Q_PROPERTY(bool generating MEMBER generating)
    // Disabled, not empty and with a report to open.
    Q_PROPERTY(bool openable MEMBER openable)
    // The trailing "查阅 ›" after the description.
    Q_PROPERTY(bool showsTrailingLink MEMBER showsTrailingLink)
    Q_PROPERTY(QList<tvr::DiagnosticBlockButton> buttons READ buttonList)

public:
    DiagnosticBlockKinds::Kind kind = DiagnosticBlockKinds::Kind::Diagnosis;
    QString title;
    QStringList tags;
    QString summary;
    bool empty = false;
    QString updateTime;
    bool generating = false;
    bool openable = false;
    bool showsTrailingLink = false;
    QList<DiagnosticBlockButton> buttons;

    int kindValue() const { return int(kind); }
    QString section() const { return DiagnosticBlockKinds::sectionOf(kind); }
    QList<DiagnosticBlockButton> buttonList() const { return buttons; }
    bool operator==(const DiagnosticInfoBlock &) const = default;
};

// The blocks of one diagnosis card, in the order shown. A delegate holds its
// block as a role value, which stays valid while the card tears down.
class DiagnosticBlockListModel : public ItemListModel<DiagnosticInfoBlock>
{
    Q_OBJECT
    // The blocks of `source`, followed. A card view keeps its own list: given
    // another card, it reads the new card's blocks into the delegates of
    // blocks of the same kinds, where the new card's list would have them
    // made anew (a card view is reused for another card while scrolling).
    Q_PROPERTY(tvr::DiagnosticBlockListModel *source READ source WRITE setSource NOTIFY sourceChanged)

public:
    enum Role { KindRole = Qt::UserRole + 1, BlockRole };

    using ItemListModel::ItemListModel;

    DiagnosticBlockListModel *source() const { return m_source; }
    void setSource(DiagnosticBlockListModel *source);

    // Blocks keeping their kinds in their places are updated in place (and
    // the tail added or removed); a block of another kind in a place makes the
    // delegates anew, as a delegate's look is chosen once by its kind.
    void setBlocks(QList<DiagnosticInfoBlock> blocks);

    QHash<int, QByteArray> roleNames() const override;

signals:
    void sourceChanged();

protected:
    QVariant itemData(const DiagnosticInfoBlock &block, int role) const override;

private:
    void followSource();

    QPointer<DiagnosticBlockListModel> m_source;
};

} // namespace tvr
