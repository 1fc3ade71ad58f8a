#pragma once

#include "app/app_services.h"
#include "common/json.h"
#include "common/latest_request.h"
#include "views_models/documents/view_report_view_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace tvr {

// The report preview page's state: it binds the report's company, loads the
// detail, then either hands an Office file to the save dialog and asks the
// page to close, or offers the report as a ViewReportViewModel once the
// page's route transition has finished. Starts when the page that declares it
// is complete (or when a test calls start()); late replies after its
// destruction or a newer load change nothing.
class ReportPreviewViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged REQUIRED)
    Q_PROPERTY(QString reportId READ reportId WRITE setReportId NOTIFY argumentsChanged)
    Q_PROPERTY(QString agentId READ agentId WRITE setAgentId NOTIFY argumentsChanged)
    Q_PROPERTY(QString stockCode READ stockCode WRITE setStockCode NOTIFY argumentsChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY argumentsChanged)
    // The route's ReportPreviewRoutePayload, or nothing.
    Q_PROPERTY(QVariant routePayload READ routePayload WRITE setRoutePayload NOTIFY argumentsChanged)
    // The route transition has finished; once true it stays true, so a page
    // pushed over this one does not take the report down.
    Q_PROPERTY(bool routeReady READ isRouteReady WRITE setRouteReady NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY stateChanged)
    // The text instead of the report: the error, else the default.
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(bool showsReport READ showsReport NOTIFY stateChanged)
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY stateChanged)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY stateChanged)
    // The loaded report; null until a detail with something to show arrived.
    Q_PROPERTY(tvr::ViewReportViewModel *report READ report NOTIFY stateChanged)

public:
    static inline const QString kOfficeMessage = QStringLiteral("Office 文件已转为下载");
    static inline const QString kNothingToShow = QStringLiteral("没有可展示的报告内容");
    static inline const QString kLoadFailed = QStringLiteral("报告加载失败，请稍后重试");
    static inline const QString kDefaultMessage = QStringLiteral("报告加载失败");

    struct Arguments
    {
        QString reportId;
        QString agentId;
        QString stockCode;
        QString title = QStringLiteral("查阅");
        Json extraParams = Json::object();
        std::function<void(const QString &title)> onAskAiWithTitle;
    };

    explicit ReportPreviewViewModel(QObject *parent = nullptr);
    ReportPreviewViewModel(AppServices *services, Arguments arguments, QObject *parent = nullptr);
    ~ReportPreviewViewModel() override;

    AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    QString reportId() const { return m_arguments.reportId; }
    void setReportId(const QString &id);
    QString agentId() const { return m_arguments.agentId; }
    void setAgentId(const QString &id);
    QString stockCode() const { return m_arguments.stockCode; }
    void setStockCode(const QString &code);
    QString title() const { return m_arguments.title; }
    void setTitle(const QString &title);
    QVariant routePayload() const { return m_routePayload; }
    void setRoutePayload(const QVariant &payload);

    bool isRouteReady() const { return m_routeReady; }
    void setRouteReady(bool ready);
    bool isLoading() const { return m_loading; }
    QString message() const { return m_error.value_or(kDefaultMessage); }
    std::optional<QString> error() const { return m_error; }
    bool showsReport() const;
    bool showsSpinner() const;
    bool canRetry() const { return !m_loading && !m_officeDownloading; }
    ViewReportViewModel *report() const { return m_report; }

    void classBegin() override {}
    void componentComplete() override { start(); }

    // The first load; runs once.
    void start();
    // The load sequence (also the retry); never throws.
    QCoro::Task<void> load();
    Q_INVOKABLE void retry();

    // The name the company is bound under: from the extra parameters, else the code.
    QString reportStockName() const;

signals:
    void servicesChanged();
    void argumentsChanged();
    void stateChanged();
    // The Office file went to the save dialog: the page closes.
    void closeRequested();

private:
    QCoro::Task<void> syncStockContext();
    void replaceReport(ViewReportViewModel *report);

    QPointer<AppServices> m_services;
    Arguments m_arguments;
    QVariant m_routePayload;
    bool m_started = false;
    bool m_routeReady = false;
    bool m_loading = true;
    bool m_officeDownloading = false;
    std::optional<QString> m_error;
    ViewReportViewModel *m_report = nullptr;
    LatestRequest m_loads{this};
};

} // namespace tvr
