/*
 * Gives QML the about page's phone and email, converted from UTF-8 build settings.
 */
#include "views_models/profile/about_us_view_model.h"

#include "common/build_config.h"

namespace tvr {

QString AboutUsViewModel::contactPhone()
{
    return QString::fromUtf8(build::aboutPhone);
}

QString AboutUsViewModel::supportEmail()
{
    return QString::fromUtf8(build::supportEmail);
}

} // namespace tvr
