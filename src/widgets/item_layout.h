#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace tvr {

// Lays an item's tree out now rather than in the frame's polish pass.
// Positioners, columns and the like place their children and take their
// size in polish: a list that places or follows a row before that reads the
// row's old height, and whatever polish then moves asks for one more frame.
class ItemLayoutQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ItemLayout)
    QML_SINGLETON

public:
    explicit ItemLayoutQml(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // Lays out `item` and everything in it, innermost first, so each layout
    // sees its children's final sizes. Returns whether the item's height
    // changed.
    Q_INVOKABLE bool layOutNow(QQuickItem *item) const;
};

} // namespace tvr
