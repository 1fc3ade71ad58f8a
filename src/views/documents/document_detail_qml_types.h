#pragma once

#include "domain/models/document_file_types.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tvr {

// The action values by name: DocumentDetailActionType.Download ...
namespace DocumentDetailActionsForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(tvr::DocumentDetailActions)
QML_NAMED_ELEMENT(DocumentDetailActionType)
} // namespace DocumentDetailActionsForeign

// The file-type rules the document pages read; the rules themselves live in
// the domain model.
class DocumentDetailRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit DocumentDetailRules(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    Q_INVOKABLE tvr::DocumentDetailActions::DocumentDetailActionType
    actionType(bool hasInlineContent, const QString &documentType, const QString &url) const
    {
        return resolveDocumentDetailActionType(hasInlineContent, documentType, url);
    }
};

} // namespace tvr
