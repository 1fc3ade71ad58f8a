#pragma once

#include "common/latest_request.h"
#include "domain/models/markdown_document.h"
#include "common/item_list_model.h"

#include <QCoroTask>
#include <QObject>

namespace tvr {

// The blocks of a Markdown text, one row each, for a virtualised list.
class MarkdownBlockListModel : public ItemListModel<MarkdownBlock>
{
    Q_OBJECT
    // QML tooling does not see through the class template to ListModelBase.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        HeadingLevelRole,
        ListDepthRole,
        ListMarkerRole,
        QuoteDepthRole,
        RichTextRole,
        PlainTextRole,
        CodeLanguageRole,
        TableRowsRole,
    };

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const MarkdownBlock &block, int role) const override;
    // A growing block (a streamed answer's open end) changes its text only.
    QList<int> changedRoles(const MarkdownBlock &before, const MarkdownBlock &after) const override;
};

// Shows a Markdown text: parses it (on a worker when it is large, so the UI
// thread never stalls on a long report) and publishes its blocks. A newer
// text wins over a parse still running.
//
// A view that builds a block per row can take a large text's blocks a few at
// a time (`incremental`): the first block comes with the parse, the next ones
// when the view asks, so no single turn builds a whole screen of blocks.
class MarkdownViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY markdownChanged)
    Q_PROPERTY(tvr::MarkdownBlockListModel *blocks READ blocks CONSTANT)
    Q_PROPERTY(bool parsing READ isParsing NOTIFY parsingChanged)
    Q_PROPERTY(bool incremental READ isIncremental WRITE setIncremental NOTIFY incrementalChanged)
    // Blocks parsed but not in `blocks` yet.
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)

public:
    // Texts from this size on are parsed off the UI thread.
    static constexpr qsizetype kWorkerThreshold = 64 * 1024;

    explicit MarkdownViewModel(QObject *parent = nullptr);

    QString markdown() const { return m_markdown; }
    void setMarkdown(const QString &markdown);
    MarkdownBlockListModel *blocks() const { return m_blocks; }
    bool isParsing() const { return m_parsing; }
    bool isIncremental() const { return m_incremental; }
    // Takes effect from the next text on.
    void setIncremental(bool incremental);
    bool hasMore() const { return m_next < m_pending.size(); }

    // The next `count` blocks held back, in order.
    Q_INVOKABLE void showMore(int count);
    Q_INVOKABLE void showAll();

signals:
    void markdownChanged();
    void parsingChanged();
    void incrementalChanged();
    void hasMoreChanged();

private:
    QCoro::Task<void> parse(QString markdown);
    void setParsing(bool parsing);
    void publish(QList<MarkdownBlock> blocks, bool heldBack);
    // The rest of an older text is not wanted once a newer one comes.
    void dropHeldBack();

    QString m_markdown;
    MarkdownBlockListModel *m_blocks;
    LatestRequest m_parses{this};
    bool m_parsing = false;
    bool m_incremental = false;
    // A text's blocks while some are held back: those from `m_next` on.
    QList<MarkdownBlock> m_pending;
    qsizetype m_next = 0;
};

} // namespace tvr
