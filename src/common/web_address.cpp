/*
 * Judges addresses by scheme and host; the download test builds on the general one and then
 * narrows plain http to loopback hosts.
 */
#include "common/web_address.h"

#include "common/http_utils.h"

namespace tvr {

bool isWebAddress(const QUrl &address)
{
    if (!address.isValid() || address.isRelative() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

bool isWebAddress(const QString &address)
{
    return isWebAddress(QUrl(address.trimmed(), QUrl::TolerantMode));
}

bool isSecureDownloadAddress(const QUrl &address)
{
    if (!isWebAddress(address))
        return false;
    // Only http and https get this far, so the loopback test decides for http alone.
    return address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
           || HttpUtils::isLoopback(address.host());
}

} // namespace tvr
