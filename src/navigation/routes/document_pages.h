#pragma once

#include "navigation/app_navigation.h"

#include <QString>

namespace tvr {

// The titled page of one document in the web view, for AppNavigation::pushPage:
// its HTML when that is not blank, else its address. It has no location of its own.
AppPage documentWebViewPage(const QString &title, const QString &url, const QString &html = {});

} // namespace tvr
