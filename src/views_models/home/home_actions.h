#pragma once

#include "views_models/home/top_bar_action_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

namespace tvr {

class AppNavigation;
class HomeTabNavigator;
class StockContext;

// What the home screen's buttons do: open the profile, the company search,
// the stock detail (in the main pane on a desktop-wide window), comparable
// companies, subscriptions and the conversation pages, and the top bar's
// buttons of the current tab.
class HomeActions : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tvr::TopBarActionListModel *topBarActions READ topBarActions CONSTANT)
    Q_PROPERTY(qreal layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutWidthChanged)
    Q_PROPERTY(QString mainPaneStockCode READ mainPaneStockCode NOTIFY mainPaneStockCodeChanged)

public:
    static constexpr qreal kDesktopWidth = 1024;

    explicit HomeActions(HomeTabNavigator *navigator, QObject *parent = nullptr);

    TopBarActionListModel *topBarActions() const { return m_topBarActions; }
    qreal layoutWidth() const { return m_layoutWidth; }
    void setLayoutWidth(qreal width);
    QString mainPaneStockCode() const { return m_mainPaneStockCode.value_or(QString()); }

    void start(AppNavigation *navigation, StockContext *stockContext);
    void stop();

    Q_INVOKABLE void openProfile();
    Q_INVOKABLE void openStockSearch();
    Q_INVOKABLE void openStockDetail();
    Q_INVOKABLE void closeMainPaneStockDetail();
    Q_INVOKABLE void openComparableCompanies();
    Q_INVOKABLE void openSubscriptionSettings();
    Q_INVOKABLE void openNewConversation();
    // The desktop AI pane's new conversation: the tab stays.
    Q_INVOKABLE void startNewConversationInSupportingRail();
    Q_INVOKABLE void openConversationHistory();
    Q_INVOKABLE void openSourceSearch();
    // The bound company was switched elsewhere (the desktop switcher): say so and show the feed.
    Q_INVOKABLE void handleStockSwitched();
    Q_INVOKABLE void triggerTopBarAction(const QString &action);

signals:
    void layoutWidthChanged();
    void mainPaneStockCodeChanged();
    // Operations carried out by the home screen's AI staging or by later features.
    void sourceSearchRequested();
    void newConversationRequested();
    void conversationHistoryRequested();
    // The pushed stock page closed with a reply suggestion (HdyReplySuggestion).
    void replySuggestionReturned(const QVariant &suggestion);

private:
    bool isActive() const { return m_running && m_navigation; }
    QString boundStockCode() const;
    QCoro::Task<void> runOpenProfile();
    QCoro::Task<void> runOpenStockSearch();
    QCoro::Task<void> runOpenStockDetail(QString code);

    HomeTabNavigator *m_navigator;
    TopBarActionListModel *m_topBarActions;
    AppNavigation *m_navigation = nullptr;
    QPointer<StockContext> m_stockContext;
    bool m_running = false;
    qreal m_layoutWidth = 0;
    std::optional<QString> m_mainPaneStockCode;
};

} // namespace tvr
