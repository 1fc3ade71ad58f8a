#include "widgets/theme_transition_runner.h"

#include <QCoroSignal>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tvr {

namespace {

constexpr std::chrono::milliseconds kCaptureTimeout{2000};
constexpr std::chrono::milliseconds kFrameTimeout{250};
// How long after its planned end a reveal is given up on.
constexpr std::chrono::milliseconds kRevealGrace{2000};

} // namespace

ThemeTransitionRunner::ThemeTransitionRunner(QObject *parent)
    : QObject(parent)
{
}

ThemeTransitionRunner::~ThemeTransitionRunner()
{
    m_destroying = true;
    if (m_controller)
        m_controller->detachTransitionRunner(this);
    // Lets a running reveal resume and end before the object goes.
    stopAnimation();
}

qreal ThemeTransitionRunner::maximumRadius(QPointF origin, QSizeF size)
{
    const auto distance = [&](qreal x, qreal y) { return std::hypot(origin.x() - x, origin.y() - y); };
    return std::max({0.0, distance(0, 0), distance(size.width(), 0), distance(0, size.height()),
                     distance(size.width(), size.height())});
}

void ThemeTransitionRunner::setController(ThemeModeController *controller)
{
    if (m_controller == controller)
        return;
    if (m_controller)
        m_controller->detachTransitionRunner(this);
    m_controller = controller;
    if (controller) {
        QPointer<ThemeTransitionRunner> self(this);
        controller->setTransitionRunner(this, [self](QPointF origin, std::function<void()> before,
                                                     std::function<void()> apply) -> QCoro::Task<void> {
            if (!self) {
                before();
                apply();
                co_return;
            }
            co_await self->run(origin, std::move(before), std::move(apply));
        });
    }
    emit controllerChanged();
}

void ThemeTransitionRunner::setTarget(QQuickItem *target)
{
    if (m_target == target)
        return;
    m_target = target;
    emit targetChanged();
}

void ThemeTransitionRunner::setDuration(int ms)
{
    if (m_duration == ms)
        return;
    m_duration = ms;
    emit durationChanged();
}

void ThemeTransitionRunner::stopAnimation()
{
    if (m_animation)
        m_animation->stop();
}

void ThemeTransitionRunner::disposeSnapshot()
{
    if (m_snapshot.isNull())
        return;
    m_snapshot = QImage();
    setRadius(0);
    emit snapshotChanged();
}

void ThemeTransitionRunner::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit radiusChanged();
}

QCoro::Task<void> ThemeTransitionRunner::run(QPointF origin, std::function<void()> beforeThemeChange,
                                             std::function<void()> applyTheme)
{
    const int token = ++m_token;
    QPointer<ThemeTransitionRunner> self(this);
    stopAnimation();
    disposeSnapshot();

    const auto changeAtOnce = [&] {
        beforeThemeChange();
        applyTheme();
    };
    const auto finish = [&] {
        if (self && self->isCurrent(token))
            self->disposeSnapshot();
    };

    QPointer<QQuickItem> target = m_target;
    QQuickWindow *window = target ? target->window() : nullptr;
    if (!target || !window || target->width() <= 0 || target->height() <= 0 || !m_animationsEnabled) {
        changeAtOnce();
        co_return;
    }

    // Captured at one image pixel per logical pixel: the old look, before the change.
    QSharedPointer<QQuickItemGrabResult> grab = target->grabToImage(target->size().toSize());
    if (!grab) {
        changeAtOnce();
        co_return;
    }
    QQuickItemGrabResult *grabbing = grab.data();
    const auto ready = co_await qCoro(grabbing, &QQuickItemGrabResult::ready, kCaptureTimeout);
    if (!self || !self->isCurrent(token) || !target)
        co_return;
    const QImage image = ready ? grab->image() : QImage();
    if (image.isNull()) {
        changeAtOnce();
        co_return;
    }

    m_origin = target->mapFromScene(origin);
    m_size = target->size();
    m_snapshot = image;
    setRadius(0);
    emit snapshotChanged();

    changeAtOnce();

    co_await qCoro(window, &QQuickWindow::frameSwapped, kFrameTimeout);
    if (!self || !self->isCurrent(token))
        co_return;

    // Owned by the runner and deleted by this run: an animation that deletes
    // itself could go before its stop signal is delivered, and the reveal
    // would never end.
    auto *animation = new QVariantAnimation(this);
    m_animation = animation;
    QPointer<QVariantAnimation> ownAnimation(animation);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(m_duration);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    const qreal maxRadius = maximumRadius(m_origin, m_size);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, maxRadius](const QVariant &value) { setRadius(maxRadius * value.toReal()); });

    // Lives in this frame, so the wait ends whatever happens to the animation
    // or the runner: when the animation stops (at its end or by a newer run),
    // when it is destroyed, or at the latest a grace period after its end.
    QTimer ended;
    ended.setSingleShot(true);
    const auto endNow = [&ended] { ended.start(0); };
    connect(animation, &QAbstractAnimation::stateChanged, &ended,
            [endNow](QAbstractAnimation::State state) {
                if (state == QAbstractAnimation::Stopped)
                    endNow();
            });
    connect(animation, &QObject::destroyed, &ended, endNow);
    ended.start(std::chrono::milliseconds(m_duration) + kRevealGrace);
    animation->start();
    co_await qCoro(&ended, &QTimer::timeout);

    if (ownAnimation) {
        ownAnimation->stop();
        if (self && self->m_animation == ownAnimation)
            self->m_animation = nullptr;
        ownAnimation->deleteLater();
    }
    if (self && self->isCurrent(token))
        emit self->revealFinished();
    finish();
}

} // namespace tvr
