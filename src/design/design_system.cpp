#include "design/design_system.h"

#include "design/tvr_screen_util.h"
#include "design/tvr_typography.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TvrStylePlugin)

namespace tvr {

void installDesignSystem()
{
    QQuickStyle::setStyle(QStringLiteral("TvrStyle"));
    TvrTypography::ensureFontsLoaded();
    // Text that names no style still gets the design family and its fallbacks.
    QGuiApplication::setFont(TvrTypography::font(TvrScreenUtil::instance().fontValue(10)));
}

} // namespace tvr
