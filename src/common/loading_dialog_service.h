#pragma once

#include <QObject>
#include <QSet>

namespace tvr {

// The application's modal loading dialog: a centred spinner over the window
// that neither the barrier nor the back action closes. The window's dialog
// host shows it while any opening is still active; each caller closes only
// its own opening, so a late close cannot hide someone else's.
class LoadingDialogService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)

public:
    using QObject::QObject;

    bool isVisible() const { return !m_open.isEmpty(); }

    // Shows the dialog; the id closes it.
    int open();
    // Closes the opening `id` when it is still active; false otherwise.
    bool close(int id);

signals:
    void visibleChanged();

private:
    QSet<int> m_open;
    int m_lastId = 0;
};

} // namespace tvr
