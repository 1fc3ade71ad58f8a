#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace tvr {

class RoadshowReservationRepository;

// The state of one roadshow reservation dialog: the typed message and the
// one request it may have in flight. Made by the card state for each opening.
//
// QML: `stockCode`, `message` (read-write, the field's text as typed),
// `submitting`, `submitLabel` ("确认提交" / "提交中..."); `submit()`;
// `dismiss()` when the dialog closes without a result (close button,
// "取消", a tap outside); `accepted()` asks the dialog to close with true.
class RoadshowReservationDialogState final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString stockCode READ stockCode CONSTANT)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY submittingChanged)

public:
    static inline const QString kSubmitLabel = QStringLiteral("确认提交");
    static inline const QString kSubmittingLabel = QStringLiteral("提交中...");
    static inline const QString kEmptyMessage = QStringLiteral("请填写留言内容");
    static inline const QString kFailure = QStringLiteral("预约提交失败，请稍后重试");

    RoadshowReservationDialogState(std::shared_ptr<RoadshowReservationRepository> repository, QString stockCode,
                                   QObject *parent = nullptr);

    QString stockCode() const { return m_stockCode; }
    QString message() const { return m_message; }
    void setMessage(const QString &message);
    bool submitting() const { return m_submitting; }
    QString submitLabel() const { return m_submitting ? kSubmittingLabel : kSubmitLabel; }
    bool isClosed() const { return m_closed; }

    Q_INVOKABLE void submit();
    // Closed without a result: a reply still in flight is ignored.
    Q_INVOKABLE void dismiss();

signals:
    void messageChanged();
    void submittingChanged();
    void accepted();

private:
    void setSubmitting(bool submitting);

    std::shared_ptr<RoadshowReservationRepository> m_repository;
    QString m_stockCode;
    QString m_message;
    bool m_submitting = false;
    bool m_closed = false;
};

} // namespace tvr
