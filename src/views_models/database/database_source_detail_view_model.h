#pragma once

#include "app/app_services.h"
#include "common/http_utils.h"
#include "common/latest_request.h"
#include "domain/models/knowledge_source.h"
#include "navigation/app_route_payloads.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

namespace tvr {

class AppNavigation;
class SaveFileDialog;

// The first detail a list item gives its detail page.
KnowledgeSourceDetail initialDatabaseSourceDetail(const KnowledgeSource &source, const KnowledgeSourceType &type);

// The state of one knowledge source's detail page: the detail shown (the
// opener's, replaced by a loaded one), which body shows it, the load and its
// failure, and the app bar's open-link and download actions. Made by its
// page, it starts loading when the page completes it.
class DatabaseSourceDetailViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QVariant payload READ payload WRITE setPayload NOTIFY changed)
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    // The page's push transition has ended (or there was none).
    Q_PROPERTY(bool routeReady READ routeReady WRITE setRouteReady NOTIFY changed)
    Q_PROPERTY(int body READ body NOTIFY changed)
    Q_PROPERTY(bool isHdy READ isHdy NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString content READ content NOTIFY changed)
    Q_PROPERTY(QString answer READ answer NOTIFY changed)
    Q_PROPERTY(QString hdyQuestion READ hdyQuestion NOTIFY changed)
    Q_PROPERTY(QString html READ html NOTIFY changed)
    Q_PROPERTY(QString originalUrl READ originalUrl NOTIFY changed)
    Q_PROPERTY(QString detailActionUrl READ detailActionUrl NOTIFY changed)
    Q_PROPERTY(QString fileType READ fileType NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool showBottomAction READ showBottomAction NOTIFY changed)
    Q_PROPERTY(QString bottomActionLabel READ bottomActionLabel NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)

public:
    enum Body { Spinner, Text, Hdy, Url, Html };
    Q_ENUM(Body)

    static inline const QString kLoadFailed = QStringLiteral("详情加载失败，请稍后重试");
    static inline const QString kNoLink = QStringLiteral("当前资料没有可打开的链接");
    static inline const QString kNoFile = QStringLiteral("当前资料没有可下载文件");

    struct Dependencies
    {
        AppNavigation *navigation = nullptr;
        SaveFileDialog *saveDialog = nullptr;
        // Signs an object-storage address; the platform's own by default.
        std::function<QCoro::Task<QString>(QString)> resolveUrl;
    };

    explicit DatabaseSourceDetailViewModel(QObject *parent = nullptr);
    ~DatabaseSourceDetailViewModel() override;

    void setDependencies(Dependencies dependencies);
    AppServices *services() const { return m_services; }
    void setServices(AppServices *services);

    QVariant payload() const { return QVariant::fromValue(m_payload); }
    void setPayload(const QVariant &payload);
    // A new source or category, or a loader where there was none, starts over.
    void setRoutePayload(DatabaseSourceDetailRoutePayload payload);

    bool routeReady() const { return m_routeReady; }
    void setRouteReady(bool ready);

    // Which body the page shows now.
    int body() const;
    static Body chooseBody(bool routeReady, bool isHdy, bool loading, bool hasError, const QString &originalUrl,
                           const QString &html);

    bool isHdy() const { return m_payload.type.isHdy(); }
    QString title() const;
    QString content() const;
    QString answer() const;
    QString hdyQuestion() const;
    QString html() const { return m_detail.html.trimmed(); }
    QString originalUrl() const;
    QString detailActionUrl() const;
    QString fileType() const { return m_payload.source.fileType; }
    bool loading() const { return hasLoader() && !m_hasLoadedDetail && !m_error; }
    bool hasError() const { return m_error.has_value(); }
    QString errorMessage() const { return m_error.value_or(QString()); }
    std::optional<HdyReplySuggestion> replySuggestion() const;
    bool showBottomAction() const;
    QString bottomActionLabel() const;
    bool downloading() const { return m_downloading; }
    const KnowledgeSourceDetail &detail() const { return m_detail; }

    // The name a download is saved under: the address's last path segment cut
    // to its base name, else the title without reserved characters, else "资料".
    static QString downloadFileName(const QUrl &url, const QString &title);

    // Starts the detail load (once the page's first frame is out).
    void start();

    void classBegin() override {}
    void componentComplete() override { start(); }
    Q_INVOKABLE void retry();
    Q_INVOKABLE void openLink();
    Q_INVOKABLE void download();
    // "AI回复建议" or "问AI"; asks the page to close first.
    Q_INVOKABLE void triggerBottomAction();

    QCoro::Task<void> openInNewBrowserTab();
    QCoro::Task<void> downloadSource();

signals:
    void changed();
    void servicesChanged();
    void downloadingChanged();
    void closeRequested();

private:
    bool hasLoader() const { return static_cast<bool>(m_payload.detailLoader); }
    void reset();
    void beginDetailLoad();
    QCoro::Task<void> loadDetail();

    DatabaseSourceDetailRoutePayload m_payload;
    KnowledgeSourceDetail m_detail;
    bool m_hasPayload = false;
    bool m_hasLoadedDetail = true;
    std::optional<QString> m_error;
    bool m_loadRunning = false;
    bool m_loadScheduled = false;
    // The detail load of the source shown; another source or a retry makes it stale.
    LatestRequest m_loads{this};
    bool m_routeReady = false;
    bool m_downloading = false;
    Dependencies m_dependencies;
    QPointer<AppServices> m_services;
};

} // namespace tvr
