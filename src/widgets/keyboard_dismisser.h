#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tvr {

// Takes the focus from the focused text field when a press lands outside it
// anywhere over `area`, so the on-screen keyboard closes. Presses inside the
// field, or on another field (which takes the focus itself), are left alone.
class KeyboardDismisser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *area READ area WRITE setArea NOTIFY areaChanged)

public:
    explicit KeyboardDismisser(QObject *parent = nullptr);

    QQuickItem *area() const { return m_area; }
    void setArea(QQuickItem *area);

    static bool isTextField(const QQuickItem *item);

signals:
    void areaChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow(QQuickWindow *window);
    void pressedAt(QPointF scenePos);

    QPointer<QQuickItem> m_area;
    QPointer<QQuickWindow> m_window;
};

} // namespace tvr
