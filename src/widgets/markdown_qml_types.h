#pragma once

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

} // namespace tvr
