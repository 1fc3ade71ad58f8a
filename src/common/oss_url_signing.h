#pragma once

#include "common/app_exception.h"
#include "common/http_utils.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace tvr {

// A failed exchange of an object-storage address for a signed one.
class OssUrlSigningException : public AppException
{
public:
    using AppException::AppException;
};

// Documents, reports and attachments live in a private object-storage bucket:
// an address there is exchanged with the platform for a signed, time-limited
// one before anything loads it. Only the two configured hosts are ever sent.
class OssUrlSigning
{
public:
    static inline const QString kSignPath = QStringLiteral("/api/v2/feed/oss/sign-url");

    // The public and the internal endpoint of the bucket, lower case and
    // without the dot that may end a fully qualified name.
    static QStringList hosts();
    // Tests and the local demo point the hosts elsewhere; empty restores the build's.
    static void setHosts(const QStringList &hosts);

    // The trimmed address is a web address whose host is exactly one of the
    // bucket's hosts, in the same form.
    static bool requiresSigning(const QString &address);

    // The address to load: the signed one for the bucket's hosts, else the
    // trimmed address without a request. Throws OssUrlSigningException.
    static QCoro::Task<QString> resolveForLoading(QString address, HttpRequestFunction request = {});
};

inline bool requiresOssUrlSigning(const QString &address)
{
    return OssUrlSigning::requiresSigning(address);
}

inline QCoro::Task<QString> resolveUrlForLoading(QString address, HttpRequestFunction request = {})
{
    return OssUrlSigning::resolveForLoading(std::move(address), std::move(request));
}

} // namespace tvr
