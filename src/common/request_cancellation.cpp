/*
 * Latches a flag and signals it once.
 */
#include "common/request_cancellation.h"

namespace tvr {

void RequestCancellation::cancel()
{
    if (m_cancelled)
        return;
    // Set before emitting, so a slot calling cancel() again returns at once.
    m_cancelled = true;
    emit cancelled();
}

const char *RequestCancelledException::what() const noexcept
{
    return "请求已取消";
}

QString RequestCancelledException::message() const
{
    return QString::fromUtf8(what());
}

} // namespace tvr
