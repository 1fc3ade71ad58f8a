#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace tvr {

// The error's own text for a chat failure, else a user-safe text, else `fallback`.
QString chatErrorText(const std::exception_ptr &error, const QString &fallback);
// As chatErrorText, but none for an expired login: the API layer handles it
// and nothing shows here.
std::optional<QString> chatRequestErrorText(const std::exception_ptr &error, const QString &fallback);

} // namespace tvr
