#include "views_models/documents/markdown_code_chunk_list_model.h"

#include <algorithm>

namespace tvr {

MarkdownCodeChunkListModel::MarkdownCodeChunkListModel(QObject *parent, int linesPerChunk)
    : ItemListModel(parent)
    , m_linesPerChunk(std::max(1, linesPerChunk))
{
    appendItems({QString()});
}

void MarkdownCodeChunkListModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    const bool appended = !m_text.isEmpty() && text.size() > m_text.size() && text.startsWith(m_text);
    if (!appended) {
        // A text given whole is one chunk, so a selection can span all of it;
        // only what streams in after it is cut into chunks.
        m_lastStart = 0;
        m_lastLineEnds = int(std::min<qsizetype>(text.count(QLatin1Char('\n')), m_linesPerChunk));
        m_text = text;
        replaceFrom(0, {text});
        emit textChanged();
        return;
    }
    // Only the new part of an appended text is read.
    const int firstRow = count() - 1;
    QList<QString> chunks;
    for (qsizetype at = text.indexOf(QLatin1Char('\n'), m_text.size()); at >= 0;
         at = text.indexOf(QLatin1Char('\n'), at + 1)) {
        if (++m_lastLineEnds < m_linesPerChunk)
            continue;
        // This line end closes the chunk's last line: it is the gap to the next chunk.
        chunks.append(text.mid(m_lastStart, at - m_lastStart));
        m_lastStart = at + 1;
        m_lastLineEnds = 0;
    }
    chunks.append(text.mid(m_lastStart));
    m_text = text;
    replaceFrom(firstRow, std::move(chunks));
    emit textChanged();
}

QHash<int, QByteArray> MarkdownCodeChunkListModel::roleNames() const
{
    return {{ChunkTextRole, "chunkText"}};
}

QVariant MarkdownCodeChunkListModel::itemData(const QString &chunk, int role) const
{
    return role == ChunkTextRole ? QVariant(chunk) : QVariant();
}

} // namespace tvr
