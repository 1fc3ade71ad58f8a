#pragma once

#include "common/app_exception.h"

#include <QCoroTask>
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace tvr {

// Why a web text could not be fetched: the time limit, a status outside
// 200..299 (`status`), or anything else (a network failure, malformed bytes).
// Callers word it for their screen.
class WebTextException : public AppException
{
public:
    WebTextException(int status, bool timedOut)
        : AppException(QString()), m_status(status), m_timedOut(timedOut)
    {
    }

    int status() const { return m_status; } // 0 unless the reply had a non-2xx status
    bool timedOut() const { return m_timedOut; }

private:
    int m_status = 0;
    bool m_timedOut = false;
};

// Strict UTF-8 (a BOM skipped); nullopt on malformed or cut-off bytes.
std::optional<QString> decodeStrictUtf8(const QByteArray &bytes);

// A plain GET of a web address the caller has checked, with no headers of our
// own, on the shared client; the limit covers the whole reply. A 2xx body is
// read as strict UTF-8, decoded on a worker when it is large. A body longer
// than `maxBytes` (when not negative) is cut off and fails.
QCoro::Task<QString> fetchWebText(QUrl url, std::chrono::milliseconds limit, qint64 maxBytes = -1);

} // namespace tvr
