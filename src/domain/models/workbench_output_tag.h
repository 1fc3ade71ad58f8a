#pragma once

#include <QString>

namespace tvr {

// A tag on an output card. After reading, key and label are both non-empty
// (each stands in for the other).
struct WorkbenchOutputTag
{
    QString key;
    QString label;

    bool operator==(const WorkbenchOutputTag &) const = default;
};

} // namespace tvr
