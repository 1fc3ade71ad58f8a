#pragma once

#include <QString>
#include <QUrl>

namespace tvr {

// The one rule for what a document web view ever loads: an absolute http or
// https address that names a host. Anything else (file:, data:, javascript:,
// qrc:, ftp:, a relative path, an empty host) is never loaded. Object-storage
// addresses pass too; their signing is a separate step.
bool isWebAddress(const QUrl &address);
// The trimmed text, parsed tolerantly as the loaders parse it.
bool isWebAddress(const QString &address);

// What a file is fetched from without a user's look at the page: https, or
// http on a loopback host (tests and the local demo), with a host.
bool isSecureDownloadAddress(const QUrl &address);

} // namespace tvr
