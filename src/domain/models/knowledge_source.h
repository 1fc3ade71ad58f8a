#pragma once

#include "common/json.h"

#include <QString>

#include <memory>

namespace tvr {

// The knowledge database's value types, as far as the home screen stages them
// for the AI. The database feature fills in the rest of their fields.

// A source category, possibly with a chosen child category.
struct KnowledgeSourceType
{
    QString label;
    Json value; // as the server sent it; null when absent
    std::shared_ptr<const KnowledgeSourceType> selectedChild;

    // The value, or "value,childValue" when a child with a non-blank value is chosen.
    Json requestValue() const
    {
        if (selectedChild) {
            const QString child = jsonText(selectedChild->value).trimmed();
            if (!child.isEmpty())
                return Json(toStdString(jsonText(value) + u',' + jsonText(selectedChild->value)));
        }
        return value;
    }
    QString requestKey() const { return jsonText(requestValue()); }
};

struct KnowledgeSource
{
    QString id;
    QString title;
};

// A source ticked under the category it was shown in.
struct SelectedKnowledgeSource
{
    KnowledgeSource source;
    KnowledgeSourceType type;
};

// The AI reply suggestion of an interaction-platform question.
struct HdyReplySuggestion
{
    QString modelType;
    QString content;
    QString prompt;
    QString companyCode;

    // Shown and sent as the user's question.
    QString displayText() const
    {
        const QString shown = prompt.trimmed();
        return shown.isEmpty() ? content.trimmed() : shown;
    }
};

} // namespace tvr
