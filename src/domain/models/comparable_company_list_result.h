#pragma once

#include "domain/models/comparable_company.h"

#include <QList>

namespace tvr {

// One page of a pool with the pool's limit and current size.
struct ComparableCompanyListResult
{
    QList<ComparableCompany> companies;
    int maxCount = 0;   // "max_num"
    int existCount = 0; // "exist_num"

    // The envelope's "data" list (entries that read as nothing dropped) and counts.
    static ComparableCompanyListResult fromEnvelope(const Json &envelope);

    bool operator==(const ComparableCompanyListResult &) const = default;
};

} // namespace tvr
