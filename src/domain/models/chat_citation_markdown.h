#pragma once

#include "domain/models/chat_citation.h"

#include <QList>
#include <QString>

namespace tvr {

// The server's citation markers ("[citation:2]", any letter case) as numbered
// Markdown links to the cited sources. A marker whose number names no
// citation, or whose citation has no address, stays as written.
QString renderChatCitationMarkdown(const QString &markdown, const QList<ChatCitation> &citations);

} // namespace tvr
