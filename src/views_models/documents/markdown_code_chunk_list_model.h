#pragma once

#include "common/item_list_model.h"

#include <QString>

namespace tvr {

// A code block's text as chunks of a few lines, one text item each: a text
// item redraws its whole text on any change, so a block that streams in
// keeps its finished lines in chunks that no longer change and grows only
// the last one. An appended text touches the last chunk and adds new ones;
// any other text (a block shown whole: documents, answers read back) is one
// chunk, so that a selection can span it. The chunks joined with line ends
// are the text exactly; there is always at least one (an empty text shows
// one empty line, as a single text item does).
class MarkdownCodeChunkListModel : public ItemListModel<QString>
{
    Q_OBJECT
    // QML tooling does not see through the class template to ListModelBase.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    enum Role {
        ChunkTextRole = Qt::UserRole + 1,
    };

    static constexpr int kLinesPerChunk = 40;

    explicit MarkdownCodeChunkListModel(QObject *parent = nullptr, int linesPerChunk = kLinesPerChunk);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QHash<int, QByteArray> roleNames() const override;

signals:
    void textChanged();

protected:
    QVariant itemData(const QString &chunk, int role) const override;

private:
    int m_linesPerChunk;
    QString m_text;
    qsizetype m_lastStart = 0; // where the last chunk begins in the text
    int m_lastLineEnds = 0;    // line ends inside the last chunk
};

} // namespace tvr
