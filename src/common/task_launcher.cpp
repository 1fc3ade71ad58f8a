#include "common/task_launcher.h"

#include "common/app_toast.h"
#include "common/user_safe_error_message.h"

#include <QDebug>

namespace tvr::detail {

void reportEscapedException(const std::exception_ptr &error, const QString &context, const QString &fallback)
{
    const QString message = userSafeErrorMessage(error, fallback);
    // The user-safe text only: a raw exception text may carry addresses or parameters.
    qWarning().noquote() << "[task]" << context << "failed:" << message;
    AppToast::error(message);
}

} // namespace tvr::detail
