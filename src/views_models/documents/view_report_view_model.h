#pragma once

#include "domain/models/report_detail.h"
#include "navigation/app_navigation.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace tvr {

class ReportRepository;
class SaveFileDialog;

// The report reader: which body a report shows, what its document page
// offers, and the open, download and ask-AI actions. Built for one loaded
// detail by whoever shows it (the report preview page, the direct open).
class ViewReportViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(BodyKind bodyKind READ bodyKind CONSTANT)
    Q_PROPERTY(QString url READ url CONSTANT)
    Q_PROPERTY(QString html READ html CONSTANT)
    Q_PROPERTY(QString markdown READ markdown CONSTANT)
    Q_PROPERTY(QString typeHint READ typeHint CONSTANT)
    Q_PROPERTY(QString documentType READ documentType CONSTANT)
    Q_PROPERTY(bool hasInlineContent READ hasInlineContent CONSTANT)
    Q_PROPERTY(QString fallbackFileName READ fallbackFileName CONSTANT)
    Q_PROPERTY(QString askAiLabel READ askAiLabel CONSTANT)
    Q_PROPERTY(bool downloading READ isDownloading NOTIFY downloadingChanged)

public:
    enum BodyKind {
        UrlBody,         // the document at the detail's address
        HtmlBody,        // the inline HTML
        MarkdownBody,    // the Markdown text
        EmptyBody,       // an HTML or Markdown report with a blank text
        UnsupportedBody, // a text type that cannot be shown
    };
    Q_ENUM(BodyKind)

    using AskAi = std::function<void()>;
    using AskAiWithTitle = std::function<void(const QString &title)>;

    struct Setup
    {
        ReportDetail detail;
        QString title; // when the report has none
        std::shared_ptr<ReportRepository> repository;
        SaveFileDialog *saveDialog = nullptr;
        AppNavigation *navigator = nullptr; // pushes the in-app document page
        AskAi onAskAi;
        AskAiWithTitle onAskAiWithTitle; // preferred over onAskAi
    };

    explicit ViewReportViewModel(Setup setup, QObject *parent = nullptr);
    ~ViewReportViewModel() override;

    const ReportDetail &detail() const { return m_setup.detail; }
    QString title() const { return m_title; }
    BodyKind bodyKind() const { return m_bodyKind; }
    QString url() const { return m_setup.detail.url; }
    QString html() const { return m_setup.detail.html; }
    QString markdown() const { return m_setup.detail.content; }
    // The hint of the address body: "markdown" for a Markdown report.
    QString typeHint() const;
    // What the document page chooses its action from.
    QString documentType() const;
    bool hasInlineContent() const;
    QString fallbackFileName() const;
    QString askAiLabel() const;
    bool isDownloading() const { return m_downloading; }

    // The document in the app's web-view page; a warning toast when there is
    // neither HTML nor an address. Completes when that page closed.
    QCoro::Task<void> open();
    // Saves the report's file; `downloading` holds while it runs.
    QCoro::Task<void> runDownload();

    Q_INVOKABLE void openInApp();
    Q_INVOKABLE void download();
    Q_INVOKABLE void askAi();

signals:
    void downloadingChanged();

private:
    void setDownloading(bool downloading);

    Setup m_setup;
    QString m_title;
    BodyKind m_bodyKind;
    bool m_downloading = false;
};

// The ViewReport page of a report, for the root navigator; the page owns it.
AppPage viewReportPage(ViewReportViewModel *report);
// Pushes the ViewReport page of `setup` and completes when it closed. The
// page keeps its view model until it is destroyed (after its exit
// transition); a page that never appeared leaves it to be deleted here.
QCoro::Task<void> pushViewReport(AppNavigation &navigator, ViewReportViewModel::Setup setup);

} // namespace tvr
