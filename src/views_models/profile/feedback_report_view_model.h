#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

namespace tvr {

class AppServices;
class FeedbackReportRepository;

// The feedback page's state: validation of the two texts, the submission in
// flight and the message of the last failure. The page owns it; a submission
// still running when the page goes finishes without touching anything.
class FeedbackReportViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // The operator's reporting contacts shown under the form (build settings).
    Q_PROPERTY(QString reportPhone READ reportPhone CONSTANT)
    Q_PROPERTY(QString legalEmail READ legalEmail CONSTANT)

public:
    static inline const QString kMissingContent = QStringLiteral("请输入反馈与举报内容");
    static inline const QString kMissingContact = QStringLiteral("请填写联系电话/邮箱/QQ");
    static inline const QString kFailed = QStringLiteral("提交失败，请稍后重试");
    static inline const QString kSucceeded = QStringLiteral("提交成功，我们会尽快处理");

    explicit FeedbackReportViewModel(QObject *parent = nullptr);
    explicit FeedbackReportViewModel(std::shared_ptr<FeedbackReportRepository> repository, QObject *parent = nullptr);
    ~FeedbackReportViewModel() override;

    AppServices *services() const { return m_services; }
    void setServices(AppServices *services);

    bool isSubmitting() const { return m_isSubmitting; }
    QString errorMessage() const { return m_errorMessage; }
    static QString reportPhone();
    static QString legalEmail();

    // True when the feedback was accepted. A refusal's own reason is not
    // shown: every failure reads as kFailed.
    QCoro::Task<bool> submit(QString content, QString contact);

    // The page's submit button and the contact field's done key: nothing
    // while a submission runs; then a success toast and submitSucceeded()
    // (the page clears its fields), or an error toast.
    Q_INVOKABLE void handleSubmit(const QString &content, const QString &contact);

signals:
    void servicesChanged();
    void changed();
    void submitSucceeded();

private:
    QCoro::Task<void> runSubmit(QString content, QString contact);

    std::shared_ptr<FeedbackReportRepository> m_repository;
    AppServices *m_services = nullptr;
    bool m_isSubmitting = false;
    QString m_errorMessage;
};

} // namespace tvr
