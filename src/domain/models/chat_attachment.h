#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// A file the user uploaded with a question.
struct ChatAttachment
{
    QString fileId;
    QString title;
    QString type; // lower-case file type or extension
    qint64 size = 0; // bytes
    QString url;

    static ChatAttachment fromJson(const Json &map);
    Json toJson() const;

    bool operator==(const ChatAttachment &) const = default;
};

} // namespace tvr
