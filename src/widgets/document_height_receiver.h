#pragma once

#include "domain/models/document_html.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tvr {

// The host side of "DocumentHeight": the one object a document page can
// call, and it can only report a height.
class DocumentHeightReceiver : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    Q_INVOKABLE void report(const QVariant &height)
    {
        if (const auto pixels = reportedDocumentHeight(height))
            emit heightReported(*pixels);
    }

signals:
    void heightReported(int height);
};

} // namespace tvr
