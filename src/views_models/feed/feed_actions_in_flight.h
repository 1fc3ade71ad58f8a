#pragma once

#include <QObject>
#include <QSet>
#include <QString>

namespace tvr {

// The feed buttons whose action is still being carried out, by card and
// button: the home screen's action dispatcher marks them, and the card lists
// and detail pages show those buttons busy and take no second press.
class FeedActionsInFlight : public QObject
{
    Q_OBJECT

public:
    enum class Scope {
        CardAction,   // a button of a card in a list
        DetailPage,   // the detail page of a card being opened (no button)
        DetailAction, // a button of a card's detail page
    };

    using QObject::QObject;

    // True when it was free and is now taken.
    bool acquire(Scope scope, const QString &feedItemId, const QString &actionKey = {});
    void release(Scope scope, const QString &feedItemId, const QString &actionKey = {});
    bool isRunning(Scope scope, const QString &feedItemId, const QString &actionKey = {}) const;

signals:
    // A button of this card started or finished.
    void changed(const QString &feedItemId);

private:
    static QString keyOf(Scope scope, const QString &feedItemId, const QString &actionKey);

    QSet<QString> m_running;
};

} // namespace tvr
