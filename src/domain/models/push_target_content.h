#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// One row or detail of a push landing page, normalised from the server's row.
struct PushTargetContent
{
    QString id;
    QString title;
    QString summary;
    QString body;
    QString html;
    QString url;
    Json raw = Json::object();

    bool operator==(const PushTargetContent &) const = default;
};

} // namespace tvr
