/*
 * Feeds the version label, the busy flag and the error text of the manual update check from the
 * repository. Both coroutines copy the repository pointer and take an owner guard before waiting,
 * so they touch no member once the view model is gone.
 */
#include "common/latest_request.h"
#include "views_models/update/app_update_view_model.h"

#include <QPointer>

namespace tvr {

AppUpdateViewModel::AppUpdateViewModel(std::shared_ptr<AppUpdateRepository> repository, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
{
}

QCoro::Task<void> AppUpdateViewModel::loadCurrentVersionLabel()
{
    const auto self = LatestRequest::ownerGuard(this);
    std::shared_ptr<AppUpdateRepository> repository = m_repository;
    QString label = kUnknownLabel;
    try {
        if (repository) {
            QCoro::Task<QString> reading = repository->fetchCurrentVersionLabel();
            label = co_await std::move(reading);
        }
    } catch (...) {
        label = kUnknownLabel;
    }
    if (!self)
        co_return;
    m_versionLabel = label;
    emit changed();
}

QCoro::Task<std::optional<AppUpdateInfo>> AppUpdateViewModel::checkForUpdates()
{
    // The previous result is empty until a check has succeeded.
    if (m_checking) {
        std::optional<AppUpdateInfo> previous = m_latestInfo;
        co_return previous;
    }
    m_checking = true;
    m_errorText.clear();
    emit changed();

    const auto self = LatestRequest::ownerGuard(this);
    std::shared_ptr<AppUpdateRepository> repository = m_repository;
    std::optional<AppUpdateInfo> info;
    try {
        if (repository) {
            QCoro::Task<AppUpdateInfo> checking = repository->checkForUpdates();
            info = co_await std::move(checking);
        }
    } catch (...) {
    }
    if (!self)
        co_return info;
    m_checking = false;
    // A failed check, or a missing repository, only sets the error text; the earlier m_latestInfo
    // and version label stay as they were.
    if (info) {
        m_latestInfo = info;
        m_versionLabel = info->currentVersionLabel();
    } else {
        m_errorText = kCheckFailedMessage;
    }
    emit changed();
    co_return info;
}

} // namespace tvr
