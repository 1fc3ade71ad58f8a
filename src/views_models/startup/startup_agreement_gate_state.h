#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>

#include <functional>

namespace tvr {

// The first-run agreement gate: until the stored flag is true the user sees
// the agreement dialog, the decline dialog or one of the two legal texts;
// the rest of the application does not exist yet.
class StartupAgreementGateState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool accepted READ accepted NOTIFY changed)
    Q_PROPERTY(bool declineShown READ declineShown NOTIFY changed)
    Q_PROPERTY(bool legalDocumentOpen READ legalDocumentOpen NOTIFY changed)
    Q_PROPERTY(QString legalDocumentTitle READ legalDocumentTitle NOTIFY changed)
    Q_PROPERTY(QString legalDocumentUrl READ legalDocumentAddress NOTIFY changed)
    // What the gate shows over the not yet made content.
    Q_PROPERTY(Panel panel READ panel NOTIFY changed)

public:
    enum class LegalDocument { None, ServiceAgreement, PrivacyPolicy };
    // Nothing (still checking, or accepted), the agreement dialog, the decline
    // dialog, or a legal text (over either dialog).
    enum Panel { NoPanel, Agreement, Decline, LegalText };
    Q_ENUM(Panel)

    static inline const QString kServicePath = QStringLiteral("/set_api/service");
    static inline const QString kPrivacyPath = QStringLiteral("/set_api/privacy");

    explicit StartupAgreementGateState(QObject *parent = nullptr);

    // How "退出App" ends the process (tests replace it); returns the previous one.
    static std::function<void()> setExitApplication(std::function<void()> exit);

    bool checking() const { return m_checking; }
    bool accepted() const { return m_accepted; }
    bool declineShown() const { return m_declineShown; }
    bool legalDocumentOpen() const { return m_document != LegalDocument::None; }
    QString legalDocumentTitle() const;
    QUrl legalDocumentUrl() const;
    QString legalDocumentAddress() const { return legalDocumentUrl().toString(); }
    Panel panel() const;

    void classBegin() override {}
    void componentComplete() override { checkAgreement(); }
    void checkAgreement();

    Q_INVOKABLE void agree();
    Q_INVOKABLE void disagree();
    Q_INVOKABLE void viewAgreement();
    // By the link's view key ("startup-agreement-service-link", ...).
    Q_INVOKABLE void openLegalLink(const QString &linkKey);
    Q_INVOKABLE void closeLegalDocument();
    Q_INVOKABLE void exitAfterDecline();

signals:
    void changed();

private:
    bool m_checking = true;
    bool m_accepted = false;
    bool m_declineShown = false;
    bool m_exiting = false;
    LegalDocument m_document = LegalDocument::None;
};

} // namespace tvr
