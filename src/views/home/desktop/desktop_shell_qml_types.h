#pragma once

#include "views_models/home/desktop_shell_state.h"
#include "views_models/home/feed_category_selection.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The layout state of the desktop home shell; each shell creates its own.
struct DesktopShellStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DesktopShellState)
    QML_NAMED_ELEMENT(DesktopShellState)
};

struct DesktopNavEntryListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DesktopNavEntryListModel)
    QML_NAMED_ELEMENT(DesktopNavEntryListModel)
    QML_UNCREATABLE("Owned by DesktopShellState")
};

// The feed category choice of the desktop shell; each shell creates its own.
struct FeedCategorySelectionForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FeedCategorySelection)
    QML_NAMED_ELEMENT(FeedCategorySelection)
};

struct FeedCategoryListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FeedCategoryListModel)
    QML_NAMED_ELEMENT(FeedCategoryListModel)
    QML_UNCREATABLE("Owned by FeedCategorySelection")
};

} // namespace tvr
