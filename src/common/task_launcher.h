#pragma once

#include "common/request_cancellation.h"

#include <QCoroTask>
#include <QString>

#include <exception>

namespace tvr {

namespace detail {
// One log line and an error toast with the user-safe text of the failure.
void reportEscapedException(const std::exception_ptr &error, const QString &context, const QString &fallback);
} // namespace detail

// Runs a task that nobody awaits (a slot or a QML call starting work). An
// exception that escapes it is reported — log line and error toast — instead
// of being lost inside the dropped task; a cancellation stays silent.
// `context` names the operation in the log; `fallback` is the toast text for
// a failure without a user-safe message.
template <typename T>
void launchTask(QCoro::Task<T> &&task, QString context, QString fallback = QStringLiteral("操作失败，请稍后重试"))
{
    [](QCoro::Task<T> running, QString name, QString text) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (const RequestCancelledException &) {
        } catch (...) {
            detail::reportEscapedException(std::current_exception(), name, text);
        }
    }(std::move(task), std::move(context), std::move(fallback));
}

} // namespace tvr
