#pragma once

#include "common/http_utils.h"
#include "common/json.h"

#include <QCoroTask>
#include <QString>

namespace tvr {

// The version check request.
class AppUpdateService
{
public:
    using RequestFunction = HttpRequestFunction;

    static inline const QString kVersionPath = QStringLiteral("/set_api/version");
    // The repository's messages for a success without data and for a refusal
    // without its own message.
    static inline const QString kEmptyDataMessage = QStringLiteral("版本接口返回数据为空");
    static inline const QString kFailedMessage = QStringLiteral("获取版本信息失败");

    explicit AppUpdateService(RequestFunction request = apiRequestFunction());

    // The whole envelope. Sends the version name under "app_version" in place
    // of the build number the client sends there otherwise.
    QCoro::Task<HttpResult> fetchRemoteUpdateConfig(QString versionName);

private:
    RequestFunction m_request;
};

} // namespace tvr
