#pragma once

#include "common/toast_controller.h"

#include <QStringList>

namespace tvr::test {

// A toast as tests compare it: "kind:message".
inline QString toastText(ToastController::Kind kind, const QString &message)
{
    return QStringLiteral("%1:%2").arg(int(kind)).arg(message);
}

// The toasts on screen, oldest first, as "kind:message".
inline QStringList shownToasts()
{
    QStringList shown;
    const auto &controller = ToastController::instance();
    for (int row = controller.rowCount() - 1; row >= 0; --row) {
        const QModelIndex index = controller.index(row);
        shown << toastText(ToastController::Kind(controller.data(index, ToastController::KindRole).toInt()),
                           controller.data(index, ToastController::MessageRole).toString());
    }
    return shown;
}

} // namespace tvr::test
