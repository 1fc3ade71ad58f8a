#include "domain/models/push_envelope.h"

namespace tvr {

QString JPushNotificationPayload::summary() const
{
    const auto orDash = [](const QString &s) { return s.isEmpty() ? QStringLiteral("-") : s; };
    return QStringLiteral("source=%1, title=%2, body=%3, messageId=%4, jData=%5")
        .arg(source, orDash(title), orDash(body), orDash(messageId), toQString(businessData.dump()));
}

} // namespace tvr
