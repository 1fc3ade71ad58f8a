#pragma once

#include "domain/models/push_target_content.h"

#include <QString>

namespace tvr {

// The four texts of one interaction-platform question, read leniently from
// the row: the servers name them in several spellings.
struct PushHdyFields
{
    QString questioner;
    QString question;
    QString answer;
    QString questionTime;

    static inline const QString kDefaultQuestioner = QStringLiteral("投资者");

    // The first non-blank spelling of each field; the question falls back to
    // the title, the answer to the summary, both without the prefixes that
    // normalisation may have put there.
    static PushHdyFields from(const PushTargetContent &content);

    bool operator==(const PushHdyFields &) const = default;
};

} // namespace tvr
