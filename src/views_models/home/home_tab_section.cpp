/*
 * Finds the section for a tab's path key by exact, case-sensitive comparison with a short fixed
 * list.
 */
#include "views_models/home/home_tab_section.h"

#include <iterator>

namespace tvr {

namespace {
struct SectionKey
{
    const char *key;
    HomeTabSection section;
};

// The keys must match those HomeTabTable gives its items; a tab whose key is not listed gets
// Other.
constexpr SectionKey kHomeTabSectionKeys[] = {
    {"feed", HomeTabSection::Feed},         {"ai", HomeTabSection::Ai},
    {"database", HomeTabSection::Database}, {"workbench", HomeTabSection::Workbench},
    {"strategy", HomeTabSection::Strategy}, {"factor-dashboard", HomeTabSection::FactorDashboard},
};
} // namespace

HomeTabSection homeTabSectionForKey(const QString &key)
{
    for (const SectionKey &entry : kHomeTabSectionKeys) {
        if (key == QLatin1String(entry.key))
            return entry.section;
    }
    return HomeTabSection::Other;
}

} // namespace tvr
