/*
 * Keeps a list model of toasts, newest at row 0, and closes each one when its single-shot timer
 * fires. A second list holds the ids oldest first and decides the draw scale; showing, dismissing
 * and timing out change both lists. Toasts are looked up by id, because a row number shifts with
 * each insert. Pausing turns a deadline into a remaining time, and resuming turns it back.
 */
#include "common/toast_controller.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace tvr {

ToastController &ToastController::instance()
{
    static ToastController controller;
    return controller;
}

int ToastController::durationFor(Kind kind)
{
    switch (kind) {
    case Success: return 2000;
    case Info: return 3000;
    case Warning: return 4000;
    case Error: return 5000;
    }
    return 3000;
}

qreal ToastController::visualScaleFor(const QString &id, const QStringList &visibleOldestFirst)
{
    // With three ids the oldest has i = 0 and gets 1.0 - (3 - 0 - 1) * 0.04 = 0.92; the newest has
    // i = 2 and gets 1.0.
    const qsizetype i = visibleOldestFirst.indexOf(id);
    if (i < 0)
        return 0.92;
    const qsizetype n = visibleOldestFirst.size();
    return 1.0 - qreal(n - i - 1) * 0.04;
}

ToastController::ToastController(QObject *parent)
    : QAbstractListModel(parent)
{
}

ToastController::~ToastController() = default;

int ToastController::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ToastController::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_items.size()))
        return {};
    const Item &item = m_items[size_t(index.row())];
    switch (role) {
    case ToastIdRole: return item.id;
    case KindRole: return int(item.kind);
    case Qt::DisplayRole:
    case MessageRole: return item.message;
    case DurationRole: return item.duration;
    // Computed from the id queue at each read, so a change of that queue has to be announced
    // through publishScales().
    case VisualScaleRole: return visualScaleFor(item.id, m_visible);
    case PausedRole: return item.paused;
    default: return {};
    }
}

QHash<int, QByteArray> ToastController::roleNames() const
{
    return {
        {ToastIdRole, "toastId"},   {KindRole, "kind"},          {MessageRole, "message"},
        {DurationRole, "duration"}, {VisualScaleRole, "visualScale"}, {PausedRole, "paused"},
    };
}

void ToastController::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

qint64 ToastController::now() const
{
    if (m_clock)
        return m_clock();
    // Shared by all controllers and started at the first call, so only the difference between two
    // readings has a meaning.
    static QElapsedTimer monotonic;
    if (!monotonic.isValid())
        monotonic.start();
    return monotonic.elapsed();
}

int ToastController::indexOf(const QString &id) const
{
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const Item &i) { return i.id == id; });
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

void ToastController::startTimer(Item &item, qint64 interval)
{
    // The deadline serves pause() and remainingMs() only. The QTimer runs on real time even when a
    // clock is injected.
    item.deadline = now() + interval;
    item.timer->start(int(std::max<qint64>(0, interval)));
}

QString ToastController::show(Kind kind, const QString &message)
{
    Item item;
    item.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    item.kind = kind;
    item.message = message;
    item.duration = durationFor(kind);
    item.timer = new QTimer(this);
    item.timer->setSingleShot(true);
    // Copied because the item is moved into the list below, while the id is needed until the end.
    const QString id = item.id;
    // The slot captures the id rather than a row or a pointer to the item, since both change as
    // the vector shifts.
    connect(item.timer, &QTimer::timeout, this, [this, id] { onTimeout(id); });
    // A scale of 0.5 runs an Info toast for 1500 ms, while its duration in the model stays 3000.
    startTimer(item, qint64(item.duration * m_durationScale));

    beginInsertRows({}, 0, 0);
    m_items.insert(m_items.begin(), std::move(item));
    endInsertRows();
    emit countChanged();

    // The overlay keeps at most three: the oldest beyond that leaves.
    while (int(m_items.size()) > kMaxVisible)
        removeRow(int(m_items.size()) - 1);

    // A toast evicted just above still has its id in the queue; the queue's own trim to
    // kMaxVisible drops it now.
    addToVisualQueue(id);
    emit toastShown(id);
    return id;
}

void ToastController::onTimeout(const QString &id)
{
    const int row = indexOf(id);
    if (row < 0)
        return;
    emit toastTimedOut(id);
    removeFromVisualQueue(id);
    // Looked up again because slots of the signals above may have changed the rows; removeRow()
    // ignores -1.
    removeRow(indexOf(id));
}

void ToastController::dismiss(const QString &id)
{
    const int row = indexOf(id);
    if (row < 0)
        return;
    removeFromVisualQueue(id);
    removeRow(indexOf(id));
}

void ToastController::removeRow(int row)
{
    if (row < 0 || row >= int(m_items.size()))
        return;
    beginRemoveRows({}, row, row);
    // Moved out before the erase, so the timer and the id are still at hand after endRemoveRows().
    Item item = std::move(m_items[size_t(row)]);
    m_items.erase(m_items.begin() + row);
    endRemoveRows();
    item.timer->stop();
    // This can run inside the timer's own timeout signal, so the timer must not be deleted on the
    // spot.
    item.timer->deleteLater();
    emit countChanged();
    emit toastDismissed(item.id);
}

void ToastController::pause(const QString &id)
{
    const int row = indexOf(id);
    if (row < 0)
        return;
    Item &item = m_items[size_t(row)];
    // The deadline stands still during a pause, so a second pause would wrongly subtract the time
    // already spent paused.
    if (item.paused)
        return;
    // A 3000 ms toast paused after 1200 ms keeps 1800 ms, which resume() hands to startTimer().
    item.remaining = std::max<qint64>(0, item.deadline - now());
    item.timer->stop();
    item.paused = true;
    emit dataChanged(index(row), index(row), {PausedRole});
}

void ToastController::resume(const QString &id)
{
    const int row = indexOf(id);
    if (row < 0)
        return;
    Item &item = m_items[size_t(row)];
    if (!item.paused)
        return;
    item.paused = false;
    startTimer(item, item.remaining);
    emit dataChanged(index(row), index(row), {PausedRole});
}

bool ToastController::isPaused(const QString &id) const
{
    const int row = indexOf(id);
    return row >= 0 && m_items[size_t(row)].paused;
}

qint64 ToastController::remainingMs(const QString &id) const
{
    const int row = indexOf(id);
    if (row < 0)
        return 0;
    const Item &item = m_items[size_t(row)];
    return item.paused ? item.remaining : std::max<qint64>(0, item.deadline - now());
}

void ToastController::reset()
{
    // Toasts dropped here send no toastDismissed, and each list signals only if it held something.
    if (!m_items.empty()) {
        beginResetModel();
        for (Item &item : m_items) {
            item.timer->stop();
            item.timer->deleteLater();
        }
        m_items.clear();
        endResetModel();
        emit countChanged();
    }
    if (!m_visible.isEmpty()) {
        m_visible.clear();
        emit visibleIdsChanged();
    }
}

void ToastController::addToVisualQueue(const QString &id)
{
    QStringList next = m_visible;
    next.append(id);
    while (next.size() > kMaxVisible)
        next.removeFirst();
    m_visible = next;
    emit visibleIdsChanged();
    publishScales();
}

void ToastController::removeFromVisualQueue(const QString &id)
{
    if (!m_visible.contains(id))
        return;
    QStringList next = m_visible;
    next.removeAll(id);
    m_visible = next;
    emit visibleIdsChanged();
    publishScales();
}

void ToastController::publishScales()
{
    // One toast coming or going can change the scale of the others, so all rows are announced.
    if (!m_items.empty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1), {VisualScaleRole});
}

} // namespace tvr
