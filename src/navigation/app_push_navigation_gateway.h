#pragma once

#include "navigation/push_open_coordinator.h"

#include <QPointer>

namespace tvr {

class AppNavigation;
class HomeNavigationController;
class StockContext;

// The push-open coordinator's executor in the running application: turns a
// push action into home-screen requests and landing-page routes. It keeps no
// state; every action counts as carried out once its page is on the stack.
class AppPushNavigationGateway final : public PushActionExecutor
{
public:
    using LogSink = std::function<void(const QString &)>;

    AppPushNavigationGateway(AppNavigation &navigation, HomeNavigationController &homeNavigation,
                             StockContext *stockContext, LogSink log = {});

    QCoro::Task<bool> execute(PushAction action) override;

    // The feed category a push asks for: "target_tab" at the top level of the
    // business data, else in its "extras".
    static QString targetTab(const Json &businessData);

private:
    QCoro::Task<void> switchStockForPushTarget(PushStockReference stock);
    // Pushes a landing page without waiting for it to close.
    void pushPage(const QString &location);
    void log(const QString &line) const;

    AppNavigation &m_navigation;
    HomeNavigationController &m_homeNavigation;
    QPointer<StockContext> m_stockContext;
    LogSink m_log;
};

} // namespace tvr
