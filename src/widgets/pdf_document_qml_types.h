#pragma once

#include "views_models/documents/pdf_document_loader.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The transfer of a PDF or of a file for the desktop, declared by
// PdfDocumentView or ExternalDocumentView for its own life.
struct PdfDocumentLoaderForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::PdfDocumentLoader)
    QML_NAMED_ELEMENT(PdfDocumentLoader)
};

} // namespace tvr
