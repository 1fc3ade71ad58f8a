#pragma once

namespace tvr {

// Sets up the design system for Qt Quick: our Controls style (on the Basic
// style), the icon font and the application font. Call it once after the
// application object exists and before the first QML engine loads.
void installDesignSystem();

} // namespace tvr
