#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

namespace tvr {

// A proportional line height for a read-only plain-text TextEdit, which has no line
// height of its own: applied to every block of its document, again whenever
// the text is replaced.
class TextLineHeight : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(qreal factor READ factor WRITE setFactor NOTIFY factorChanged)

public:
    explicit TextLineHeight(QObject *parent = nullptr);

    QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    qreal factor() const { return m_factor; }
    void setFactor(qreal factor);

signals:
    void documentChanged();
    void factorChanged();

private:
    void apply();

    QPointer<QQuickTextDocument> m_document;
    QPointer<QTextDocument> m_textDocument;
    QMetaObject::Connection m_contentsConnection;
    qreal m_factor = 1.0;
    bool m_applying = false;
};

} // namespace tvr
