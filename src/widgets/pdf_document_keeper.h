#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tvr {

// Keeps a closed PDF document alive for a moment. Qt 6.4's page images read
// their pages on a thread of their own through the document; a document
// deleted while a page is being read crashes that thread. A viewer hands its
// document here as it goes, and the document is deleted once reads in flight
// have long ended.
class PdfDocumentKeeper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // One for the process, outliving every engine: the reads it waits for
    // belong to no engine's lifetime, and at exit its documents are left to
    // the end of the process rather than deleted under a reading thread.
    static PdfDocumentKeeper *create(QQmlEngine *, QJSEngine *);

    // Takes the document over from its viewer, which is going away.
    Q_INVOKABLE void keep(QObject *document);
    int keptCount() const;

    static constexpr int kGraceMs = 5000;

private:
    PdfDocumentKeeper() = default;
};

} // namespace tvr
