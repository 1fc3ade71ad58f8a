/*
 * Connects the QML singletons to the process-wide objects behind them. A brightness change travels
 * from ThemeModeController through DesignState::changed to the palette and typography faces, and a
 * metrics change from TvrScreenUtil to typography, spacing and adaptive layout. The faces hold no
 * values of their own; their signals only make bindings read again.
 */
#include "design/tvr_design_qml.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace tvr {

DesignState &DesignState::instance()
{
    static DesignState state;
    return state;
}

void DesignState::setController(ThemeModeController *controller)
{
    if (m_controller == controller)
        return;
    // Drop the old link first, or a replaced controller would still trigger repaints.
    // Disconnecting an empty handle is harmless.
    disconnect(m_connection);
    m_controller = controller;
    if (controller)
        m_connection = connect(controller, &ThemeModeController::darkChanged, this, &DesignState::changed);
    emit changed();
}

void DesignState::setDark(bool dark)
{
    // An explicit brightness replaces the controller (previews and tests).
    if (m_controller) {
        disconnect(m_connection);
        m_controller = nullptr;
    }
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit changed();
}

TvrPaletteQml::TvrPaletteQml(QObject *parent)
    : QObject(parent)
{
    connect(&DesignState::instance(), &DesignState::changed, this, &TvrPaletteQml::changed);
}

TvrScreenUtil *TvrScreenUtilForeign::create(QQmlEngine *, QJSEngine *)
{
    TvrScreenUtil *util = &TvrScreenUtil::instance();
    // The engine would otherwise take ownership of what create() returns and delete a
    // function-local static at teardown.
    QJSEngine::setObjectOwnership(util, QJSEngine::CppOwnership);
    return util;
}

TvrTypographyQml::TvrTypographyQml(QObject *parent)
    : QObject(parent)
{
    TvrTypography::ensureFontsLoaded();
    connect(&DesignState::instance(), &DesignState::changed, this, &TvrTypographyQml::changed);
    // Styles depend on colours and on metrics, so either source must refresh them.
    connect(&TvrScreenUtil::instance(), &TvrScreenUtil::metricsChanged, this, &TvrTypographyQml::changed);
}

TvrTextStyle TvrTypographyQml::styleOf(TvrTypography::Style style) const
{
    const TvrScreenUtil &util = TvrScreenUtil::instance();
    return TvrTypography::style(style, util.screenWidth(), DesignState::instance().palette(), util.isInitialized(),
                                util.textScale());
}

TvrSpacingQml::TvrSpacingQml(QObject *parent)
    : QObject(parent)
{
    connect(&TvrScreenUtil::instance(), &TvrScreenUtil::metricsChanged, this, &TvrSpacingQml::changed);
}

TvrAdaptiveQml::TvrAdaptiveQml(QObject *parent)
    : QObject(parent)
{
    connect(&TvrScreenUtil::instance(), &TvrScreenUtil::metricsChanged, this, &TvrAdaptiveQml::changed);
}

ToastController *ToastControllerForeign::create(QQmlEngine *, QJSEngine *)
{
    ToastController *toasts = &ToastController::instance();
    // A process-wide object again, so the engine must not delete it.
    QJSEngine::setObjectOwnership(toasts, QJSEngine::CppOwnership);
    return toasts;
}

} // namespace tvr
