#pragma once

#include <QString>

namespace tvr {

// Puts the text on the system clipboard as plain text.
void copyTextToClipboard(const QString &text);

// Ends the application with exit code 0: the preferences are written and the
// event loop is asked to finish, so main() returns.
void exitApplication();

} // namespace tvr
