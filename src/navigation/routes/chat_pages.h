#pragma once

#include "domain/models/chat_generated_attachment.h"
#include "navigation/app_navigation.h"

namespace tvr {

// The preview page of an answer's generated attachment, for
// AppNavigation::pushPage: its title, preview kind, absolute address and the
// notice shown instead of content. It
// has no location of its own.
AppPage chatGeneratedAttachmentPreviewPage(const ChatGeneratedAttachment &attachment);

} // namespace tvr
