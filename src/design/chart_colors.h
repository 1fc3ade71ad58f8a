#pragma once

#include "design/tvr_palette.h"

#include <QColor>

namespace tvr {

// Grid and axis lines of the painted charts and the radar's rings and spokes:
// hairlines that must show on both the surface and the background colour, so
// not borderSubtle, which equals the background in the light palette.
inline QColor chartGridColor(const TvrPalette &palette)
{
    return palette.border;
}

} // namespace tvr
