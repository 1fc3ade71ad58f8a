/*
 * Holds one string key per running action in a set and emits changed() with the card's id whenever
 * a key enters or leaves it.
 */
#include "views_models/feed/feed_actions_in_flight.h"

namespace tvr {

QString FeedActionsInFlight::keyOf(Scope scope, const QString &feedItemId, const QString &actionKey)
{
    // The separator character keeps card "a" with button "bc" apart from card "ab" with button
    // "c".
    return QString::number(int(scope)) + QChar(0x1f) + feedItemId + QChar(0x1f) + actionKey;
}

bool FeedActionsInFlight::acquire(Scope scope, const QString &feedItemId, const QString &actionKey)
{
    const QString key = keyOf(scope, feedItemId, actionKey);
    if (m_running.contains(key))
        return false;
    m_running.insert(key);
    emit changed(feedItemId);
    return true;
}

void FeedActionsInFlight::release(Scope scope, const QString &feedItemId, const QString &actionKey)
{
    // Releasing a key that is not held stays silent.
    if (m_running.remove(keyOf(scope, feedItemId, actionKey)))
        emit changed(feedItemId);
}

bool FeedActionsInFlight::isRunning(Scope scope, const QString &feedItemId, const QString &actionKey) const
{
    return m_running.contains(keyOf(scope, feedItemId, actionKey));
}

} // namespace tvr
