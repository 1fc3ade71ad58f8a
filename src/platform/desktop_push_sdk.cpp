#include "platform/desktop_push_sdk.h"

#include <QDateTime>
#include <QDebug>

namespace tvr {

namespace {
QString stamp()
{
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
}
} // namespace

void DesktopPushSdk::initialize()
{
    qDebug().noquote() << QStringLiteral("[JPushDebug][%1] push is not supported on this platform").arg(stamp());
}

QCoro::Task<bool> DesktopPushSdk::setAlias(QString alias)
{
    m_alias = alias;
    qDebug().noquote() << QStringLiteral("[JPushDebug][%1] alias recorded (push not supported)").arg(stamp());
    co_return true;
}

QCoro::Task<bool> DesktopPushSdk::deleteAlias()
{
    m_alias.clear();
    qDebug().noquote() << QStringLiteral("[JPushDebug][%1] alias cleared (push not supported)").arg(stamp());
    co_return true;
}

QCoro::Task<std::optional<bool>> DesktopPushSdk::notificationEnabled()
{
    co_return std::nullopt;
}

QCoro::Task<bool> DesktopPushSdk::openNotificationSettings()
{
    qDebug().noquote() << QStringLiteral("[JPushDebug][%1] notification settings not supported").arg(stamp());
    co_return false;
}

} // namespace tvr
