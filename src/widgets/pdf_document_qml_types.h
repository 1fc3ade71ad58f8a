#pragma once

#include "views_models/documents/pdf_document_loader.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The PDF viewer's transfer, declared by PdfDocumentView for its own life.
struct PdfDocumentLoaderForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::PdfDocumentLoader)
    QML_NAMED_ELEMENT(PdfDocumentLoader)
};

} // namespace tvr
