#pragma once

#include "views_models/chat/chat_question_text_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The question text model, owned by the conversation screen.
struct ChatQuestionTextModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ChatQuestionTextModel)
    QML_NAMED_ELEMENT(ChatQuestionTextModel)
};

} // namespace tvr
