#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <functional>
#include <vector>

class QTimer;

namespace tvr {

// The toasts on screen, newest first, with their auto-close timers. At most
// three are shown; a fourth dismisses the oldest. The overlay view draws this
// model and animates toasts in and out; view models call show() through
// AppToast without any view.
class ToastController : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QStringList visibleIds READ visibleIds NOTIFY visibleIdsChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Kind { Success, Error, Warning, Info };
    Q_ENUM(Kind)

    enum Role {
        ToastIdRole = Qt::UserRole + 1,
        KindRole,
        MessageRole,
        DurationRole,
        VisualScaleRole,
        PausedRole,
    };

    static constexpr int kMaxVisible = 3;
    using Clock = std::function<qint64()>;

    static ToastController &instance();
    static int durationFor(Kind kind);
    // 1.0 for the newest, 0.04 less for each newer one, 0.92 when not listed.
    static qreal visualScaleFor(const QString &id, const QStringList &visibleOldestFirst);

    explicit ToastController(QObject *parent = nullptr);
    ~ToastController() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QString show(tvr::ToastController::Kind kind, const QString &message);
    Q_INVOKABLE QString success(const QString &message) { return show(Success, message); }
    Q_INVOKABLE QString info(const QString &message) { return show(Info, message); }
    Q_INVOKABLE QString warning(const QString &message) { return show(Warning, message); }
    Q_INVOKABLE QString error(const QString &message) { return show(Error, message); }

    // Swiped away by the user: leaves the stack at once.
    Q_INVOKABLE void dismiss(const QString &id);
    // A pointer over a toast holds its timer; leaving resumes with the time left.
    Q_INVOKABLE void pause(const QString &id);
    Q_INVOKABLE void resume(const QString &id);
    Q_INVOKABLE bool isPaused(const QString &id) const;
    Q_INVOKABLE qreal scaleFor(const QString &id) const { return visualScaleFor(id, m_visible); }
    // Drops every toast (the overlay calls it when it is created and removed).
    Q_INVOKABLE void reset();

    QStringList visibleIds() const { return m_visible; }
    bool contains(const QString &id) const { return indexOf(id) >= 0; }
    // Time left before auto-close, measured on the clock.
    qint64 remainingMs(const QString &id) const;

    // Tests inject a clock (milliseconds) and a factor that shortens every duration.
    void setClock(Clock clock);
    void setDurationScale(qreal scale) { m_durationScale = scale; }

signals:
    void visibleIdsChanged();
    void countChanged();
    void toastShown(const QString &id);
    void toastTimedOut(const QString &id);
    void toastDismissed(const QString &id);

private:
    struct Item
    {
        QString id;
        Kind kind = Info;
        QString message;
        int duration = 0;
        qint64 deadline = 0;
        qint64 remaining = 0;
        bool paused = false;
        QTimer *timer = nullptr;
    };

    int indexOf(const QString &id) const;
    qint64 now() const;
    void startTimer(Item &item, qint64 interval);
    void onTimeout(const QString &id);
    void removeRow(int row);
    void addToVisualQueue(const QString &id);
    void removeFromVisualQueue(const QString &id);
    void publishScales();

    std::vector<Item> m_items; // newest first
    QStringList m_visible;     // oldest first
    Clock m_clock;
    qreal m_durationScale = 1.0;
};

} // namespace tvr
