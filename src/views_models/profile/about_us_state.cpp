/*
 * Turns the contact phone and support address from the build settings into Qt strings.
 */
#include "views_models/profile/about_us_state.h"

#include "common/build_config.h"

namespace tvr {

QString AboutUsState::contactPhone()
{
    return QString::fromUtf8(build::aboutPhone);
}

QString AboutUsState::supportEmail()
{
    return QString::fromUtf8(build::supportEmail);
}

} // namespace tvr
