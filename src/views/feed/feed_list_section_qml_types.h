#pragma once

#include "views_models/feed/feed_list_row_model.h"
#include "views_models/feed/feed_list_section_state.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// Created by the home screen with the feed repository and the bound company.
struct FeedListSectionStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FeedListSectionState)
    QML_NAMED_ELEMENT(FeedListSectionState)
    QML_UNCREATABLE("Created by its owner with the feed repository and the bound company")
};

struct FeedListRowModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FeedListRowModel)
    QML_NAMED_ELEMENT(FeedListRowModel)
    QML_UNCREATABLE("Owned by FeedListSectionState")
};

} // namespace tvr
