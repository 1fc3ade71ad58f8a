/*
 * Turns a home tab row into named roles that QML delegates read; a role added to the enum needs a
 * name in roleNames() and a case in itemData().
 */
#include "views_models/home/home_tab_list_model.h"

namespace tvr {

QHash<int, QByteArray> HomeTabListModel::roleNames() const
{
    return {{KeyRole, "key"},           {TitleRole, "title"},         {GlyphRole, "glyph"},
            {SelectedGlyphRole, "selectedGlyph"}, {TabIndexRole, "tabIndex"}, {PageIndexRole, "pageIndex"},
            {LocationRole, "location"}, {BuiltRole, "built"}, {SectionRole, "section"}};
}

QVariant HomeTabListModel::itemData(const HomeTabEntry &entry, int role) const
{
    switch (role) {
    case KeyRole:
        return entry.key;
    // Views that ask only for Qt's standard display role get the title as well.
    case Qt::DisplayRole:
    case TitleRole:
        return entry.title;
    case GlyphRole:
        return entry.icon;
    case SelectedGlyphRole:
        return entry.selectedIcon;
    case TabIndexRole:
        return entry.tabIndex;
    case PageIndexRole:
        return entry.pageIndex;
    case LocationRole:
        return entry.location();
    case BuiltRole:
        return entry.built;
    case SectionRole:
        // Sent as a plain int, which QML can compare with the section enum's values.
        return int(entry.section);
    default:
        return {};
    }
}

} // namespace tvr
