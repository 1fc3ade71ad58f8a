#pragma once

#include "design/tvr_palette.h"

#include <QColor>

namespace tvr {

// Grid and axis lines of the painted charts and the radar's rings and spokes:
// lines that must show on both the surface and the background colour, as the
// palette's line colours do. Drawn a full pixel wide: thinner, antialiasing
// pales them below what the colour promises.
inline QColor chartGridColor(const TvrPalette &palette)
{
    return palette.border;
}

} // namespace tvr
