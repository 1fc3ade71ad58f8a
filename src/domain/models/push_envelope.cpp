#include "domain/models/push_envelope.h"

namespace tvr {

QString JPushNotificationPayload::summary() const
{
    // Titles, bodies and business data are the user's content: only the kind
    // of open and its id reach the log.
    const auto orDash = [](const QString &s) { return s.isEmpty() ? QStringLiteral("-") : s; };
    return QStringLiteral("source=%1, messageId=%2, dataFields=%3")
        .arg(orDash(source), orDash(messageId))
        .arg(businessData.is_object() ? qsizetype(businessData.size()) : 0);
}

} // namespace tvr
