#include "views_models/documents/platform_url_document_state.h"

#include "common/app_exception.h"
#include "common/http_utils.h"
#include "common/oss_url_signing.h"
#include "common/task_launcher.h"
#include "domain/models/document_file_types.h"

#include <QUrl>

namespace tvr {

PlatformUrlDocumentState::PlatformUrlDocumentState(QObject *parent)
    : QObject(parent)
{
    setResolver({});
}

void PlatformUrlDocumentState::setUrl(const QString &url)
{
    if (m_url == url)
        return;
    m_url = url;
    emit urlChanged();
    resolve();
}

void PlatformUrlDocumentState::setTypeHint(const QString &typeHint)
{
    if (m_typeHint == typeHint)
        return;
    m_typeHint = typeHint;
    emit typeHintChanged();
    resolve();
}

void PlatformUrlDocumentState::setResolver(Resolver resolver)
{
    m_resolver = resolver ? std::move(resolver)
                          : Resolver([](QString address) { return resolveUrlForLoading(std::move(address)); });
}

void PlatformUrlDocumentState::retrySigning()
{
    resolve();
}

void PlatformUrlDocumentState::classBegin()
{
    m_deferred = true;
}

void PlatformUrlDocumentState::componentComplete()
{
    m_deferred = false;
    resolve();
}

void PlatformUrlDocumentState::resolve()
{
    if (m_deferred)
        return;
    const QString address = m_url.trimmed();
    if (!requiresOssUrlSigning(address)) {
        // Nothing to wait for; a signing still running is no longer wanted.
        m_signings.invalidate();
        show(address, false);
        return;
    }
    launchTask(sign(address), QStringLiteral("document address signing"));
}

QCoro::Task<void> PlatformUrlDocumentState::sign(QString address)
{
    const auto ticket = m_signings.start();
    setStatus(Signing);
    QString signedAddress;
    bool failed = false;
    try {
        QCoro::Task<QString> signing = m_resolver(address);
        signedAddress = co_await std::move(signing);
    } catch (const AppException &error) {
        failed = true;
        if (ticket)
            qWarning().noquote() << "[UrlDocument] signing failed:" << error.message();
    } catch (...) {
        failed = true;
        if (ticket)
            qWarning().noquote() << "[UrlDocument] signing failed";
    }
    if (!ticket)
        co_return;
    if (failed)
        setStatus(SigningFailed);
    else
        show(signedAddress, true);
}

void PlatformUrlDocumentState::show(const QString &address, bool wasSigned)
{
    // A signature never travels in the clear off this machine: a signed
    // address has no http fallback unless it is on loopback (the local demo).
    const bool cleartextFallback = !wasSigned || HttpUtils::isLoopback(QUrl(address, QUrl::TolerantMode).host());
    const DocumentUrlLoadPlan plan = documentUrlLoadPlan(address, cleartextFallback);
    // Not a web address (the plan is empty then): nothing to hand to a viewer.
    const bool supported = !plan.primary.isEmpty();
    const QString kind = supported ? selectableTextDocumentKind(m_typeHint, plan.primary) : QString();
    const QString extension = supported ? DocumentFileTypes::documentExtension(plan.primary) : QString();
    const bool pdf = extension == QLatin1String("pdf");
    // A signed address only: a public Office address may be the online
    // viewer's page, which names the file in its query.
    const bool external = wasSigned && kind.isEmpty() && DocumentFileTypes::isOffice(extension);
    // The document first, so the view built for Ready sees its final values.
    if (plan.primary != m_primaryUrl || plan.fallback != m_fallbackUrl || kind != m_kind || pdf != m_usePdfViewer
        || external != m_openExternally) {
        m_primaryUrl = plan.primary;
        m_fallbackUrl = plan.fallback;
        m_kind = kind;
        m_usePdfViewer = pdf;
        m_openExternally = external;
        emit documentChanged();
    }
    setStatus(supported ? Ready : Unsupported);
}

void PlatformUrlDocumentState::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

} // namespace tvr
