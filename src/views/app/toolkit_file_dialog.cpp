#include "views/app/toolkit_file_dialog.h"

#include <QQuickWindow>

namespace tvr {

bool ToolkitFileDialog::suggestName(QQuickWindow *window, const QString &name)
{
    if (!window || name.isEmpty())
        return false;
    // The dialog is a popup the toolkit parents to the window; one shows at a time.
    const auto children = window->findChildren<QObject *>(Qt::FindDirectChildrenOnly);
    for (QObject *child : children) {
        if (child->inherits("QQuickFileDialogImpl") && child->property("visible").toBool())
            return child->setProperty("fileName", name);
    }
    return false;
}

} // namespace tvr
