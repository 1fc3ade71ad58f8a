#pragma once

#include "data/repositories/app_update_repository.h"

#include <QObject>

#include <memory>
#include <optional>

namespace tvr {

// The version row of the profile page: the running version's label and a
// manual update check.
class AppUpdateViewModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY changed)
    Q_PROPERTY(QString versionLabel READ versionLabel NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    static inline const QString kReadingLabel = QStringLiteral("读取中");
    static inline const QString kUnknownLabel = QStringLiteral("版本未知");
    static inline const QString kCheckFailedMessage = QStringLiteral("检查更新失败，请稍后重试");

    // Without a repository the version is unknown and every check fails.
    explicit AppUpdateViewModel(std::shared_ptr<AppUpdateRepository> repository, QObject *parent = nullptr);

    bool isChecking() const { return m_checking; }
    QString versionLabel() const { return m_versionLabel; }
    QString errorText() const { return m_errorText; }
    bool hasLatestInfo() const { return m_latestInfo.has_value(); }
    const std::optional<AppUpdateInfo> &latestInfo() const { return m_latestInfo; }

    QCoro::Task<void> loadCurrentVersionLabel();
    // The result, or nothing when the check failed. A call while one runs
    // sends nothing and returns the previous result.
    QCoro::Task<std::optional<AppUpdateInfo>> checkForUpdates();

signals:
    void changed();

private:
    std::shared_ptr<AppUpdateRepository> m_repository;
    bool m_checking = false;
    QString m_versionLabel = kReadingLabel;
    QString m_errorText;
    std::optional<AppUpdateInfo> m_latestInfo;
};

} // namespace tvr
