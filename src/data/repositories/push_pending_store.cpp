/*
 * Keeps the pending push opens as one JSON list under a single preferences key. Writing replaces
 * the whole list and reading rebuilds it; the coroutine forms wrap the direct ones and wait for
 * nothing.
 */
#include "data/repositories/push_pending_store.h"

#include "common/preferences.h"

namespace tvr {

QList<PendingPushOpen> SharedPreferencesPushPendingStore::readNow()
{
    Preferences &preferences = Preferences::instance();
    const std::optional<QString> text = preferences.string(kKey);
    if (!text || text->isEmpty())
        return {};
    const std::optional<Json> json = parseJson(*text);
    if (!json) {
        // Text that does not parse is removed, so later reads find no entry; valid JSON that is no
        // list is left in place and read as empty.
        preferences.remove(kKey);
        return {};
    }
    if (!json->is_array())
        return {};
    QList<PendingPushOpen> entries;
    for (const Json &element : *json) {
        if (!element.is_object())
            continue;
        RawPushEnvelope envelope = RawPushEnvelope::fromJson(element);
        // An envelope without business data is skipped, the others are kept.
        if (envelope.businessData.empty())
            continue;
        const auto owner = element.find("owner_user_id");
        const QString ownerUserId = owner == element.end() ? QString() : jsonText(*owner).trimmed();
        entries.append(PendingPushOpen{std::move(envelope), ownerUserId});
    }
    return entries;
}

void SharedPreferencesPushPendingStore::writeNow(const QList<PendingPushOpen> &entries)
{
    Preferences &preferences = Preferences::instance();
    if (entries.isEmpty()) {
        // An empty list is stored as no key at all, which readNow reads back as empty.
        preferences.remove(kKey);
        return;
    }
    Json array = Json::array();
    for (const PendingPushOpen &entry : entries) {
        Json json = entry.envelope.toJson();
        // The owner sits among the envelope's own fields, under the name readNow looks up.
        json["owner_user_id"] = toStdString(entry.ownerUserId);
        array.push_back(std::move(json));
    }
    preferences.setString(kKey, toQString(array.dump()));
}

QCoro::Task<QList<PendingPushOpen>> SharedPreferencesPushPendingStore::read()
{
    co_return readNow();
}

QCoro::Task<void> SharedPreferencesPushPendingStore::write(QList<PendingPushOpen> entries)
{
    writeNow(entries);
    co_return;
}

} // namespace tvr
