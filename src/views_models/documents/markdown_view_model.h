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
};

// Shows a Markdown text: parses it (on a worker when it is large, so the UI
// thread never stalls on a long report) and publishes its blocks. A newer
// text wins over a parse still running.
class MarkdownViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY markdownChanged)
    Q_PROPERTY(tvr::MarkdownBlockListModel *blocks READ blocks CONSTANT)
    Q_PROPERTY(bool parsing READ isParsing NOTIFY parsingChanged)

public:
    // Texts from this size on are parsed off the UI thread.
    static constexpr qsizetype kWorkerThreshold = 64 * 1024;

    explicit MarkdownViewModel(QObject *parent = nullptr);

    QString markdown() const { return m_markdown; }
    void setMarkdown(const QString &markdown);
    MarkdownBlockListModel *blocks() const { return m_blocks; }
    bool isParsing() const { return m_parsing; }

signals:
    void markdownChanged();
    void parsingChanged();

private:
    QCoro::Task<void> parse(QString markdown);
    void setParsing(bool parsing);

    QString m_markdown;
    MarkdownBlockListModel *m_blocks;
    LatestRequest m_parses{this};
    bool m_parsing = false;
};

} // namespace tvr
