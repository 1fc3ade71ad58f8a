#pragma once

#include <QString>

#include <exception>

namespace tvr {

// The user-facing text for an error: addresses, paths and transport details
// never reach the user; they become the network message or the fallback.
QString userSafeErrorMessage(const QString &errorText, const QString &fallback);
QString userSafeErrorMessage(const std::exception &error, const QString &fallback);
// For a caught exception of any kind (`catch (...)`).
QString userSafeErrorMessage(const std::exception_ptr &error, const QString &fallback);

} // namespace tvr
