/*
 * Holds the chosen theme mode next to the platform's own light or dark state, and signals when
 * either changes the result. A user's choice passes through setThemeMode(), which may let a
 * registered runner animate the switch, and is then written to the preferences that load() reads
 * at start. Platform changes arrive through an event filter on the application.
 */
#include "design/theme_mode_controller.h"

#include "common/preferences.h"
#include "common/task_launcher.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace tvr {

// The match is exact, so a missing value, "system" and "Dark" all yield System.
ThemeModeController::Mode ThemeModeController::themeModeFromStorage(const std::optional<QString> &stored)
{
    if (stored == QStringLiteral("light"))
        return Light;
    if (stored == QStringLiteral("dark"))
        return Dark;
    return System;
}

QString ThemeModeController::themeModeToStorage(Mode mode)
{
    switch (mode) {
    case Light: return QStringLiteral("light");
    case Dark: return QStringLiteral("dark");
    case System: break;
    }
    return QStringLiteral("system");
}

bool ThemeModeController::platformPrefersDark()
{
    if (!qGuiApp)
        return false;
    // Qt 6.4 has no colour-scheme hint; a dark window colour is the platform's answer.
    const QPalette palette = QGuiApplication::palette();
    // Window lightness 0.1 with text at 0.9 counts as dark; equal values count as light.
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

std::unique_ptr<ThemeModeController> ThemeModeController::load()
{
    return std::make_unique<ThemeModeController>(
        themeModeFromStorage(Preferences::instance().string(kPreferenceKey)));
}

ThemeModeController::ThemeModeController(Mode mode, QObject *parent)
    : QObject(parent)
    , m_mode(mode)
    , m_systemDark(platformPrefersDark())
{
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
}

ThemeModeController::~ThemeModeController() = default;

bool ThemeModeController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange)
        setSystemDark(platformPrefersDark());
    // The event is passed on, not consumed, so the application still handles its palette change.
    return QObject::eventFilter(watched, event);
}

void ThemeModeController::setSystemDark(bool dark)
{
    if (m_systemDark == dark)
        return;
    // isDark() has to be read before the member changes, or there would be nothing to compare. In
    // System mode the signal goes out on each platform change.
    const bool wasDark = isDark();
    m_systemDark = dark;
    if (wasDark != isDark() || m_mode == System)
        emit darkChanged();
}

void ThemeModeController::applyMode(Mode mode)
{
    const bool wasDark = isDark();
    m_mode = mode;
    emit themeModeChanged();
    if (wasDark != isDark())
        emit darkChanged();
}

// Selecting the current mode does nothing: no callback, no signal, no write. Otherwise the
// callback runs before the mode changes, and the mode is stored once the transition is over.
QCoro::Task<void> ThemeModeController::setThemeMode(Mode mode, std::function<void()> beforeThemeChange,
                                                    std::optional<QPointF> origin)
{
    if (mode == m_mode)
        co_return;

    // Each call applies its own mode exactly once, however often the runner calls back.
    struct Once
    {
        bool prepared = false;
        bool applied = false;
    };
    auto once = std::make_shared<Once>();
    // The runner may keep the callbacks longer than this object lives; apply() then does nothing.
    QPointer<ThemeModeController> self(this);
    auto prepare = [once, beforeThemeChange] {
        if (once->prepared)
            return;
        once->prepared = true;
        if (beforeThemeChange)
            beforeThemeChange();
    };
    auto apply = [once, self, mode] {
        if (once->applied)
            return;
        once->applied = true;
        if (self)
            self->applyMode(mode);
    };

    // Without a runner or a starting point there is nothing to animate, so the switch is
    // immediate.
    if (!m_runner || !origin) {
        prepare();
        apply();
    } else {
        // Copied because the runner can be replaced or detached while the transition is suspended.
        TransitionRunner runner = m_runner;
        co_await runner(*origin, prepare, apply);
        // A runner that gave up early must still leave the mode changed.
        prepare();
        apply();
    }
    Preferences::instance().setString(kPreferenceKey, themeModeToStorage(mode));
    Preferences::instance().sync();
}

void ThemeModeController::selectThemeMode(Mode mode, const QVariant &origin, const QJSValue &beforeThemeChange)
{
    std::optional<QPointF> point;
    // An undefined, null or non-point origin leaves the point empty, which selects the immediate
    // switch.
    if (origin.isValid() && !origin.isNull() && origin.canConvert<QPointF>())
        point = origin.toPointF();
    std::function<void()> before;
    if (beforeThemeChange.isCallable()) {
        before = [callback = beforeThemeChange]() mutable { callback.call(); };
    }
    launchTask(setThemeMode(mode, std::move(before), point), QStringLiteral("theme mode"));
}

void ThemeModeController::setTransitionRunner(const QObject *owner, TransitionRunner runner)
{
    m_runner = std::move(runner);
    m_runnerOwner = owner;
}

void ThemeModeController::detachTransitionRunner(const QObject *owner)
{
    // Only the current owner can detach. If B has registered after A, a late detach from A leaves
    // B's runner in place.
    if (m_runnerOwner == owner) {
        m_runner = {};
        m_runnerOwner = nullptr;
    }
}

} // namespace tvr
