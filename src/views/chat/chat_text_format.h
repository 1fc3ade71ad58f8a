#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tvr {

// How the chat screens write an answer and an attachment: the answer without
// its thinking blocks, an attachment's icon, type label and size.
class ChatTextFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The answer without its thinking blocks (an open one hides the rest).
    Q_INVOKABLE static QString visibleAnswer(const QString &text);
    // A Material glyph by file extension or type key (lower-cased, untrimmed).
    Q_INVOKABLE static QString attachmentIconGlyph(const QString &typeOrExtension);
    // The key trimmed and upper-cased; "FILE" when empty.
    Q_INVOKABLE static QString attachmentTypeLabel(const QString &key);
    // 512B, 1.5KB, 150KB, 2.0MB; no decimals from 100 or in bytes; at most GB.
    Q_INVOKABLE static QString formatFileSize(qint64 bytes);
};

} // namespace tvr
