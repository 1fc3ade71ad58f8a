#pragma once

#include <QString>

namespace tvr {

// One figure of the bound company's feed overview.
struct FeedOverviewStat
{
    QString key;
    QString value;
    QString label;
    QString tone;

    bool operator==(const FeedOverviewStat &) const = default;
};

} // namespace tvr
