#pragma once

#include "domain/models/notification_record.h"
#include "common/item_list_model.h"

#include <QDateTime>

#include <functional>

namespace tvr {

// The records as the page's cards draw them; the time text is read against
// the clock it is given, so a test can fix "today".
class NotificationRecordListModel : public ItemListModel<NotificationRecord>
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // The level a card is styled by (the level role's value).
    enum Level { UrgentLevel, HighLevel, NormalLevel, SuccessLevel };
    Q_ENUM(Level)
    static Level levelFor(NotificationRecordLevel level);

    enum Role {
        RecordIdRole = Qt::UserRole + 1,
        TitleRole,
        SummaryRole,
        ModuleRole,
        SourceRole,
        TimeTextRole,
        LevelRole,
        StatusLabelRole,
        IsUnreadRole,
        TagsRole,
    };

    explicit NotificationRecordListModel(QObject *parent = nullptr);

    void setClock(Clock clock);
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const NotificationRecord &record, int role) const override;

private:
    Clock m_clock;
};

} // namespace tvr
