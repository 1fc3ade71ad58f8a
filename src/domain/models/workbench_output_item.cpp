#include "domain/models/workbench_output_item.h"

namespace tvr {

QString workbenchSelectionKey(const WorkbenchOutputItem &output)
{
    const QString id = output.id.trimmed();
    if (!id.isEmpty())
        return id;
    const QString title = output.title.trimmed();
    return output.agentId + QLatin1Char(':') + (title.isEmpty() ? WorkbenchOutputItem::kUntitled : title);
}

} // namespace tvr
