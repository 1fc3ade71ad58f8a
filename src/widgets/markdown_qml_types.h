#pragma once

#include "views_models/documents/markdown_code_chunk_list_model.h"
#include "views_models/documents/markdown_table_row_list_model.h"
#include "views_models/documents/markdown_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The Markdown view's state, declared by MarkdownView for its own life.
struct MarkdownViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::MarkdownViewModel)
    QML_NAMED_ELEMENT(MarkdownViewModel)
};

struct MarkdownBlockListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::MarkdownBlockListModel)
    QML_NAMED_ELEMENT(MarkdownBlockListModel)
    QML_UNCREATABLE("Owned by MarkdownViewModel")
};

// A code block's chunks of lines, declared by the block for its own life.
struct MarkdownCodeChunkListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::MarkdownCodeChunkListModel)
    QML_NAMED_ELEMENT(MarkdownCodeChunkListModel)
};

// A table block's rows, declared by the block for its own life.
struct MarkdownTableRowListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::MarkdownTableRowListModel)
    QML_NAMED_ELEMENT(MarkdownTableRowListModel)
};

} // namespace tvr
