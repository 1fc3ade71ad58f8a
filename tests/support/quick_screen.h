#pragma once

#include "support/quick_items.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QTest>
#include <QUrl>
#include <QVariantMap>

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

    // Makes the QML file `url` with `properties` on a fresh window of `size`,
    // not shown yet, so that a test can set the page up before its first frame.
    // False, the component's errors printed, when no item was made.
    bool create(QSize size, const QUrl &url, const QVariantMap &properties = {})
    {
        QQmlComponent component(open(size), url);
        root.reset(component.isReady() ? component.createWithInitialProperties(properties) : nullptr);
        if (!item()) {
            qWarning().noquote() << component.errorString();
            return false;
        }
        return true;
    }

    // Shows what was made, sized to the window, and waits until the window is exposed.
    bool showCreated(bool activate = false)
    {
        QQuickItem *shown = item();
        if (!shown)
            return false;
        shown->setParentItem(window->contentItem());
        shown->setSize(window->size());
        window->show();
        if (activate)
            window->requestActivate();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // How a page test opens the page under test: made and shown at once.
    bool showPage(QSize size, const QUrl &url, const QVariantMap &properties = {}, bool activate = false)
    {
        return create(size, url, properties) && showCreated(activate);
    }

    // Shows `created`, made from `component` on the engine `open` returned.
    // False, the component's errors printed, when nothing or no item was made.
    bool show(QObject *created, const QQmlComponent &component, bool activate = false)
    {
        root.reset(created);
        if (!item()) {
            qWarning().noquote() << component.errorString();
            return false;
        }
        return showCreated(activate);
    }

    QQuickItem *item() const { return qobject_cast<QQuickItem *>(root.get()); }

    // The shown item's descendant with that object name, or null.
    QQuickItem *find(const QString &name) const { return findItem(item(), name); }

    // A left click at the item's centre, as a user's tap.
    void click(QQuickItem *target) const
    {
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
    }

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
