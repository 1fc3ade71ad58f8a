#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// A notification open in neutral form. An empty message id, title or body
// means absent (written as JSON null).
struct RawPushEnvelope
{
    QString source;
    QString messageId;
    QString title;
    QString body;
    Json businessData = Json::object();

    // The envelope of every action that a landing page's route builds.
    static RawPushEnvelope route();

    // The stored form: "source", "message_id", "title", "body", "business_data".
    Json toJson() const;
    // Lenient: a missing source reads "unknown"; blank or "null" texts read
    // absent; business data that is not an object reads empty.
    static RawPushEnvelope fromJson(const Json &json);

    bool operator==(const RawPushEnvelope &) const = default;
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
