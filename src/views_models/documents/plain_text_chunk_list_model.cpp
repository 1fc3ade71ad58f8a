/*
 * Cuts a long text into row-sized chunks that keep their line ends, and strips one closing line
 * end when a row is read.
 */
#include "views_models/documents/plain_text_chunk_list_model.h"

namespace tvr {

QStringList PlainTextChunkListModel::split(const QString &text, qsizetype targetSize, qsizetype maxSize)
{
    targetSize = std::max<qsizetype>(1, targetSize);
    maxSize = std::max(targetSize, maxSize);
    QStringList chunks;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype rest = text.size() - start;
        if (rest <= targetSize) {
            chunks << text.mid(start);
            break;
        }
        qsizetype end = -1;
        // The search begins at the chunk's last wanted character: with a target of 4, "abc\ndef"
        // finds index 3 and gives the chunk "abc\n".
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), start + targetSize - 1);
        // Strictly less, so the chunk stays within maxSize with its line end counted.
        if (lineEnd >= 0 && lineEnd - start < maxSize) {
            end = lineEnd + 1;
        } else if (rest <= maxSize) {
            end = text.size();
        } else {
            // A line far longer than a chunk: cut it, but keep a surrogate pair whole.
            end = start + maxSize;
            if (text.at(end - 1).isHighSurrogate())
                --end;
        }
        chunks << text.mid(start, end - start);
        start = end;
    }
    return chunks;
}

QHash<int, QByteArray> PlainTextChunkListModel::roleNames() const
{
    return {{TextRole, "chunkText"}};
}

QVariant PlainTextChunkListModel::itemData(const QString &chunk, int role) const
{
    if (role != TextRole && role != Qt::DisplayRole)
        return {};
    // Tested before the lone "\n", which would match too and leave the "\r" behind.
    if (chunk.endsWith(QLatin1String("\r\n")))
        return chunk.chopped(2);
    return chunk.endsWith(QLatin1Char('\n')) ? chunk.chopped(1) : chunk;
}

} // namespace tvr
