#pragma once

#include "common/app_exception.h"
#include "common/latest_request.h"
#include "views_models/documents/plain_text_chunk_list_model.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>

#include <chrono>
#include <optional>

namespace tvr {

// A text or Markdown document that could not be fetched or read.
class SelectableDocumentException : public AppException
{
public:
    using AppException::AppException;
};

// A text or Markdown file at an address, fetched and shown as selectable
// text: the primary address, and the fallback once when that fails for any
// reason. A changed address, fallback or kind starts a new load; only the
// latest one is shown. Declared by its view, it loads when the view is
// complete (so the view's initial properties make one load, not three).
class SelectableRemoteDocumentState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString fallbackUrl READ fallbackUrl WRITE setFallbackUrl NOTIFY fallbackUrlChanged)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    // The view that shows the text, by `kind`.
    Q_PROPERTY(TextKind textKind READ textKind NOTIFY kindChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY statusChanged)
    // The trimmed document text once loaded.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    // The text in chunks for the plain-text view (kind "text" only).
    Q_PROPERTY(tvr::PlainTextChunkListModel *chunks READ chunks CONSTANT)

public:
    enum Status { Loading, Failed, Empty, Ready };
    Q_ENUM(Status)
    enum TextKind { PlainText, Markdown };
    Q_ENUM(TextKind)

    // "markdown" is Markdown; "text" and anything else is shown as plain text.
    static TextKind textKindOf(const QString &kind);

    // Not a rule of the platform, our own bound: a server that never finishes
    // must not leave a spinner forever.
    static constexpr std::chrono::milliseconds kTimeLimit{20'000};

    static inline const QString kFailedMessage = QStringLiteral("文档加载失败");

    explicit SelectableRemoteDocumentState(QObject *parent = nullptr);
    ~SelectableRemoteDocumentState() override;

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    QString fallbackUrl() const { return m_fallbackUrl; }
    void setFallbackUrl(const QString &url);
    QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    TextKind textKind() const { return textKindOf(m_kind); }
    Status status() const { return m_status; }
    QString errorMessage() const { return m_errorMessage; }
    QString text() const { return m_text; }
    PlainTextChunkListModel *chunks() const { return m_chunks; }

    // For tests: a shorter limit for the whole request.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // Loads again (the error view's "重新加载").
    Q_INVOKABLE void reload();

    void classBegin() override;
    void componentComplete() override;

    // A plain GET of the address with no headers of our own; a 2xx body as
    // strict UTF-8. Throws SelectableDocumentException: "文档加载失败 (404)" for
    // a status, the plain message for an address that is not http(s), a
    // network failure, the time limit or malformed bytes.
    static QCoro::Task<QString> loadText(QString address, std::chrono::milliseconds limit = kTimeLimit);

signals:
    void urlChanged();
    void fallbackUrlChanged();
    void kindChanged();
    void statusChanged();
    void textChanged();

private:
    struct Content;
    QCoro::Task<void> load();
    // The trimmed text, and its chunks for the plain-text view.
    static Content prepare(const QString &raw, bool chunked);
    static QCoro::Task<Content> fetch(QString url, QString fallbackUrl, QString kind,
                                      std::chrono::milliseconds limit);
    void restart();
    void setStatus(Status status, const QString &errorMessage = {});

    QString m_url;
    QString m_fallbackUrl;
    QString m_kind;
    Status m_status = Loading;
    QString m_errorMessage;
    QString m_text;
    PlainTextChunkListModel *m_chunks;
    std::chrono::milliseconds m_timeLimit = kTimeLimit;
    LatestRequest m_loads{this};
    bool m_deferred = false;
};

} // namespace tvr
