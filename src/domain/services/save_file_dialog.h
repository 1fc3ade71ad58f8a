#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tvr {

// The native save-file dialog: where the user wants a download written.
// Tests answer it; the application shows QtQuick.Dialogs' FileDialog.
class SaveFileDialog
{
public:
    virtual ~SaveFileDialog() = default;

    // The chosen path, or nothing when the user cancelled. `extension` (no
    // dot) limits the dialog to that file type; empty allows any.
    virtual QCoro::Task<std::optional<QString>> chooseSavePath(QString title, QString suggestedName,
                                                               QString extension) = 0;
};

} // namespace tvr
