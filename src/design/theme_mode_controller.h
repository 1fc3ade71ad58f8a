#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVariant>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tvr {

// Light, dark or following the system; stored under "app_theme_mode". A view
// host may register a transition runner that plays the change as an animation.
class ThemeModeController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Mode themeMode READ themeMode NOTIFY themeModeChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)

public:
    enum Mode { System, Light, Dark };
    Q_ENUM(Mode)

    // Runs the visual change: calls beforeThemeChange, then applyTheme (either
    // possibly more than once), and completes when the transition is over.
    using TransitionRunner = std::function<QCoro::Task<void>(
        QPointF origin, std::function<void()> beforeThemeChange, std::function<void()> applyTheme)>;

    static inline const QString kPreferenceKey = QStringLiteral("app_theme_mode");

    static Mode themeModeFromStorage(const std::optional<QString> &stored);
    static QString themeModeToStorage(Mode mode);
    // Whether the platform's own colours are dark.
    static bool platformPrefersDark();

    // Reads the stored mode; the start-up sequence calls it before the first frame.
    static std::unique_ptr<ThemeModeController> load();

    explicit ThemeModeController(Mode mode = System, QObject *parent = nullptr);
    ~ThemeModeController() override;

    Mode themeMode() const { return m_mode; }
    bool isDark() const { return m_mode == Dark || (m_mode == System && m_systemDark); }
    void setSystemDark(bool dark);

    // Applies the mode exactly once (through the runner when there is one and
    // an origin is given), then stores it. Choosing the current mode does nothing.
    QCoro::Task<void> setThemeMode(Mode mode, std::function<void()> beforeThemeChange = {},
                                   std::optional<QPointF> origin = std::nullopt);
    // The same for QML: `origin` is a point in window coordinates or undefined.
    Q_INVOKABLE void selectThemeMode(tvr::ThemeModeController::Mode mode, const QVariant &origin = {},
                                     const QJSValue &beforeThemeChange = {});

    void setTransitionRunner(const QObject *owner, TransitionRunner runner);
    // Clears the runner only when `owner` registered the current one.
    void detachTransitionRunner(const QObject *owner);
    bool hasTransitionRunner() const { return bool(m_runner); }

signals:
    void themeModeChanged();
    void darkChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyMode(Mode mode);

    Mode m_mode = System;
    bool m_systemDark = false;
    TransitionRunner m_runner;
    QPointer<const QObject> m_runnerOwner;
};

} // namespace tvr
