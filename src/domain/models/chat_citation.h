/*
 * Declares the title and address of a cited source, both readable as gadget properties.
 */
#pragma once

#include "common/json.h"

#include <QObject>
#include <QString>

namespace tvr {

// A source the answer cites.
struct ChatCitation
{
    // The macro ends in a private section, so the fields need the public: below.
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString url MEMBER url)

public:
    QString title;
    QString url;

    static ChatCitation fromJson(const Json &map);
    Json toJson() const;

    bool operator==(const ChatCitation &) const = default;
};

} // namespace tvr
