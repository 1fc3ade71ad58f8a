#pragma once

#include "common/json.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tvr {

// The knowledge database's value types, as far as the home screen stages them
// for the AI. The database feature fills in the rest of their fields.

// A source category, possibly with a chosen child category.
struct KnowledgeSourceType
{
    QString label;
    Json value; // as the server sent it; null when absent
    QList<KnowledgeSourceType> children;
    std::shared_ptr<const KnowledgeSourceType> selectedChild;

    QString key() const { return jsonText(value); }
    // The same category with `child` chosen.
    KnowledgeSourceType withSelectedChild(const KnowledgeSourceType &child) const
    {
        KnowledgeSourceType copy = *this;
        copy.selectedChild = std::make_shared<const KnowledgeSourceType>(child);
        return copy;
    }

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

// One source as a list shows it; texts are "" when the server sent none.
struct KnowledgeSource
{
    QString id;
    QString title;
    QString showTime;
    QString description;
    QString questionTime;
    QString questionUser;
    QString question;
    QString answer; // plain text
    QString stockName;
    bool hasChart = false;
    QString stockCode;
    QString url;
    Json rawTime;
    QString sourceName;
    QString fileType;
    std::optional<HdyReplySuggestion> replySuggestion;
};

// A source ticked under the category it was shown in.
struct SelectedKnowledgeSource
{
    KnowledgeSource source;
    KnowledgeSourceType type;
};


} // namespace tvr
