#pragma once

#include "domain/services/file_reveal.h"

namespace tvr {

// Asks the session's file manager (org.freedesktop.FileManager1 over D-Bus)
// to show the file selected; without one, the folder opens.
class DBusFileReveal final : public FileReveal
{
public:
    void reveal(const QString &path) override;
};

} // namespace tvr
