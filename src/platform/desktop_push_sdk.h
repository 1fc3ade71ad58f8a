#pragma once

#include "domain/services/push_sdk.h"

#include <QStringList>

namespace tvr {

// Desktop has no push channel: the wrapper only logs. Tests and the demo hand
// in notification opens through deliverNotificationOpen, which reports them
// as a real SDK would.
class DesktopPushSdk final : public PushSdk
{
public:
    // "windows", "macos" or "linux".
    static QString platformName();

    QString unsupportedPlatform() const override { return platformName(); }
    void setOpenListener(OpenListener listener) override { m_listener = std::move(listener); }
    void deliverNotificationOpen(const JPushNotificationPayload &payload);

    // An envelope file in the stored JSON form as an open; nothing when the
    // file cannot be read or holds no JSON object.
    static std::optional<JPushNotificationPayload> readNotificationOpenFile(const QString &path);
    // Delivers each file's open, in order, through the process's push wrapper
    // (`--push-open FILE`); unreadable files are logged and skipped.
    static void deliverNotificationOpenFiles(const QStringList &paths);
    // Delivers one open through the process's push wrapper, as its SDK would.
    static void deliverToProcess(const JPushNotificationPayload &payload);

    void initialize() override {}
    QCoro::Task<bool> setAlias(QString alias) override;
    QCoro::Task<bool> deleteAlias() override;
    QCoro::Task<std::optional<bool>> notificationEnabled() override;
    QCoro::Task<bool> openNotificationSettings() override;

private:
    OpenListener m_listener;
};

} // namespace tvr
