#pragma once

#include "views_models/home/home_tab_section.h"
#include "common/item_list_model.h"

#include <QString>

namespace tvr {

// One visible home tab as the shells draw it.
struct HomeTabEntry
{
    int tabIndex = 0;     // the section's home tab (0 feed … 5 factor dashboard)
    int pageIndex = 0;    // position among the visible tabs
    QString key;          // the section's path segment, "feed" …
    QString title;
    QString icon;         // Material glyph when the tab is not current
    QString selectedIcon; // … and when it is
    bool built = false;   // the pager has (or may now build) its page
    HomeTabSection section = HomeTabSection::Other; // the page the tab shows, from its key

    QString location() const { return QStringLiteral("/app/") + key; }
    bool operator==(const HomeTabEntry &) const = default;
};

// The visible home tabs in page order.
class HomeTabListModel : public ItemListModel<HomeTabEntry>
{
    Q_OBJECT
    // QML tooling does not see through the class template to ListModelBase.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        TitleRole,
        GlyphRole,
        SelectedGlyphRole,
        TabIndexRole,
        PageIndexRole,
        LocationRole,
        BuiltRole,
        SectionRole,
    };

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const HomeTabEntry &entry, int role) const override;
};

} // namespace tvr
