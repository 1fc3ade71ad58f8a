#pragma once

#include "views_models/home/desktop_shell_state.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The layout state of the desktop home shell; each shell creates its own.
struct DesktopShellStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DesktopShellState)
    QML_NAMED_ELEMENT(DesktopShellState)
};

} // namespace tvr
