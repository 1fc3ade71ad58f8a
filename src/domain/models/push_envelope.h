#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// A push-open envelope as it reaches the push-open coordinator.
struct RawPushEnvelope
{
    QString source;
    QString messageId;
    QString title;
    QString body;
    Json businessData = Json::object();
};

// A notification open as the push SDK reports it.
struct JPushNotificationPayload
{
    QString source;
    QString messageId;
    QString title;
    QString body;
    Json businessData = Json::object();

    // For diagnostics: the source and the message id, never the content.
    QString summary() const;
    RawPushEnvelope envelope() const { return {source, messageId, title, body, businessData}; }
};

} // namespace tvr
