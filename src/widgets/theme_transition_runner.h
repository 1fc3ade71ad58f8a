#pragma once

#include "design/theme_mode_controller.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QVariantAnimation;

namespace tvr {

// Plays a theme change as a circular reveal over `target`: captures the old
// look, lets the controller apply the new theme below it, then grows a hole
// from the origin until the new theme covers the window. Registered as the
// controller's transition runner while it is set.
class ThemeTransitionRunner : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvr::ThemeModeController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(bool animationsEnabled MEMBER m_animationsEnabled NOTIFY animationsEnabledChanged)
    Q_PROPERTY(bool revealing READ isRevealing NOTIFY snapshotChanged)
    Q_PROPERTY(QImage snapshot READ snapshot NOTIFY snapshotChanged)
    Q_PROPERTY(QPointF origin READ origin NOTIFY snapshotChanged)
    Q_PROPERTY(qreal radius READ radius NOTIFY radiusChanged)

public:
    explicit ThemeTransitionRunner(QObject *parent = nullptr);
    ~ThemeTransitionRunner() override;

    // The distance from the origin to the farthest corner of the area.
    static qreal maximumRadius(QPointF origin, QSizeF size);
    Q_INVOKABLE qreal maximumRadiusFor(QPointF origin, QSizeF size) const { return maximumRadius(origin, size); }

    ThemeModeController *controller() const { return m_controller; }
    void setController(ThemeModeController *controller);
    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);
    int duration() const { return m_duration; }
    void setDuration(int ms);
    bool isRevealing() const { return !m_snapshot.isNull(); }
    QImage snapshot() const { return m_snapshot; }
    QPointF origin() const { return m_origin; }
    qreal radius() const { return m_radius; }

    QCoro::Task<void> run(QPointF origin, std::function<void()> beforeThemeChange, std::function<void()> applyTheme);

signals:
    void controllerChanged();
    void targetChanged();
    void durationChanged();
    void animationsEnabledChanged();
    void snapshotChanged();
    void radiusChanged();
    // A reveal ran to its end (tests and the benchmark wait for it).
    void revealFinished();

private:
    bool isCurrent(int token) const { return !m_destroying && m_token == token; }
    void stopAnimation();
    void disposeSnapshot();
    void setRadius(qreal radius);

    QPointer<ThemeModeController> m_controller;
    QPointer<QQuickItem> m_target;
    QPointer<QVariantAnimation> m_animation;
    int m_duration = 1000;
    bool m_animationsEnabled = true;
    bool m_destroying = false;
    int m_token = 0;
    QImage m_snapshot;
    QPointF m_origin;
    QSizeF m_size;
    qreal m_radius = 0;
};

} // namespace tvr
