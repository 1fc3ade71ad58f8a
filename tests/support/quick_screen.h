#pragma once

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QTest>

#include <memory>

namespace tvr::test {

// A window showing one QML object that fills it, made on an engine of its own
// that imports the application's module: how screen tests put a page on screen.
class QuickScreen
{
public:
    // A fresh window of `size` and engine, whatever was shown before gone; the
    // caller makes its component on the engine returned.
    QQmlEngine *open(QSize size)
    {
        close();
        window = std::make_unique<QQuickWindow>();
        window->resize(size);
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        return engine.get();
    }

    // Shows `created`, made from `component`, sized to the window, and waits
    // until the window is exposed. False, the component's errors printed, when
    // nothing or no item was made.
    bool show(QObject *created, const QQmlComponent &component, bool activate = false)
    {
        root.reset(created);
        QQuickItem *shown = item();
        if (!shown) {
            qWarning().noquote() << component.errorString();
            return false;
        }
        shown->setParentItem(window->contentItem());
        shown->setSize(window->size());
        window->show();
        if (activate)
            window->requestActivate();
        return QTest::qWaitForWindowExposed(window.get());
    }

    QQuickItem *item() const { return qobject_cast<QQuickItem *>(root.get()); }

    // The object first, then the engine that made it, then its window.
    void close()
    {
        root.reset();
        engine.reset();
        window.reset();
    }

    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QObject> root;
};

} // namespace tvr::test
