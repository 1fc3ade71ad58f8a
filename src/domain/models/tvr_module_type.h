#pragma once

namespace tvr {

// The module a feed card belongs to; decides its title, icon and colours.
enum class TvrModuleType {
    market,
    opinion,
    announcement,
    irm,
    policy,
    research,
    intelligence,
    ai,
};

} // namespace tvr
