#pragma once

#include <QQuickWebEngineProfile>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tvr {

class InlineHtmlSchemeHandler;

// The documents' web profile: a web engine profile that also serves inline
// HTML texts (publishHtml) from memory.
class WebDocumentProfile : public QQuickWebEngineProfile
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit WebDocumentProfile(QObject *parent = nullptr);

    // The address under which the text (UTF-8) is shown, until released.
    Q_INVOKABLE QUrl publishHtml(const QByteArray &html);
    Q_INVOKABLE void releaseHtml(const QUrl &address);
    Q_INVOKABLE int publishedHtmlCount() const;

private:
    InlineHtmlSchemeHandler *m_inlineHtml;
};

} // namespace tvr
