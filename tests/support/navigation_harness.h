#pragma once

#include "navigation/app_page_factory.h"
#include "navigation/app_session_controller.h"
#include "navigation/native_app_navigation.h"

#include <QtQml/qqml.h>

namespace tvr::test {

// The session flag, route table and navigation service that a QML page reaches
// through the "TvrTerminal.App" singletons, without the rest of the application.
class NavigationHarness
{
public:
    explicit NavigationHarness(bool loggedIn)
        : session(loggedIn)
        , factory(AppPageFactory::SetAuthenticated{}, &session, nullptr)
        , navigation(&factory, &session)
    {
    }

    void registerForQml()
    {
        qmlRegisterSingletonInstance("TvrTerminal.App", 1, 0, "AppNavigation", &navigation);
        qmlRegisterSingletonInstance("TvrTerminal.App", 1, 0, "AppPageFactory", &factory);
    }

    AppSessionController session;
    AppPageFactory factory;
    NativeAppNavigation navigation;
};

} // namespace tvr::test
