#pragma once

#include "common/app_exception.h"
#include "common/http_utils.h"
#include "common/latest_request.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>

#include <algorithm>
#include <chrono>
#include <limits>

namespace tvr {

// A generated Markdown or text attachment that could not be fetched or read.
class GeneratedMarkdownException : public AppException
{
public:
    using AppException::AppException;
};

// Stricter fetching for documents from the open web.
struct RemoteMarkdownFetchRules
{
    bool httpsOnly = false; // http only on a loopback host
    qint64 maxBytes = -1;   // negative: no cap
};

// The text of a generated Markdown or text attachment for its preview:
// loading, then shown, empty or failed; "重新加载" and a changed address load
// again, and only the latest load is shown. Declared by its view, it loads
// when the view is complete.
class RemoteGeneratedMarkdownState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    // Stricter rules for documents from the open web: https only (http on a
    // loopback host) and a cap on the body's size. Set before the view completes.
    Q_PROPERTY(bool httpsOnly READ httpsOnly WRITE setHttpsOnly NOTIFY rulesChanged)
    Q_PROPERTY(int maxBytes READ maxBytesInt WRITE setMaxBytesInt NOTIFY rulesChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // The trimmed text once loaded.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    enum Status { Loading, Failed, Empty, Ready };
    Q_ENUM(Status)

    // Our own bound: a server that never answers must not leave a spinner forever.
    static constexpr std::chrono::milliseconds kTimeLimit{30'000};
    static inline const QString kFailedMessage = QStringLiteral("附件加载失败");

    using FetchRules = RemoteMarkdownFetchRules;
    // No https rule, no cap; named because g++ 12 destroys a braced default
    // built in a co_await operand twice.
    static inline const FetchRules kOpenFetchRules{};

    explicit RemoteGeneratedMarkdownState(QObject *parent = nullptr);
    ~RemoteGeneratedMarkdownState() override;

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    bool httpsOnly() const { return m_rules.httpsOnly; }
    void setHttpsOnly(bool value);
    qint64 maxBytes() const { return m_rules.maxBytes; }
    void setMaxBytes(qint64 value);
    int maxBytesInt() const { return int(std::min<qint64>(m_rules.maxBytes, std::numeric_limits<int>::max())); }
    void setMaxBytesInt(int value) { setMaxBytes(value); }
    Status status() const { return m_status; }
    QString text() const { return m_text; }

    // For tests: a shorter limit, and another request for the address signing.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    void setSigningRequest(HttpRequestFunction request) { m_signingRequest = std::move(request); }

    Q_INVOKABLE void reload();

    void classBegin() override;
    void componentComplete() override;

    // An object-storage address is signed first; then a plain GET of the
    // http(s) address, a 2xx body as strict UTF-8. Throws
    // GeneratedMarkdownException ("附件加载失败 (404)" for a status) or the
    // signing's exception; refuses any other scheme without a request.
    static QCoro::Task<QString> loadGeneratedMarkdown(QString address,
                                                      std::chrono::milliseconds limit = kTimeLimit,
                                                      HttpRequestFunction signingRequest = {},
                                                      FetchRules rules = kOpenFetchRules);

signals:
    void urlChanged();
    void rulesChanged();
    void statusChanged();
    void textChanged();

private:
    QCoro::Task<void> load();
    void restart();
    void setStatus(Status status);

    QString m_url;
    Status m_status = Loading;
    QString m_text;
    std::chrono::milliseconds m_timeLimit = kTimeLimit;
    HttpRequestFunction m_signingRequest;
    FetchRules m_rules;
    LatestRequest m_loads{this};
    bool m_deferred = false;
};

} // namespace tvr
