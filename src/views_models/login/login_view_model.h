#pragma once

#include "app/app_services.h"
#include "data/repositories/auth_repository.h"
#include "domain/models/login_flow_models.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>

#include <functional>
#include <memory>

class QTimer;

namespace tvr {

// The state of the login form: inputs, agreement checkbox, busy flag and the
// 60-second resend countdown. The page calls submitSendCode/submitLogin and
// draws the properties; outcomes are shown as toasts from here so that a
// result arriving after the page closed shows nothing. In QML the page hands it
// the application's services; it starts when the page is complete and stops
// when the page goes.
class LoginViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged REQUIRED)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(bool agreeTerms READ agreeTerms NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isSendingCode READ isSendingCode NOTIFY changed)
    Q_PROPERTY(int countdown READ countdown NOTIFY changed)
    Q_PROPERTY(bool canSendCode READ canSendCode NOTIFY changed)
    Q_PROPERTY(bool sendCodeEnabled READ sendCodeEnabled NOTIFY changed)

public:
    static constexpr int kCountdownSeconds = 60;

    struct Dependencies
    {
        std::shared_ptr<AuthRepository> repository;
        // Stores the agreement flag (not awaited by the caller).
        std::function<void(bool)> storeAgreement;
        // Hands a web address to the system; false when it could not be opened.
        std::function<bool(const QUrl &)> openUrl;
        // The countdown's tick; one second in the application.
        int tickIntervalMs = 1000;
    };

    // For QML: the repository comes from `services`.
    explicit LoginViewModel(QObject *parent = nullptr);
    LoginViewModel(Dependencies dependencies, QObject *parent = nullptr);
    ~LoginViewModel() override;

    AppServices *services() const { return m_services; }
    void setServices(AppServices *services);

    // Called by QML when the page is built; C++ callers call start() themselves.
    void classBegin() override {}
    void componentComplete() override { start(); }
    void start();
    bool isStarted() const { return m_started; }

    QString phone() const { return m_phone; }
    void setPhone(const QString &phone);
    QString code() const { return m_code; }
    void setCode(const QString &code);
    bool agreeTerms() const { return m_agreeTerms; }
    bool isLoading() const { return m_isLoading; }
    bool isSendingCode() const { return m_isSendingCode; }
    int countdown() const { return m_countdown; }
    bool canSendCode() const;
    // What the send button needs: a valid phone, no login, no send in flight, no countdown.
    bool sendCodeEnabled() const;

    Q_INVOKABLE void toggleAgreeTerms();
    Q_INVOKABLE void acceptTerms();

    QCoro::Task<LoginActionFeedback> sendCode();
    QCoro::Task<LoginSubmitResult> login();

    // The page's actions: run the operation and show its outcome.
    Q_INVOKABLE void submitSendCode();
    Q_INVOKABLE void submitLogin();
    // The user accepted the agreement in the confirmation dialog: check the box and log in.
    Q_INVOKABLE void confirmAgreementAndLogin();

    static bool isValidPhone(const QString &phone);
    static bool isValidCode(const QString &code);

signals:
    void servicesChanged();
    void changed();
    // Valid inputs, box unchecked: the page asks "提示".
    void agreementConfirmationRequested();
    // A session is stored; the page hands over to the route's success step.
    void loginSucceeded();

private:
    QCoro::Task<void> runSendCode();
    QCoro::Task<void> runLogin();
    void consumeLoginResult(const LoginSubmitResult &result);
    void showToast(const QString &message, bool success);
    void startCountdown();
    void tick();
    void setLoading(bool loading);

    Dependencies m_deps;
    QPointer<AppServices> m_services;
    bool m_started = false;
    QString m_phone;
    QString m_code;
    bool m_agreeTerms = false;
    bool m_isLoading = false;
    bool m_isSendingCode = false;
    int m_countdown = 0;
    QTimer *m_timer = nullptr;
};

} // namespace tvr
