#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tvr {

// Lies over a view that grows with its content (a web view) and hands the
// wheel to the nearest enclosing Flickable, which would otherwise never see
// it: the view below takes every wheel event. Clicks and hovering pass through.
class WheelForwarder : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit WheelForwarder(QQuickItem *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace tvr
