#pragma once

#include "common/item_list_model.h"

#include <QString>

namespace tvr {

// A button of the mobile top bar.
struct TopBarAction
{
    QString glyph; // Material icon glyph
    QString label;
    QString action; // the operation HomeActions::triggerTopBarAction runs

    int codePoint() const { return glyph.isEmpty() ? 0 : int(glyph.at(0).unicode()); }
    bool operator==(const TopBarAction &) const = default;
};

// The top bar's buttons of the current tab.
class TopBarActionListModel : public ItemListModel<TopBarAction>
{
    Q_OBJECT
    // QML tooling does not see through the class template to ListModelBase.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        GlyphRole = Qt::UserRole + 1,
        CodePointRole,
        LabelRole,
        ActionNameRole,
    };

    using ItemListModel::ItemListModel;

    // The buttons of a home tab.
    static QList<TopBarAction> actionsForTab(int tabIndex);

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const TopBarAction &item, int role) const override;
};

} // namespace tvr
