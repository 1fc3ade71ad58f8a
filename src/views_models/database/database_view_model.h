#pragma once

#include "common/insertion_ordered_map.h"
#include "domain/models/knowledge_source.h"

#include <QCoroTask>
#include <QString>

namespace tvr {

// What the home screen needs of the knowledge database's view model: the
// sources ticked on its page, which count towards the reference limit before
// they are handed to the AI, and the resets that follow the home screen.
class DatabaseViewModel
{
public:
    using Selection = InsertionOrderedMap<SelectedKnowledgeSource>;

    virtual ~DatabaseViewModel() = default;

    // The category's request key, "::" and the source id.
    static QString selectionKey(const KnowledgeSource &source, const KnowledgeSourceType &type)
    {
        return type.requestKey() + QStringLiteral("::") + source.id;
    }

    virtual Selection selectedSourcesByKey() const = 0;
    virtual void removeSelected(const QString &key) = 0;
    virtual void clearSelection() = 0;
    virtual QCoro::Task<void> updateAssistantAgentId(QString agentId) = 0;
};

} // namespace tvr
