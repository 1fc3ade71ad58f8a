#pragma once

#include "domain/models/push_hdy_fields.h"
#include "domain/models/push_target_content.h"
#include "views_models/push/push_target_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace tvr {

class AppServices;
class NativeAppNavigation;

// Where a tapped landing row leads: a location and, for a document, its payload.
struct PushRowTarget
{
    QString location;
    QVariant extra;
};

// The state of one push landing page: its loader (a list or one detail), the
// loaded rows or content, whether a load runs and the last failure. The page
// owns it; it loads once when the page is complete, and again on retry or
// pull-to-refresh.
class PushTargetViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_MOC_INCLUDE("app/app_services.h")
    Q_MOC_INCLUDE("navigation/native_app_navigation.h")
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY configChanged)
    Q_PROPERTY(tvr::NativeAppNavigation *navigation READ navigation WRITE setNavigation NOTIFY configChanged)
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY configChanged)
    // The stock code of a list page, the id of a detail page.
    Q_PROPERTY(QString argument READ argument WRITE setArgument NOTIFY configChanged)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY configChanged)
    Q_PROPERTY(QString stockName READ stockName WRITE setStockName NOTIFY configChanged)
    Q_PROPERTY(QString title READ title NOTIFY configChanged)

    Q_PROPERTY(tvr::PushTargetListModel *items READ itemModel CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // Loading, Failed, Empty or Content, in that precedence.
    Q_PROPERTY(BodyState bodyState READ bodyState NOTIFY changed)
    // Which view shows the loaded detail (NoDetail before one is loaded).
    Q_PROPERTY(DetailView detailView READ detailView NOTIFY changed)
    Q_PROPERTY(QString contentTitle READ contentTitle NOTIFY changed)
    Q_PROPERTY(QString contentSummary READ contentSummary NOTIFY changed)
    Q_PROPERTY(QString contentBody READ contentBody NOTIFY changed)
    Q_PROPERTY(QString contentHtml READ contentHtml NOTIFY changed)
    Q_PROPERTY(QString contentUrl READ contentUrl NOTIFY changed)
    Q_PROPERTY(QString questioner READ questioner NOTIFY changed)
    Q_PROPERTY(QString question READ question NOTIFY changed)
    Q_PROPERTY(QString answer READ answer NOTIFY changed)
    Q_PROPERTY(QString questionTime READ questionTime NOTIFY changed)

public:
    enum Kind { ReportList, ReportDetail, SentimentMonitor, SentimentDetail, HdyList, HdyDetail };
    Q_ENUM(Kind)
    enum BodyState { Loading, Failed, Empty, Content };
    Q_ENUM(BodyState)
    enum DetailView { NoDetail, HtmlDetail, UrlDetail, CardDetail };
    Q_ENUM(DetailView)

    using ListLoader = std::function<QCoro::Task<QList<PushTargetContent>>()>;
    using DetailLoader = std::function<QCoro::Task<PushTargetContent>()>;

    static inline const QString kDefaultSentimentTitle = QStringLiteral("舆情监控");

    // A view model configured from QML (page, argument, services).
    explicit PushTargetViewModel(QObject *parent = nullptr);
    ~PushTargetViewModel() override;

    // The two ways tests (and C++ owners) make one with a loader of their own.
    static PushTargetViewModel *list(ListLoader loader, QObject *parent = nullptr);
    static PushTargetViewModel *detail(DetailLoader loader, QObject *parent = nullptr);

    AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    NativeAppNavigation *navigation() const;
    void setNavigation(NativeAppNavigation *navigation);
    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    QString argument() const { return m_argument; }
    void setArgument(const QString &argument);
    QString tab() const { return m_tab; }
    void setTab(const QString &tab);
    QString stockName() const { return m_stockName; }
    void setStockName(const QString &name);

    // The app bar's title of the page.
    QString title() const;
    static QString titleFor(Kind kind, const QString &tab, const QString &stockName);

    PushTargetListModel *itemModel() const { return m_items; }
    const QList<PushTargetContent> &items() const { return m_items->items(); }
    const std::optional<PushTargetContent> &content() const { return m_content; }
    bool isLoading() const { return m_isLoading; }
    QString errorText() const { return m_errorText; }
    BodyState bodyState() const;
    DetailView detailView() const;
    QString contentTitle() const { return m_content ? m_content->title : QString(); }
    QString contentSummary() const { return m_content ? m_content->summary : QString(); }
    QString contentBody() const { return m_content ? m_content->body : QString(); }
    QString contentHtml() const { return m_content ? m_content->html : QString(); }
    QString contentUrl() const { return m_content ? m_content->url : QString(); }
    QString questioner() const { return m_hdy.questioner; }
    QString question() const { return m_hdy.question; }
    QString answer() const { return m_hdy.answer; }
    QString questionTime() const { return m_hdy.questionTime; }

    // A load while one runs does nothing. A failure keeps what was loaded and
    // sets the error text.
    QCoro::Task<void> load();
    Q_INVOKABLE void requestLoad();

    // Where a tap on a row of a list page leads; nothing when the row has no
    // usable id (or this is not a list page).
    static std::optional<PushRowTarget> rowTarget(Kind kind, const PushTargetContent &row, const QString &pageTitle);
    // Pushes the row's target, when it has one.
    Q_INVOKABLE void openRow(int row);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void configChanged();
    void changed();

private:
    bool isListPage() const;
    void configureLoaders();

    AppServices *m_services = nullptr;
    QPointer<NativeAppNavigation> m_navigation;
    Kind m_kind = ReportList;
    QString m_argument;
    QString m_tab;
    QString m_stockName;

    ListLoader m_listLoader;
    DetailLoader m_detailLoader;
    PushTargetListModel *m_items = nullptr;
    std::optional<PushTargetContent> m_content;
    PushHdyFields m_hdy;
    bool m_isLoading = false;
    QString m_errorText;
};

} // namespace tvr
