#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace tvr {

// A namespace of its own so the enum has a meta-object QML can read.
namespace DocumentDetailActions {
Q_NAMESPACE

// What a document page offers for its address: nothing, opening it in the
// app's web view, or downloading it.
enum class DocumentDetailActionType { None, OpenInBrowser, Download };
Q_ENUM_NS(DocumentDetailActionType)

} // namespace DocumentDetailActions

using DocumentDetailActions::DocumentDetailActionType;

// The file-type rules of documents: which types are downloaded (PDF and
// Office), which are shown in the app (HTML, text, Markdown).
class DocumentFileTypes
{
public:
    static bool isDownloadable(const QString &type);
    static bool isViewable(const QString &type);
    static bool isOffice(const QString &type);

    // The first recognised document extension in the address's path or any
    // of its query values ("pdf", "docx", "md" …), or empty.
    static QString documentExtension(const QString &address);
    // A MIME type or loose name ("application/pdf", "Word", ".MD") as one of
    // the types above; anything else cleaned but unchanged.
    static QString normalizeDocumentType(const QString &hint);
    // The last path segment or a query value ends in a dot and 1 to 12 letters or digits.
    static bool hasExplicitFileExtension(const QUrl &url);
};

// How a document address is loaded: the https form first, and the address as
// given once when that fails (only an upgraded http address has a fallback).
struct DocumentUrlLoadPlan
{
    QString primary;
    QString fallback; // empty: none
};

// The trimmed address, http upgraded to https; empty for anything but a web
// address (isWebAddress), which is never loaded.
QString normalizeDocumentUrl(const QString &address);
// `cleartextFallback` false (a signed address) never falls back to http. Both
// empty for an address that is not a web address.
DocumentUrlLoadPlan documentUrlLoadPlan(const QString &address, bool cleartextFallback = true);
// "markdown", "text" or empty (the address goes to the web view): from the
// type hint, else from a .md/.markdown/.txt/.text name in the path or a query value.
QString selectableTextDocumentKind(const QString &typeHint, const QString &address);

DocumentDetailActionType resolveDocumentDetailActionType(bool hasInlineContent, const QString &typeHint,
                                                         const QString &address);
// The address names a Word, Excel or PowerPoint file.
bool isMicrosoftOfficeDocumentUrl(const QString &address);

} // namespace tvr
