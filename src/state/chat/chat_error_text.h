#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace tvr {

// What a chat request's failure shows: the user-safe text of the error, else
// `fallback`; none for an expired login, which the API layer handles.
std::optional<QString> chatRequestErrorText(const std::exception_ptr &error, const QString &fallback);

} // namespace tvr
