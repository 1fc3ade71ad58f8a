/*
 * Decides what covers the application until the user agreement is accepted. The stored flag is
 * read once, after QML completes the object; from then on the buttons and links change a few
 * flags, and panel derives the one thing to show from them. agree stores consent, while
 * exitAfterDecline stores a refusal and runs the exit action.
 */
#include "views_models/startup/startup_agreement_gate_state.h"

#include "common/http_utils.h"
#include "common/system_actions.h"
#include "common/user_agreement_store.h"

namespace tvr {

namespace {

// A function-local static, so one replaceable exit action serves the whole process and is made at
// first use.
std::function<void()> &exitFunction()
{
    static std::function<void()> exit = [] { exitApplication(); };
    return exit;
}

} // namespace

StartupAgreementGateState::StartupAgreementGateState(QObject *parent)
    : QObject(parent)
{
}

std::function<void()> StartupAgreementGateState::setExitApplication(std::function<void()> exit)
{
    std::function<void()> previous = exitFunction();
    // An empty function restores the default exit.
    exitFunction() = exit ? std::move(exit) : [] { exitApplication(); };
    return previous;
}

void StartupAgreementGateState::checkAgreement()
{
    // m_checking starts true and nothing sets it back, so a repeated call changes nothing.
    if (!m_checking)
        return;
    // The gate asks without the logged-in fallback: a restored session alone is not consent.
    m_accepted = UserAgreementStore::isAgreementAccepted(false);
    m_checking = false;
    emit changed();
}

StartupAgreementGateState::Panel StartupAgreementGateState::panel() const
{
    if (!m_checking && m_accepted)
        return NoPanel;
    // An open legal text hides the dialog but leaves m_declineShown alone, so closing it returns
    // to the dialog it was opened from.
    if (legalDocumentOpen())
        return LegalText;
    if (m_checking)
        return NoPanel;
    return m_declineShown ? Decline : Agreement;
}

QString StartupAgreementGateState::legalDocumentTitle() const
{
    switch (m_document) {
    case LegalDocument::ServiceAgreement:
        return QStringLiteral("服务协议");
    case LegalDocument::PrivacyPolicy:
        return QStringLiteral("隐私政策");
    default:
        return {};
    }
}

QUrl StartupAgreementGateState::legalDocumentUrl() const
{
    switch (m_document) {
    case LegalDocument::ServiceAgreement:
        return QUrl(HttpUtils::apiHost() + kServicePath);
    case LegalDocument::PrivacyPolicy:
        return QUrl(HttpUtils::apiHost() + kPrivacyPath);
    default:
        return {};
    }
}

void StartupAgreementGateState::agree()
{
    if (m_accepted)
        return;
    UserAgreementStore::setAgreementAccepted(true);
    m_accepted = true;
    m_document = LegalDocument::None;
    m_declineShown = false;
    emit changed();
}

void StartupAgreementGateState::disagree()
{
    m_declineShown = true;
    emit changed();
}

void StartupAgreementGateState::viewAgreement()
{
    m_declineShown = false;
    emit changed();
}

// Two privacy link keys lead to the same document; an unknown key leaves the state as it is and
// emits nothing.
void StartupAgreementGateState::openLegalLink(const QString &linkKey)
{
    if (linkKey == QLatin1String("startup-agreement-service-link"))
        m_document = LegalDocument::ServiceAgreement;
    else if (linkKey == QLatin1String("startup-agreement-privacy-link")
             || linkKey == QLatin1String("startup-agreement-privacy-link-secondary"))
        m_document = LegalDocument::PrivacyPolicy;
    else
        return;
    emit changed();
}

void StartupAgreementGateState::closeLegalDocument()
{
    m_document = LegalDocument::None;
    emit changed();
}

void StartupAgreementGateState::exitAfterDecline()
{
    if (m_exiting)
        return;
    // Set first, so a second tap neither writes the flag nor runs the exit action again.
    m_exiting = true;
    UserAgreementStore::setAgreementAccepted(false);
    exitFunction()();
}

} // namespace tvr
