#pragma once

namespace tvr {

// The in-place installer of other platforms. This desktop never asks it to do
// anything: every update goes through the downloader.
class AndroidAppUpdateInstaller
{
public:
    virtual ~AndroidAppUpdateInstaller() = default;

    virtual bool isCancelled() const = 0;
    virtual void cancel() = 0;
};

} // namespace tvr
