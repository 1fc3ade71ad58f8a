/*
 * Turns a feed item into the rows, tones and menus of the value-communication card and passes taps
 * back through the card's callbacks. The constructor and setCard() parse the item into m_data,
 * which the views and taps read, so a tapped index refers to the current m_data. Item actions go
 * through dispatch(), filter and page changes through changeMaterials(), which counts running
 * queries for the loading state. dispose() cannot be undone: it stops the callbacks, while the
 * views stay readable.
 */
#include "views_models/feed/value_communication_card_state.h"

#include "common/task_launcher.h"
#include "views_models/feed/special_card_action_label.h"
#include "views_models/feed/value_communication_taps.h"

#include <QPointer>

namespace tvr {

namespace {

// Lower-cased because containsAnyWord() is case-sensitive and the words it is given are in lower
// case.
QString wordsOf(const ValueCommunicationSiteStatus &status)
{
    return (status.value + u' ' + status.text).toLower();
}

} // namespace

// The data is parsed from m_card because the parameter has already been moved from; this needs
// m_card to be declared before m_data.
ValueCommunicationCardState::ValueCommunicationCardState(SpecialFeedItemCard card, SiteLauncher launchSite,
                                                         QObject *parent)
    : QObject(parent)
    , m_card(std::move(card))
    , m_launchSite(std::move(launchSite))
    , m_data(ValueCommunicationWorkbenchData::fromFeedItem(m_card.item))
{
}

// The pending count is left alone: queries started under the old card still finish and lower it
// themselves.
void ValueCommunicationCardState::setCard(SpecialFeedItemCard card)
{
    m_card = std::move(card);
    m_data = ValueCommunicationWorkbenchData::fromFeedItem(m_card.item);
    emit changed();
}

void ValueCommunicationCardState::dispose()
{
    m_disposed = true;
}

QString ValueCommunicationCardState::runStatusText() const
{
    return m_data.site.runStatus.isEmpty() ? QString() : m_data.site.runStatus.displayText();
}

QString ValueCommunicationCardState::geoStatusText() const
{
    return m_data.site.geoStatus.isEmpty() ? QString() : m_data.site.geoStatus.displayText();
}

QList<ValueCommunicationChannelView> ValueCommunicationCardState::channels() const
{
    QList<ValueCommunicationChannelView> list;
    for (const ValueCommunicationSiteChannel &channel : m_data.site.channels.mid(0, kMaxChannels)) {
        ValueCommunicationChannelView view;
        view.key = channel.id.isEmpty() ? channel.title : channel.id;
        view.title = channel.title;
        view.statusText = channel.status.isEmpty() ? QString() : channel.status.displayText();
        view.tone = channelTone(channel);
        list << view;
    }
    return list;
}

QList<ValueCommunicationMaterialView> ValueCommunicationCardState::materials() const
{
    QList<ValueCommunicationMaterialView> list;
    const QList<ValueCommunicationMaterial> &items = m_data.materials.items;
    for (int i = 0; i < items.size(); ++i) {
        const ValueCommunicationMaterial &material = items.at(i);
        ValueCommunicationMaterialView view;
        // The position makes the key unique even when ids or titles repeat: id "a" at index 2
        // gives "a-2".
        view.key = (material.id.isEmpty() ? material.title : material.id) + u'-' + QString::number(i);
        view.title = material.title;
        QStringList parts;
        if (!material.updatedAt.isEmpty())
            parts << material.updatedAt;
        if (!material.sourceTitle.isEmpty())
            parts << QStringLiteral("生成依据：") + material.sourceTitle;
        view.secondLine = parts.isEmpty() ? material.summary : parts.join(QStringLiteral(" · "));
        // Disabled actions stay in the menu, so an entry's position equals the actionIndex that
        // tapMaterialAction() expects.
        for (const ValueCommunicationMaterialAction &action : material.actions)
            view.menu << SpecialCardMenuEntry{specialCardActionDisplayLabel(action.label), action.enabled};
        list << view;
    }
    return list;
}

QList<SpecialCardChoice> ValueCommunicationCardState::filterOptions() const
{
    QList<SpecialCardChoice> list;
    for (const ValueCommunicationMaterialFilterOption &option : m_data.materials.filterOptions)
        list << SpecialCardChoice{option.value, option.label};
    return list;
}

bool ValueCommunicationCardState::showsPagination() const
{
    return !m_data.materials.items.isEmpty() && m_data.materials.hasMultiplePages();
}

SpecialCardTones::Tone ValueCommunicationCardState::statusTone(const ValueCommunicationSiteStatus &status)
{
    using enum SpecialCardTones::Tone;
    // An explicit lit flag outranks the wording: lit set to false gives Tertiary even when the
    // text says "running".
    if (status.lit)
        return *status.lit ? Green : Tertiary;
    const QString words = wordsOf(status);
    if (containsAnyWord(words, {u"published", u"running", u"active", u"success", u"已发布", u"运行中"}))
        return Green;
    if (containsAnyWord(words, {u"review", u"pending", u"审核", u"优化"}))
        return Warning;
    return Tertiary;
}

SpecialCardTones::Tone ValueCommunicationCardState::channelTone(const ValueCommunicationSiteChannel &channel)
{
    using enum SpecialCardTones::Tone;
    const QString words = wordsOf(channel.status);
    // Must come before the next test, since "unpublished" contains "published" and would turn
    // green.
    if (containsAnyWord(words, {u"unpublished", u"未发布"}))
        return Tertiary;
    if (containsAnyWord(words, {u"published", u"已发布"}))
        return Green;
    if (containsAnyWord(words, {u"review", u"pending", u"审核"}))
        return Accent;
    // The colour counts only when the words above did not decide, but it comes before
    // statusTone(): a "running" channel coloured orange gets Accent, not Green.
    const QString color = channel.color.toLower();
    if (color == u"green")
        return Green;
    if (color == u"orange")
        return Accent;
    if (color == u"gray" || color == u"grey")
        return Tertiary;
    return statusTone(channel.status);
}

// An empty context means the tap leads to no action and is dropped here, so the tap methods need
// not check it.
void ValueCommunicationCardState::dispatch(const std::optional<FeedItemActionContext> &context) const
{
    if (context && m_card.onAction && !m_disposed)
        m_card.onAction(*context);
}

void ValueCommunicationCardState::tapNarrative()
{
    const QString id = m_data.narrativeFeedItemId.trimmed();
    if (!id.isEmpty() && m_card.onOpenNarrativeReport && !m_disposed)
        m_card.onOpenNarrativeReport(id);
}

void ValueCommunicationCardState::visitSite()
{
    const std::optional<QUrl> address = communicationSiteUri(m_data.site.url);
    if (address && m_launchSite && !m_disposed)
        m_launchSite(*address); // a refused launch shows nothing
}

void ValueCommunicationCardState::tapMaterial(int index)
{
    if (index < 0 || index >= m_data.materials.items.size())
        return;
    dispatch(ValueCommunicationTaps::materialTap(m_card.item, m_data.materials.items.at(index)));
}

void ValueCommunicationCardState::tapMaterialAction(int index, int actionIndex)
{
    if (index < 0 || index >= m_data.materials.items.size())
        return;
    const ValueCommunicationMaterial &material = m_data.materials.items.at(index);
    if (actionIndex < 0 || actionIndex >= material.actions.size())
        return;
    dispatch(ValueCommunicationTaps::materialAction(m_card.item, material, material.actions.at(actionIndex)));
}

void ValueCommunicationCardState::selectMaterialType(const QString &value)
{
    // The type menu is disabled while a query is pending.
    if (m_pendingQueries > 0)
        return;
    // Starts at page 1 because the current page number belongs to the old type's list.
    changeMaterials(value, 1);
}

void ValueCommunicationCardState::selectMaterialPage(int page)
{
    changeMaterials(m_data.materials.filterValue, page);
}

void ValueCommunicationCardState::changeMaterials(const QString &type, int page)
{
    if (m_disposed || !m_card.onValueMaterialQueryChanged)
        return;
    // The list shows the reply's page, which may not be the one last asked for.
    if (type == m_data.materials.filterValue && page == m_data.materials.page)
        return;
    // A count and not a flag, because page changes are accepted while a query runs. With two
    // overlapping queries it goes 1, 2, 1, 0 and loadingChanged() fires only at the first and last
    // step. It is raised before the launch so that a query finishing at once finds it to lower.
    ++m_pendingQueries;
    if (m_pendingQueries == 1)
        emit loadingChanged();
    launchTask(runQuery(type, page), QStringLiteral("value material query"));
}

QCoro::Task<void> ValueCommunicationCardState::runQuery(QString type, int page)
{
    QPointer<ValueCommunicationCardState> self(this);
    // The copy keeps the callback, and anything it captured, alive across the suspension even if
    // setCard() replaces the card or the state is deleted.
    const SpecialFeedItemCard::MaterialQueryChanged query = m_card.onValueMaterialQueryChanged;
    try {
        co_await query(type, page);
    } catch (...) {
        // The feed list reports its own load failures; the card only clears its spinner.
    }
    // The state may have been deleted or disposed during the wait, so members are reached only
    // through self and only after this check.
    if (!self || self->m_disposed)
        co_return;
    --m_pendingQueries;
    if (m_pendingQueries == 0)
        emit loadingChanged();
}

} // namespace tvr
