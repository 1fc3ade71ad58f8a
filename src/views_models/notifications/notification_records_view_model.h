#pragma once

#include "common/latest_request.h"
#include "domain/models/notification_record.h"
#include "views_models/notifications/notification_record_list_model.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>

#include <memory>

namespace tvr {

class AppServices;
class NotificationRecordsRepository;

// The notification records page's state: the records newest first, how many
// are unread, and read marks that live only as long as the page. The page
// owns it and it loads once when the page is complete.
class NotificationRecordsViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(tvr::NotificationRecordListModel *records READ recordModel CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY changed)
    Q_PROPERTY(int recordCount READ recordCount NOTIFY changed)
    Q_PROPERTY(bool hasUnreadRecords READ hasUnreadRecords NOTIFY changed)
    // Which body the page shows: the records, else loading, error or empty.
    Q_PROPERTY(BodyState bodyState READ bodyState NOTIFY changed)

public:
    enum BodyState { Loading, Failed, Empty, Records };
    Q_ENUM(BodyState)

    static inline const QString kLoadFailedMessage = QStringLiteral("通知记录加载失败，请稍后重试");

    explicit NotificationRecordsViewModel(QObject *parent = nullptr);
    // Tests hand in the repository and the clock the time texts are read against.
    NotificationRecordsViewModel(std::shared_ptr<NotificationRecordsRepository> repository,
                                 NotificationRecordListModel::Clock clock = {}, QObject *parent = nullptr);
    ~NotificationRecordsViewModel() override;

    AppServices *services() const { return m_services; }
    void setServices(AppServices *services);

    NotificationRecordListModel *recordModel() const { return m_records; }
    QList<NotificationRecord> records() const { return m_records->items(); }
    bool isLoading() const { return m_isLoading; }
    QString errorText() const { return m_errorText; }
    int unreadCount() const;
    int recordCount() const { return m_records->count(); }
    bool hasUnreadRecords() const { return unreadCount() > 0; }
    BodyState bodyState() const;

    // "今天 HH:mm", "昨天 HH:mm", otherwise "MM-DD HH:mm" (future days too).
    static QString formatTimestamp(const QDateTime &time, const QDate &today);

    // A failure keeps the records and sets the error text; a later load wins
    // over an earlier one still waiting.
    QCoro::Task<void> load();
    Q_INVOKABLE void requestLoad();
    Q_INVOKABLE void markAsRead(const QString &id);
    Q_INVOKABLE void markAllRead();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void servicesChanged();
    void changed();

private:
    std::shared_ptr<NotificationRecordsRepository> m_repository;
    AppServices *m_services = nullptr;
    NotificationRecordListModel *m_records = nullptr;
    LatestRequest m_loads{this};
    bool m_isLoading = false;
    QString m_errorText;
};

} // namespace tvr
