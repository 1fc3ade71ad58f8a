/*
 * Reads one row of the workbench's output list into an item, using the lenient readers so that a
 * missing or oddly typed field gets a default instead of rejecting the row. The other functions
 * work on a finished item: copyWith derives the state after generation, and workbenchSelectionKey
 * derives the text that identifies it for ticking.
 */
#include "domain/models/workbench_output_item.h"

#include "common/json_readers.h"
#include "domain/models/workbench_json_readers.h"

namespace tvr {

WorkbenchOutputItem WorkbenchOutputItem::copyWith(const std::optional<QString> &newTitle) const
{
    WorkbenchOutputItem copy = *this;
    // Only an absent title keeps the old one; an empty title that is given replaces it.
    if (newTitle)
        copy.title = *newTitle;
    copy.isGenerating = false;
    return copy;
}

WorkbenchOutputItem WorkbenchOutputItem::fromMap(const Json &row)
{
    using workbench::asBool;
    using workbench::asExpectedTimeText;
    using workbench::asInt;
    using workbench::asMap;
    using workbench::asString;
    using workbench::asTags;
    using json::firstPresent;
    using json::valueAt;
    WorkbenchOutputItem item;
    item.id = asString(valueAt(row, "id"));
    item.title = asString(valueAt(row, "name"));
    if (item.title.isEmpty()) {
        const Json info = asMap(valueAt(row, "ytdd_info"));
        const Json &own = valueAt(row, "show_title");
        // The row's own "show_title" yields to the one in "ytdd_info" only when it is null. An
        // empty text there is kept, and displayTitle then shows the untitled label.
        item.title = asString(own.is_null() ? valueAt(info, "show_title") : own);
    }
    item.createdAt = asString(valueAt(row, "created_at"));
    item.description = asString(valueAt(row, "description"));
    item.tags = asTags(firstPresent(row, {"tags", "tag", "labels", "keywords"}));
    item.statusText = asString(firstPresent(row, {"status_text", "statusText"}));
    item.logo = asString(valueAt(row, "logo"));
    item.iconName = asString(firstPresent(row, {"iconName", "icon_name"}));
    item.reportType = asInt(valueAt(row, "report_type"));
    item.agentId = asInt(valueAt(row, "agent_id"));
    item.isGenerating = asBool(valueAt(row, "is_generating"));
    // The same value is kept as a number and as text, since a text such as "10 min" gives 0 as a
    // number but remains readable as text.
    const Json &expected = valueAt(row, "expected_time");
    item.expectedTime = asInt(expected);
    item.expectedTimeText = asExpectedTimeText(expected);
    item.ytddHtmlId = asString(valueAt(row, "ytdd_html_id"));
    if (const Json &btns = valueAt(row, "btns"); btns.is_array()) {
        for (const Json &key : btns)
            item.btns.append(asString(key));
    }
    item.stockCode = asString(valueAt(row, "stock_code"));
    item.pubStatus = asInt(valueAt(row, "pub_status"));
    return item;
}

QString workbenchSelectionKey(const WorkbenchOutputItem &output)
{
    const QString id = output.id.trimmed();
    if (!id.isEmpty())
        return id;
    // A title made only of blanks counts as missing here, so an output of agent 7 without id or
    // title gets "7:" followed by the untitled label.
    const QString title = output.title.trimmed();
    return QString::number(output.agentId) + QLatin1Char(':') + (title.isEmpty() ? WorkbenchOutputItem::kUntitled : title);
}

} // namespace tvr
