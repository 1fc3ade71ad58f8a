#pragma once

#include "app/app_services.h"
#include "views_models/home/desktop_sidebar_rules.h"
#include "views_models/market/stock_search_view_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QQmlParserStatus>
#include <QString>

namespace tvr {

// The state of the desktop sidebar: the company switcher (its search view
// model, made once on first attach, and whether the popover is open), the
// two board flags (not persisted: they live as long as the sidebar) and the
// company card's values. The sidebar view makes one and drops it when the
// sidebar collapses; it attaches when the view completes it.
class DesktopSidebarState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged REQUIRED)
    Q_PROPERTY(tvr::StockSearchViewModel *stockSearch READ stockSearch NOTIFY stockSearchChanged)
    Q_PROPERTY(bool stockSwitcherOpen READ stockSwitcherOpen NOTIFY stockSwitcherOpenChanged)
    Q_PROPERTY(bool marketBoardExpanded READ marketBoardExpanded WRITE setMarketBoardExpanded NOTIFY boardsChanged)
    Q_PROPERTY(bool wireBoardExpanded READ wireBoardExpanded WRITE setWireBoardExpanded NOTIFY boardsChanged)
    Q_PROPERTY(tvr::DesktopCompanyCard companyCard READ companyCard NOTIFY companyCardChanged)
    Q_PROPERTY(QString boundStockCode READ boundStockCode NOTIFY companyCardChanged)
    // The company card shows unless the current agent is the research assistant.
    Q_PROPERTY(bool showCompanySummary READ showCompanySummary NOTIFY companyCardChanged)

public:
    static inline const QString kSwitchFailed = QStringLiteral("切换股票失败，请重试");
    static inline const QString kNotBound = QStringLiteral("当前账号未绑定公司");

    explicit DesktopSidebarState(QObject *parent = nullptr);
    ~DesktopSidebarState() override;

    AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    // Whose profile and agent the company card follows (the services' profile).
    void setSessionProfile(SessionProfile *profile);
    StockSearchViewModel *stockSearch() const { return m_stockSearch; }
    bool stockSwitcherOpen() const { return m_stockSwitcherOpen; }
    bool marketBoardExpanded() const { return m_marketBoardExpanded; }
    void setMarketBoardExpanded(bool expanded);
    bool wireBoardExpanded() const { return m_wireBoardExpanded; }
    void setWireBoardExpanded(bool expanded);
    DesktopCompanyCard companyCard() const { return m_companyCard; }
    QString boundStockCode() const;
    bool showCompanySummary() const { return m_showCompanySummary; }

    // The sidebar is on screen: makes the search view model (600 ms) once and loads its history.
    void attach();

    void classBegin() override {}
    void componentComplete() override { attach(); }
    Q_INVOKABLE void toggleMarketBoard() { setMarketBoardExpanded(!m_marketBoardExpanded); }
    Q_INVOKABLE void toggleWireBoard() { setWireBoardExpanded(!m_wireBoardExpanded); }
    // Nothing for a listed-company user (type 2).
    Q_INVOKABLE void toggleStockSwitcher();
    Q_INVOKABLE void closeStockSwitcher();
    // The market board's "选择公司": opens the switcher (never closes it), asks
    // for the stock search page (stockSearchRequested) when no company card
    // is shown, or only toasts for a user who may not switch.
    Q_INVOKABLE void selectCompany();
    // The switcher panel's top-left corner in its layer.
    Q_INVOKABLE QPointF stockSwitcherPosition(qreal anchorX, qreal anchorY, qreal anchorWidth, qreal anchorHeight,
                                              qreal layerWidth, qreal layerHeight, qreal gap) const;
    // The switcher's choice: on success the company is re-read, the popover
    // closes and stockSwitched() follows; a failure toasts and leaves it open;
    // a choice refused because a switch is running does nothing.
    Q_INVOKABLE void selectStock(const QString &stockCode, const QString &stockName);
    QCoro::Task<void> runSelectStock(QString stockCode, QString stockName);

signals:
    void servicesChanged();
    void stockSearchChanged();
    void stockSwitcherOpenChanged();
    void boardsChanged();
    void companyCardChanged();
    // Opened: the view gives the search field focus after this frame.
    void stockSwitcherOpened();
    void stockSwitched();
    void stockSearchRequested();

private:
    bool canSwitchCompany() const;
    void refreshCompanyCard();
    Json sessionUserProfile() const;

    QPointer<AppServices> m_services;
    QPointer<StockContext> m_stockContext;
    QPointer<SessionProfile> m_sessionProfile;
    StockSearchViewModel *m_stockSearch = nullptr;
    bool m_stockSwitcherOpen = false;
    bool m_marketBoardExpanded = false;
    bool m_wireBoardExpanded = false;
    DesktopCompanyCard m_companyCard;
    bool m_showCompanySummary = true;
};

} // namespace tvr
