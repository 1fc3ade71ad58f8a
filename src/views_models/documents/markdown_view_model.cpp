/*
 * Turns a Markdown text into rows for a list view. setMarkdown stores the text and launches parse,
 * which works in place or on a worker thread and passes the blocks to publish. publish fills the
 * row model at once, or adds just the first block and leaves the others in m_pending, from where
 * showMore and showAll move them over in order. m_next marks the first block still held back, so
 * hasMore follows from these two fields and its signal is sent when they cross that line.
 */
#include "views_models/documents/markdown_view_model.h"

#include "common/task_launcher.h"
#include "views_models/documents/markdown_table_row_list_model.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <limits>
#include <utility>

namespace tvr {

QHash<int, QByteArray> MarkdownBlockListModel::roleNames() const
{
    return {{KindRole, "kind"},           {HeadingLevelRole, "headingLevel"}, {ListDepthRole, "listDepth"},
            {ListMarkerRole, "listMarker"}, {QuoteDepthRole, "quoteDepth"},     {RichTextRole, "richText"},
            {PlainTextRole, "plainText"},   {CodeLanguageRole, "codeLanguage"}, {TableRowsRole, "tableRows"}};
}

QVariant MarkdownBlockListModel::itemData(const MarkdownBlock &block, int role) const
{
    switch (role) {
    case KindRole:
        return int(block.kind);
    case HeadingLevelRole:
        return block.headingLevel;
    case ListDepthRole:
        return block.listDepth;
    case ListMarkerRole:
        return block.listMarker;
    case QuoteDepthRole:
        return block.quoteDepth;
    case Qt::DisplayRole:
    case RichTextRole:
        return block.richText;
    case PlainTextRole:
        return block.plainText;
    case CodeLanguageRole:
        return block.codeLanguage;
    case TableRowsRole:
        return QVariant::fromValue(MarkdownTableRows{block.tableRows});
    default:
        return {};
    }
}

QList<int> MarkdownBlockListModel::changedRoles(const MarkdownBlock &before, const MarkdownBlock &after) const
{
    QList<int> roles;
    if (before.kind != after.kind)
        roles << KindRole;
    if (before.headingLevel != after.headingLevel)
        roles << HeadingLevelRole;
    if (before.listDepth != after.listDepth)
        roles << ListDepthRole;
    if (before.listMarker != after.listMarker)
        roles << ListMarkerRole;
    if (before.quoteDepth != after.quoteDepth)
        roles << QuoteDepthRole;
    // Rich text backs two roles, so both are reported; a view bound to the display role would
    // otherwise keep the old text.
    if (before.richText != after.richText)
        roles << RichTextRole << Qt::DisplayRole;
    if (before.plainText != after.plainText)
        roles << PlainTextRole;
    if (before.codeLanguage != after.codeLanguage)
        roles << CodeLanguageRole;
    if (before.tableRows != after.tableRows)
        roles << TableRowsRole;
    return roles;
}

MarkdownViewModel::MarkdownViewModel(QObject *parent)
    : QObject(parent)
    , m_blocks(new MarkdownBlockListModel(this))
{
}

void MarkdownViewModel::setMarkdown(const QString &markdown)
{
    if (m_markdown == markdown)
        return;
    m_markdown = markdown;
    emit markdownChanged();
    // Done before the parse, so a showMore call during a worker parse cannot append blocks of the
    // old text. The rows already shown stay until publish replaces them.
    dropHeldBack();
    launchTask(parse(markdown), QStringLiteral("markdown"));
}

QCoro::Task<void> MarkdownViewModel::parse(QString markdown)
{
    // Taken before the size is looked at, so a short text also makes a worker parse still running
    // stale.
    const auto ticket = m_parses.start();
    QList<MarkdownBlock> blocks;
    // 65535 UTF-16 units are still parsed in place, 65536 go to the worker.
    if (markdown.size() < kWorkerThreshold) {
        blocks = MarkdownDocument::parse(markdown);
    } else {
        setParsing(true);
        QFuture<QList<MarkdownBlock>> parsing = QtConcurrent::run(&MarkdownDocument::parse, markdown);
        blocks = co_await std::move(parsing);
        // A newer text took over, and sets the state itself.
        if (!ticket)
            co_return;
    }
    // Needed on the short path too: a worker parse that was overtaken returns without clearing the
    // flag it had set.
    setParsing(false);
    publish(std::move(blocks), m_incremental && markdown.size() >= kWorkerThreshold);
}

void MarkdownViewModel::dropHeldBack()
{
    if (!hasMore())
        return;
    m_pending.clear();
    m_next = 0;
    emit hasMoreChanged();
}

void MarkdownViewModel::publish(QList<MarkdownBlock> blocks, bool heldBack)
{
    dropHeldBack();
    // A single block leaves nothing to hold back, so it takes the plain path.
    if (heldBack && blocks.size() > 1) {
        m_pending = std::move(blocks);
        m_next = 1;
        // A new text is a new first page.
        m_blocks->resetItems(m_pending.first(1));
    } else {
        m_blocks->resetItems(std::move(blocks));
    }
    // dropHeldBack left hasMore false, so true here is a real change.
    if (hasMore())
        emit hasMoreChanged();
}

void MarkdownViewModel::showMore(int count)
{
    if (!hasMore() || count <= 0)
        return;
    // With 10 blocks and m_next at 1, a count of 4 gives end 5: blocks 1 to 4 are appended. At
    // m_next 9 the end is capped at 10 and the last branch runs. The sum is made in qsizetype, so
    // a large count does not overflow int.
    const qsizetype end = std::min(m_pending.size(), m_next + qsizetype(count));
    if (end == m_pending.size()) {
        // The list takes the whole text: moving its thousands of blocks over
        // one by one would stall the frame.
        m_next = 0;
        m_blocks->extendTo(std::exchange(m_pending, {}));
    } else {
        // m_next moves on before the rows are appended, so a showMore call set off by the append
        // continues after this batch.
        const qsizetype first = std::exchange(m_next, end);
        m_blocks->appendItems(m_pending.sliced(first, end - first));
    }
    if (!hasMore())
        emit hasMoreChanged();
}

void MarkdownViewModel::showAll()
{
    // With nothing held back the count is 0 and showMore returns at once.
    showMore(int(std::min<qsizetype>(m_pending.size() - m_next, std::numeric_limits<int>::max())));
}

void MarkdownViewModel::setIncremental(bool incremental)
{
    if (m_incremental == incremental)
        return;
    // parse reads the flag after the worker has finished, so a change during a worker parse counts
    // for that text; blocks already published stay as they are.
    m_incremental = incremental;
    emit incrementalChanged();
}

void MarkdownViewModel::setParsing(bool parsing)
{
    if (m_parsing == parsing)
        return;
    m_parsing = parsing;
    emit parsingChanged();
}

} // namespace tvr
