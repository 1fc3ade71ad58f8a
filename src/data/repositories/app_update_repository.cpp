/*
 * Checks for a newer version and labels the running one. Both operations ask the injected reader
 * for the package first, then turn its build text into a number. The check also passes the version
 * to the service and has the reply reduced to its data object before the result model is built
 * from it.
 */
#include "data/repositories/app_update_repository.h"

#include "common/build_config.h"
#include "common/http_result.h"
#include "common/json_readers.h"
#include "data/repositories/app_update_exception.h"

namespace tvr {

namespace {

// The reply's "data" object; throws AppUpdateException for a refusal or a
// success without data.
Json remoteUpdateConfig(const HttpResult &reply)
{
    const Json &envelope = reply.value();
    // Asked for the whole envelope, bare data never comes; treated as a refusal.
    if (reply.isEnvelope() && envelope.is_object() && envelopeIsSuccess(envelope)) {
        // A success whose data is missing, not an object or {} fails with its own text, so
        // fromRemote gets an object with at least one entry.
        const Json &data = json::valueAt(envelope, "data");
        if (!data.is_object() || data.empty())
            throw AppUpdateException(AppUpdateService::kEmptyDataMessage);
        return data;
    }
    throw AppUpdateException(reply, AppUpdateService::kFailedMessage);
}

} // namespace

PackageInfo AppUpdateRepository::packageInfo()
{
    static const PackageInfo info{QString::fromUtf8(build::packageVersion), QString::fromUtf8(build::buildNumber)};
    return info;
}

// An empty reader is replaced here because calling an empty std::function throws.
AppUpdateRepository::AppUpdateRepository(AppUpdateService service, PackageInfoReader reader)
    : m_service(std::move(service))
    , m_reader(reader ? std::move(reader) : PackageInfoReader(&AppUpdateRepository::packageInfo))
{
}

QCoro::Task<AppUpdateInfo> AppUpdateRepository::checkForUpdates()
{
    const PackageInfo package = m_reader();
    QCoro::Task<HttpResult> pending = m_service.fetchRemoteUpdateConfig(package.version);
    const HttpResult reply = co_await std::move(pending);
    const Json data = remoteUpdateConfig(reply);
    // Build text that doesn't parse counts as 0.
    co_return AppUpdateInfo::fromRemote(package.version, parseWholeNumber(package.buildNumber).value_or(0), data);
}

QCoro::Task<QString> AppUpdateRepository::fetchCurrentVersionLabel()
{
    const PackageInfo package = m_reader();
    co_return buildVersionLabel(package.version, parseWholeNumber(package.buildNumber).value_or(0));
}

} // namespace tvr
