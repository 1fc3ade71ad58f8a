#pragma once

#include "views_models/home/desktop_live_clock.h"
#include "views_models/home/desktop_shell_state.h"
#include "views_models/home/desktop_sidebar_state.h"
#include "views_models/home/desktop_user_dock_state.h"
#include "views_models/home/feed_category_selection.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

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

// The sidebar's switcher, board flags and company card; each sidebar makes its own.
struct DesktopSidebarStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DesktopSidebarState)
    QML_NAMED_ELEMENT(DesktopSidebarState)
};

struct DesktopCompanyCardForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DesktopCompanyCard)
    QML_VALUE_TYPE(desktopCompanyCard)
};

struct DesktopUserDockStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DesktopUserDockState)
    QML_NAMED_ELEMENT(DesktopUserDockState)
};

struct DesktopAgentListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DesktopAgentListModel)
    QML_NAMED_ELEMENT(DesktopAgentListModel)
    QML_UNCREATABLE("Owned by DesktopUserDockState")
};

// The header clock's time; each clock view makes its own.
struct DesktopLiveClockForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DesktopLiveClock)
    QML_NAMED_ELEMENT(DesktopLiveClockTime)
};

// The desktop views' layout rules, for QML.
class DesktopLayoutRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // 0 hidden, 1 digits only, 2 full; a negative width is unbounded.
    Q_INVOKABLE int clockForm(qreal width, qreal trailingGap, qreal spacingScale) const
    {
        const auto bounded = width < 0 ? std::nullopt : std::optional<qreal>(width);
        return int(desktopClockForm(bounded, trailingGap, spacingScale));
    }
    Q_INVOKABLE bool headerShowsClock(qreal remainingWidth, qreal spacingScale) const
    {
        return tvr::headerShowsClock(remainingWidth, spacingScale);
    }
};

} // namespace tvr
