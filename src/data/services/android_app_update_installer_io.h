#pragma once

#include "domain/services/android_app_update_installer.h"

#include <memory>

namespace tvr {

// Held by the update executor only; it has nothing to install on this desktop.
class AndroidAppUpdateInstallerIo final : public AndroidAppUpdateInstaller
{
public:
    bool isCancelled() const override { return m_cancelled; }
    void cancel() override { m_cancelled = true; }

private:
    bool m_cancelled = false;
};

std::unique_ptr<AndroidAppUpdateInstaller> createAndroidAppUpdateInstaller();

} // namespace tvr
