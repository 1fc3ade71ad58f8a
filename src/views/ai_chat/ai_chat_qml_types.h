#pragma once

#include "views_models/ai_chat/streaming_answer_markdown_state.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The streamed answer's state, declared by StreamingAnswerMarkdown for its own life.
struct StreamingAnswerMarkdownStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::StreamingAnswerMarkdownState)
    QML_NAMED_ELEMENT(StreamingAnswerMarkdownState)
};

} // namespace tvr
