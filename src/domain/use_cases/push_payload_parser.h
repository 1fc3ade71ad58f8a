#pragma once

#include "domain/models/push_actions.h"

namespace tvr {

// Turns a notification open into one push action or an error text. Stateless:
// one shared instance serves the process.
class PushPayloadParser
{
public:
    static const PushPayloadParser &shared();

    PushParseResult parse(const RawPushEnvelope &envelope) const;
};

} // namespace tvr
