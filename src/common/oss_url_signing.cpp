#include "common/oss_url_signing.h"

#include "common/build_config.h"
#include "common/web_address.h"

#include <QUrl>

namespace tvr {

namespace {

QStringList &hostOverride()
{
    static QStringList hosts;
    return hosts;
}

// One form for comparing: lower case, without the dot that ends a fully qualified name.
QString comparableHost(QString host)
{
    host = host.trimmed().toLower();
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host;
}

const QString kInvalidSignedUrl = QStringLiteral("签名后的文件地址无效");
const QString kSigningFailed = QStringLiteral("文件地址签名失败");

} // namespace

QStringList OssUrlSigning::hosts()
{
    if (!hostOverride().isEmpty())
        return hostOverride();
    return {comparableHost(QString::fromLatin1(build::ossPublicHost)),
            comparableHost(QString::fromLatin1(build::ossInternalHost))};
}

void OssUrlSigning::setHosts(const QStringList &hosts)
{
    QStringList lower;
    for (const QString &host : hosts)
        lower << comparableHost(host);
    hostOverride() = lower;
}

bool OssUrlSigning::requiresSigning(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    // Another scheme on the bucket's host is not a bucket address: never sent.
    if (!isWebAddress(url))
        return false;
    const QString host = comparableHost(url.host());
    return !host.isEmpty() && hosts().contains(host);
}

QCoro::Task<QString> OssUrlSigning::resolveForLoading(QString address, HttpRequestFunction request)
{
    const QString trimmed = address.trimmed();
    if (!requiresSigning(trimmed))
        co_return trimmed;

    HttpRequest signing;
    signing.url = kSignPath;
    signing.params = Json{{"url", toStdString(trimmed)}};
    signing.returnWhole = true;
    const HttpRequestFunction send = request ? std::move(request) : apiRequestFunction();
    // Started outside the co_await expression (g++ 12 mishandles temporaries inside it).
    QCoro::Task<HttpResult> pending = send(std::move(signing));
    const HttpResult reply = co_await std::move(pending);
    if (!reply.isSuccess())
        throw OssUrlSigningException(reply, kSigningFailed);

    const Json &envelope = reply.value();
    const auto data = envelope.is_object() ? envelope.find("data") : envelope.end();
    QString signedAddress;
    if (envelope.is_object() && data != envelope.end() && data->is_object()) {
        const auto url = data->find("url");
        if (url != data->end() && !url->is_null())
            signedAddress = jsonText(*url).trimmed();
    }
    if (!isWebAddress(QUrl(signedAddress, QUrl::StrictMode)))
        throw OssUrlSigningException(kInvalidSignedUrl);
    // As the platform signed it: re-encoding could alter the signature.
    co_return signedAddress;
}

} // namespace tvr
