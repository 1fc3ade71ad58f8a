/*
 * Makes three state and model types known to QML through small foreign structs that hold no data
 * themselves, so the registration stays out of the types' own declarations.
 */
#pragma once

#include "views_models/documents/plain_text_chunk_list_model.h"
#include "views_models/documents/platform_url_document_state.h"
#include "views_models/documents/selectable_remote_document_state.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The document views' states, each declared by its view for its own life.
struct PlatformUrlDocumentStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::PlatformUrlDocumentState)
    QML_NAMED_ELEMENT(PlatformUrlDocumentState)
};

struct SelectableRemoteDocumentStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::SelectableRemoteDocumentState)
    QML_NAMED_ELEMENT(SelectableRemoteDocumentState)
};

// QML may name this type but not create it: an attempt fails with the message given here.
struct PlainTextChunkListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::PlainTextChunkListModel)
    QML_NAMED_ELEMENT(PlainTextChunkListModel)
    QML_UNCREATABLE("Owned by SelectableRemoteDocumentState")
};

} // namespace tvr
