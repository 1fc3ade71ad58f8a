#pragma once

#include <QString>

namespace tvr {

// Shows a saved file to the user in the desktop's file manager. Never opens
// or runs the file itself.
class FileReveal
{
public:
    virtual ~FileReveal() = default;

    virtual void reveal(const QString &path) = 0;
};

} // namespace tvr
