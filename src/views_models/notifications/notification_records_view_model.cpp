/*
 * Loads notification records through a repository coroutine, keeps them in a list model and
 * derives the unread count and the page's body from it. The first load starts in
 * componentComplete, and requestLoad can start further ones; a ticket from m_loads decides whether
 * a finished load may still apply its result. Read marks change the list model without calling the
 * repository. Each of these paths emits changed() so that bound properties are read again.
 */
#include "views_models/notifications/notification_records_view_model.h"

#include "app/app_services.h"
#include "common/task_launcher.h"
#include "data/repositories/notification_records_repository.h"

#include <algorithm>

namespace tvr {

NotificationRecordsViewModel::NotificationRecordsViewModel(QObject *parent)
    : NotificationRecordsViewModel(nullptr, {}, parent)
{
}

NotificationRecordsViewModel::NotificationRecordsViewModel(std::shared_ptr<NotificationRecordsRepository> repository,
                                                           NotificationRecordListModel::Clock clock, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_records(new NotificationRecordListModel(this))
{
    m_records->setClock(std::move(clock));
}

NotificationRecordsViewModel::~NotificationRecordsViewModel() = default;

void NotificationRecordsViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    // Null services leave the current repository in place, including one passed to the
    // constructor.
    if (services)
        m_repository = services->notificationRecordsRepository();
    emit servicesChanged();
}

int NotificationRecordsViewModel::unreadCount() const
{
    const QList<NotificationRecord> &items = m_records->items();
    return int(std::count_if(items.begin(), items.end(), [](const NotificationRecord &r) { return r.isUnread; }));
}

NotificationRecordsViewModel::BodyState NotificationRecordsViewModel::bodyState() const
{
    // The order is the priority: with 5 records present, a reload or a failed reload still shows
    // the records, and loading or the error appears only over an empty list.
    if (m_records->count() > 0)
        return Records;
    if (m_isLoading)
        return Loading;
    if (!m_errorText.isEmpty())
        return Failed;
    return Empty;
}

QString NotificationRecordsViewModel::formatTimestamp(const QDateTime &time, const QDate &today)
{
    const QDateTime local = time.toLocalTime();
    const QString clock = local.toString(QStringLiteral("HH:mm"));
    // Counts calendar days in local time, not spans of 24 hours: 23:50 seen at 00:10 gives 1 and
    // reads "昨天 23:50". A future date gives a negative number and takes the dated form.
    const qint64 days = local.date().daysTo(today);
    if (days == 0)
        return QStringLiteral("今天 ") + clock;
    if (days == 1)
        return QStringLiteral("昨天 ") + clock;
    return local.toString(QStringLiteral("MM-dd HH:mm"));
}

QCoro::Task<void> NotificationRecordsViewModel::load()
{
    const LatestRequest::Ticket ticket = m_loads.start();
    m_isLoading = true;
    m_errorText.clear();
    emit changed();
    // The local copy keeps the repository alive during the wait, even if setServices replaces
    // m_repository meanwhile.
    const std::shared_ptr<NotificationRecordsRepository> repository = m_repository;
    // Having no repository counts as a failed load, so the page gets the error text instead of
    // looking empty.
    bool failed = !repository;
    QList<NotificationRecord> loaded;
    if (repository) {
        try {
            QCoro::Task<QList<NotificationRecord>> pending = repository->fetchRecords();
            loaded = co_await std::move(pending);
        } catch (...) {
            failed = true;
            qWarning("notification records: load failed");
        }
    }
    // Checked before members are touched again: a superseded load leaves the records, the error
    // and m_isLoading to the newer one.
    if (!ticket)
        co_return;
    if (failed)
        m_errorText = kLoadFailedMessage;
    else
        m_records->assign(std::move(loaded));
    m_isLoading = false;
    emit changed();
}

void NotificationRecordsViewModel::requestLoad()
{
    launchTask(load(), QStringLiteral("notification records load"), kLoadFailedMessage);
}

void NotificationRecordsViewModel::markAsRead(const QString &id)
{
    bool changedAny = false;
    // A copy, so the loop does not read the list that updateItem is changing.
    const QList<NotificationRecord> items = m_records->items();
    for (int row = 0; row < items.size(); ++row) {
        // The loop runs on after a match, so records sharing an id are all marked; one already
        // read causes no update and no signal.
        if (items.at(row).isUnread && items.at(row).id == id) {
            m_records->updateItem(row, items.at(row).withUnread(false));
            changedAny = true;
        }
    }
    if (changedAny)
        emit changed();
}

void NotificationRecordsViewModel::markAllRead()
{
    if (!hasUnreadRecords())
        return;
    const QList<NotificationRecord> items = m_records->items();
    for (int row = 0; row < items.size(); ++row) {
        if (items.at(row).isUnread)
            m_records->updateItem(row, items.at(row).withUnread(false));
    }
    emit changed();
}

void NotificationRecordsViewModel::componentComplete()
{
    requestLoad();
}

} // namespace tvr
