/*
 * Applies one line height factor to all blocks of a text document. A new document, a new factor or
 * a change of the contents each lead to apply(), which formats the whole document again.
 */
#include "text_line_height.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace tvr {

TextLineHeight::TextLineHeight(QObject *parent)
    : QObject(parent)
{
}

void TextLineHeight::setDocument(QQuickTextDocument *document)
{
    if (m_document == document)
        return;
    // Otherwise a document that was replaced but still lives would keep triggering apply() on the
    // new one.
    QObject::disconnect(m_contentsConnection);
    m_document = document;
    m_textDocument = document ? document->textDocument() : nullptr;
    if (m_textDocument) {
        // Read-only text: the format changes need no undo history.
        m_textDocument->setUndoRedoEnabled(false);
        m_contentsConnection = connect(m_textDocument, &QTextDocument::contentsChanged, this, &TextLineHeight::apply);
    }
    emit documentChanged();
    apply();
}

void TextLineHeight::setFactor(qreal factor)
{
    if (qFuzzyCompare(m_factor, factor))
        return;
    m_factor = factor;
    emit factorChanged();
    apply();
}

void TextLineHeight::apply()
{
    // Setting the format changes the contents once more.
    if (m_applying || !m_textDocument || m_textDocument->isEmpty())
        return;
    m_applying = true;
    QTextBlockFormat format;
    // Proportional heights are percentages: a factor of 1.5 becomes 150.
    format.setLineHeight(m_factor * 100, QTextBlockFormat::ProportionalHeight);
    QTextCursor cursor(m_textDocument);
    cursor.select(QTextCursor::Document);
    // Merging sets the line height alone and keeps the blocks' other format properties.
    cursor.mergeBlockFormat(format);
    m_applying = false;
}

} // namespace tvr
