#pragma once

#include "common/latest_request.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>

#include <functional>

namespace tvr {

// What the document at an address becomes: an address on the object-storage
// hosts is signed first; the result is shown as selectable text (`kind`
// "text" or "markdown") or in the web view (empty `kind`), https first with
// the caller's http address as the fallback; a signed Office file, which the
// web view cannot show, is fetched and opened by the desktop
// (`openExternally`). An address that is not a web
// address (isWebAddress), given or signed, is Unsupported at once and nothing
// loads it. A changed address or hint signs again; a result for an earlier
// configuration is dropped. Declared by its view, it starts when the view is
// complete.
class PlatformUrlDocumentState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString typeHint READ typeHint WRITE setTypeHint NOTIFY typeHintChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // Valid while the status is Ready; empty otherwise.
    Q_PROPERTY(QString primaryUrl READ primaryUrl NOTIFY documentChanged)
    Q_PROPERTY(QString fallbackUrl READ fallbackUrl NOTIFY documentChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY documentChanged)
    Q_PROPERTY(bool usePdfViewer READ usePdfViewer NOTIFY documentChanged)
    Q_PROPERTY(bool openExternally READ openExternally NOTIFY documentChanged)

public:
    enum Status { Signing, SigningFailed, Ready, Unsupported };
    Q_ENUM(Status)

    // Turns an object-storage address into a signed one; throws on failure.
    using Resolver = std::function<QCoro::Task<QString>(QString)>;

    explicit PlatformUrlDocumentState(QObject *parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    QString typeHint() const { return m_typeHint; }
    void setTypeHint(const QString &typeHint);
    // Empty restores the platform's signing with the default request.
    void setResolver(Resolver resolver);

    Status status() const { return m_status; }
    QString primaryUrl() const { return m_primaryUrl; }
    QString fallbackUrl() const { return m_fallbackUrl; }
    QString kind() const { return m_kind; }
    bool usePdfViewer() const { return m_usePdfViewer; }
    bool openExternally() const { return m_openExternally; }

    // Signs the address again (the signing error's "重新加载").
    Q_INVOKABLE void retrySigning();

    void classBegin() override;
    void componentComplete() override;

signals:
    void urlChanged();
    void typeHintChanged();
    void statusChanged();
    void documentChanged();

private:
    void resolve();
    QCoro::Task<void> sign(QString address);
    void show(const QString &address, bool wasSigned);
    void setStatus(Status status);

    QString m_url;
    QString m_typeHint;
    Resolver m_resolver;
    Status m_status = Signing;
    QString m_primaryUrl;
    QString m_fallbackUrl;
    QString m_kind;
    bool m_usePdfViewer = false;
    bool m_openExternally = false;
    LatestRequest m_signings{this};
    bool m_deferred = false;
};

} // namespace tvr
