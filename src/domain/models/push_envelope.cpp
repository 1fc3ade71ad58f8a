/*
 * Converts a notification open between its in-memory form and the JSON object that stores it, and
 * formats a short log line for one. Writing turns empty texts into null, and reading turns
 * null-like texts back into empty ones, so absence survives a round trip.
 */
#include "domain/models/push_envelope.h"

namespace tvr {

namespace {
Json optionalText(const QString &text)
{
    return text.isEmpty() ? Json(nullptr) : Json(toStdString(text));
}

// Trims before comparing, so " null " also reads as absent. The comparison is case-sensitive:
// "NULL" stays a text.
QString readOptionalText(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end())
        return {};
    const QString text = jsonText(*it).trimmed();
    return text == QLatin1String("null") ? QString() : text;
}
} // namespace

RawPushEnvelope RawPushEnvelope::route()
{
    return RawPushEnvelope{QStringLiteral("app_route"), {}, {}, {}, Json::object()};
}

Json RawPushEnvelope::toJson() const
{
    Json json = Json::object();
    json["source"] = toStdString(source);
    json["message_id"] = optionalText(messageId);
    json["title"] = optionalText(title);
    json["body"] = optionalText(body);
    // Always written as an object, because fromJson ignores business data of another type.
    json["business_data"] = businessData.is_object() ? businessData : Json::object();
    return json;
}

RawPushEnvelope RawPushEnvelope::fromJson(const Json &json)
{
    RawPushEnvelope envelope;
    if (!json.is_object()) {
        envelope.source = QStringLiteral("unknown");
        return envelope;
    }
    const auto source = json.find("source");
    // Only a missing or null source becomes "unknown". The text is not trimmed here, unlike the
    // three below.
    envelope.source = (source == json.end() || source->is_null()) ? QStringLiteral("unknown") : jsonText(*source);
    envelope.messageId = readOptionalText(json, "message_id");
    envelope.title = readOptionalText(json, "title");
    envelope.body = readOptionalText(json, "body");
    const auto data = json.find("business_data");
    if (data != json.end() && data->is_object())
        envelope.businessData = *data;
    return envelope;
}

QString JPushNotificationPayload::summary() const
{
    // Titles, bodies and business data are the user's content: only the kind
    // of open and its id reach the log.
    const auto orDash = [](const QString &s) { return s.isEmpty() ? QStringLiteral("-") : s; };
    // An empty message id and two data fields end in "messageId=-, dataFields=2".
    return QStringLiteral("source=%1, messageId=%2, dataFields=%3")
        .arg(orDash(source), orDash(messageId))
        .arg(businessData.is_object() ? qsizetype(businessData.size()) : 0);
}

} // namespace tvr
