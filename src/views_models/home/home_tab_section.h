#pragma once

#include <QObject>
#include <QString>

namespace tvr {

// A namespace of its own so the enum has a meta-object QML can read.
namespace HomeTabSections {
Q_NAMESPACE

// The section whose page a home tab shows; Other for a tab the screen has no
// page for (it shows the tab's title).
enum Section { Other, Feed, Ai, Database, Workbench, Strategy, FactorDashboard };
Q_ENUM_NS(Section)

} // namespace HomeTabSections

using HomeTabSection = HomeTabSections::Section;

// The section of a tab's key (its path segment, "feed" ...); Other when unknown.
HomeTabSection homeTabSectionForKey(const QString &key);

} // namespace tvr
