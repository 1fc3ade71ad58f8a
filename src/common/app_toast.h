#pragma once

#include "common/toast_controller.h"

namespace tvr {

using AppToastType = ToastController::Kind;

// The one way to show a short message: success, info, warning and error toasts
// stay 2, 3, 4 and 5 s at the top centre of the window. Returns the toast id.
class AppToast
{
public:
    static QString success(const QString &message) { return ToastController::instance().success(message); }
    static QString info(const QString &message) { return ToastController::instance().info(message); }
    static QString warning(const QString &message) { return ToastController::instance().warning(message); }
    static QString error(const QString &message) { return ToastController::instance().error(message); }
    static QString show(AppToastType type, const QString &message)
    {
        return ToastController::instance().show(type, message);
    }
};

} // namespace tvr
