/*
 * Takes documents over from QML and deletes each one after a grace period.
 */
#include "pdf_document_keeper.h"

#include <QQmlEngine>
#include <QTimer>

namespace tvr {

PdfDocumentKeeper *PdfDocumentKeeper::create(QQmlEngine *, QJSEngine *)
{
    static PdfDocumentKeeper *const keeper = new PdfDocumentKeeper;
    QQmlEngine::setObjectOwnership(keeper, QQmlEngine::CppOwnership);
    return keeper;
}

void PdfDocumentKeeper::keep(QObject *document)
{
    // A document already kept is left alone, so its running timer still decides when it is
    // deleted.
    if (!document || document->parent() == this)
        return;
    QQmlEngine::setObjectOwnership(document, QQmlEngine::CppOwnership);
    document->setParent(this);
    QTimer::singleShot(kGraceMs, document, &QObject::deleteLater);
}

int PdfDocumentKeeper::keptCount() const
{
    return int(children().size());
}

} // namespace tvr
