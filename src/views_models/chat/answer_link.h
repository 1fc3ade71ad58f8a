#pragma once

#include "common/http_utils.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tvr {

// Links tapped in an AI answer. Only web and mail addresses ever reach the
// system; anything else (javascript:, file:, a relative path, no scheme) is
// refused, since the answer text is not ours.
class AnswerLink
{
public:
    static inline const QString kInvalidMessage = QStringLiteral("引用链接无效");
    static inline const QString kOpenFailedMessage = QStringLiteral("无法打开引用链接");

    using UrlOpener = std::function<bool(const QUrl &)>;

    // The address a tapped target may be handed on as, or none.
    static std::optional<QUrl> target(const QString &href);

    // Opens a tapped target: storage addresses are signed first, then the
    // system opens it. Returns the error text to show, empty on success.
    // A failed signing is a failed open, never an exception.
    static QCoro::Task<QString> open(QString href, UrlOpener opener, HttpRequestFunction request = {});
};

} // namespace tvr
