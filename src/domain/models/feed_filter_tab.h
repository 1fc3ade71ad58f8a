#pragma once

#include <QString>

namespace tvr {

// One feed category of the bound company.
struct FeedFilterTab
{
    QString key;
    QString label;
    // Sent as "tab" when the category is selected.
    QString requestValue;

    bool operator==(const FeedFilterTab &) const = default;
};

} // namespace tvr
