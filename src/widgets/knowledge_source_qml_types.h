/*
 * Makes the knowledge source and category types usable from QML without QML macros in their own
 * headers, and offers their layout and text rules as a singleton. The singleton holds no state:
 * each method passes its arguments to a C++ rule, so QML and C++ get the same answers.
 */
#pragma once

#include "views_models/database/filter_category_pager_controller.h"
#include "views_models/database/filter_category_scroll.h"
#include "views_models/database/knowledge_source_tile_data.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <limits>

namespace tvr {

// A value type is handled by value in QML, and its QML name must start with a lower case letter.
// The struct only carries the registration; QML sees the type named in QML_FOREIGN.
struct KnowledgeSourceTileDataForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::KnowledgeSourceTileData)
    QML_VALUE_TYPE(knowledgeSourceTileData)
};

struct KnowledgeSourceChildrenDataForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::KnowledgeSourceChildrenData)
    QML_VALUE_TYPE(knowledgeSourceChildrenData)
};

// Registered under the same name as in C++, as an object type and not a value type.
struct FilterCategoryListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FilterCategoryListModel)
    QML_NAMED_ELEMENT(FilterCategoryListModel)
};

struct FilterCategoryPagerControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FilterCategoryPagerController)
    QML_NAMED_ELEMENT(FilterCategoryPagerController)
};

// The category controls' and knowledge tiles' rules for QML.
class KnowledgeSourceWidgetRules : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(KnowledgeSourceRules)
    QML_SINGLETON

public:
    explicit KnowledgeSourceWidgetRules(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // Everything the banner rules depend on comes in as an argument, so a QML binding that passes
    // properties is evaluated again when one of them changes.
    Q_INVOKABLE bool bannerEnabled(int selectedCount, bool importing) const
    {
        return DatabaseAiContextBannerText::enabled(selectedCount, importing);
    }
    Q_INVOKABLE QString bannerMessage(int selectedCount, bool importing) const
    {
        return DatabaseAiContextBannerText::message(selectedCount, importing);
    }
    Q_INVOKABLE QString bannerButtonLabel(bool importing) const
    {
        return DatabaseAiContextBannerText::buttonLabel(importing);
    }
    Q_INVOKABLE qreal childrenSelectorMinimumWidth() const { return KnowledgeSourceChildrenSelectorWidth::kMinimum; }
    Q_INVOKABLE qreal childrenSelectorMaximumWidth(qreal windowWidth) const
    {
        return KnowledgeSourceChildrenSelectorWidth::maximum(windowWidth);
    }
    // The strip offset that shows the tab whole, or NaN when it already is.
    Q_INVOKABLE qreal tabRevealOffset(qreal tabX, qreal tabWidth, qreal offset, qreal viewportWidth,
                                      qreal minOffset, qreal maxOffset) const
    {
        // An empty optional becomes NaN because 0 can be a real offset. NaN is unequal even to
        // itself, so QML must test the result with isNaN() before it scrolls.
        return FilterCategoryScroll::revealOffset(tabX, tabWidth, offset, viewportWidth, minOffset, maxOffset)
            .value_or(std::numeric_limits<qreal>::quiet_NaN());
    }
};

} // namespace tvr
