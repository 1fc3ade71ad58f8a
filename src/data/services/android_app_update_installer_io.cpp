/*
 * Creates the installer behind the AndroidAppUpdateInstaller interface and gives the caller
 * ownership.
 */
#include "data/services/android_app_update_installer_io.h"

namespace tvr {

std::unique_ptr<AndroidAppUpdateInstaller> createAndroidAppUpdateInstaller()
{
    return std::make_unique<AndroidAppUpdateInstallerIo>();
}

} // namespace tvr
