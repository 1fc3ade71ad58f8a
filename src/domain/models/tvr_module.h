#pragma once

#include "domain/models/tvr_module_type.h"

#include <QColor>
#include <QList>
#include <QString>

namespace tvr {

// The fixed look of one feed module: its names, its icon (a code point of the
// Material icon font) and its tag colours. Feed cards show the short title,
// icon and colours; title and description are for module overviews.
struct TvrModule
{
    TvrModuleType type = TvrModuleType::announcement;
    QString title;
    QString shortTitle;
    QString iconGlyph;
    QColor accentColor;
    QColor backgroundColor;
    QString description;

    // The seven modules of the feed, in their fixed order (the AI module is separate).
    static const QList<TvrModule> &all();
    static const TvrModule &ai();

    // "TvrModuleType." followed by the value's name.
    static QString typeText(TvrModuleType type);
};

// The descriptor of a module type (the separate one for `ai`).
const TvrModule &moduleOf(TvrModuleType type);

} // namespace tvr
