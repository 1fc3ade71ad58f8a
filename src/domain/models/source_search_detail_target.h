#pragma once

#include "domain/models/knowledge_source.h"

#include <QObject>
#include <QString>

namespace tvr {

// How a source search result that no knowledge category governs is shown.
namespace SourceSearchDetailKinds {
Q_NAMESPACE

enum Kind { Content, Web, Pdf, Html, Word, Markdown };
Q_ENUM_NS(Kind)

} // namespace SourceSearchDetailKinds
using SourceSearchDetailKind = SourceSearchDetailKinds::Kind;

// The body of a search result's detail page: its kind and the address to load
// (empty for Content; the online viewer's address for a Word file at a public
// web address, the file's own address for one on the object-storage hosts).
struct SourceSearchDetailTarget
{
    SourceSearchDetailKind kind = SourceSearchDetailKind::Content;
    QString url;

    // The address is made absolute against the platform's web host first; a
    // web result always opens as a web page.
    static SourceSearchDetailTarget resolve(bool web, const KnowledgeSource &result);
    // "content", "web", "pdf", "html", "word" or "markdown".
    static QString kindName(SourceSearchDetailKind kind);
    // The lower-case document extension from the address, else from the file type.
    static QString documentExtension(const KnowledgeSource &result, const QString &address);
    static QString extensionFromUrl(const QString &address);
    // The online viewer page for a Word document at a public address.
    static QString officeViewerUrl(const QString &documentAddress);

    bool operator==(const SourceSearchDetailTarget &) const = default;
};

} // namespace tvr
