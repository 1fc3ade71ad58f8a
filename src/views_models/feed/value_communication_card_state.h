/*
 * Presents one card to QML as read-only properties and takes its taps as invokable methods. The
 * getters read m_data, or the status and row helpers built on it, and all but the loading flag
 * share changed(), so one emission refreshes the whole card. Channels and materials leave as lists
 * of small value gadgets rather than as models. The loading flag follows m_pendingQueries and has
 * its own signal. Taps name rows by position, and the site address goes out through a launcher
 * handed in at construction.
 */
#pragma once

#include "domain/models/feed_item.h"
#include "domain/models/value_communication_workbench_data.h"
#include "views_models/feed/special_card_row_views.h"
#include "views_models/feed/special_feed_item_card.h"

#include <QObject>
#include <QString>
#include <QList>
#include <QUrl>

#include <functional>

namespace tvr {

// One distribution channel cell of the site block.
struct ValueCommunicationChannelView
{
    // A gadget has a meta-object but no QObject identity, so it can be copied into a QList while
    // QML still reads its properties by name.
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString statusText MEMBER statusText)
    Q_PROPERTY(int tone READ toneValue) // a SpecialCardTone, as for the workbench rows

public:
    QString key; // id, or title when the id is empty
    QString title;
    QString statusText;
    SpecialCardTones::Tone tone = SpecialCardTones::Tone::Tertiary;

    // The property is a plain int, so the scoped enum needs this explicit conversion.
    int toneValue() const { return int(tone); }
};

// One material row.
struct ValueCommunicationMaterialView
{
    // The list type in the menu property carries its namespace because moc records type names as
    // text, and an unqualified name may not match the registered type.
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString secondLine MEMBER secondLine)
    Q_PROPERTY(QList<tvr::SpecialCardMenuEntry> menu MEMBER menu)

public:
    // The position keeps keys apart when two rows share an id: "m7" at positions 1 and 2 gives
    // "m7-1" and "m7-2".
    QString key; // id (or title) + "-" + position
    QString title;
    QString secondLine;
    QList<SpecialCardMenuEntry> menu;
};

// The state of one value-communication card, kept per item by the feed list:
// the view data read once per delivery, the materials' loading flag (set
// while any query the card started is pending) and every tap.
class ValueCommunicationCardState final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString tag READ tag NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString updateMode READ updateMode NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString narrativeTitle READ narrativeTitle NOTIFY changed)
    Q_PROPERTY(QString narrativeContent READ narrativeContent NOTIFY changed)
    Q_PROPERTY(QString narrativeUpdatedAt READ narrativeUpdatedAt NOTIFY changed)
    Q_PROPERTY(QString siteTitle READ siteTitle NOTIFY changed)
    Q_PROPERTY(QString siteSubtitle READ siteSubtitle NOTIFY changed)
    Q_PROPERTY(QString siteUrl READ siteUrl NOTIFY changed)
    Q_PROPERTY(bool canVisitSite READ canVisitSite NOTIFY changed)
    Q_PROPERTY(QString runStatusText READ runStatusText NOTIFY changed)
    Q_PROPERTY(tvr::SpecialCardTones::Tone runStatusTone READ runStatusTone NOTIFY changed)
    Q_PROPERTY(QString geoStatusText READ geoStatusText NOTIFY changed)
    Q_PROPERTY(tvr::SpecialCardTones::Tone geoStatusTone READ geoStatusTone NOTIFY changed)
    Q_PROPERTY(QList<tvr::ValueCommunicationChannelView> channels READ channels NOTIFY changed)
    Q_PROPERTY(QList<tvr::ValueCommunicationMaterialView> materials READ materials NOTIFY changed)
    Q_PROPERTY(QList<tvr::SpecialCardChoice> filterOptions READ filterOptions NOTIFY changed)
    Q_PROPERTY(QString filterLabel READ filterLabel NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool showsPagination READ showsPagination NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(bool materialsLoading READ materialsLoading NOTIFY loadingChanged)

public:
    // Inclusive lower bound: a card of exactly 900 counts as wide, one of 899 does not.
    static constexpr qreal kWideCardWidth = 900;
    static constexpr int kMaxChannels = 3;
    // A QString is built at load time, not compile time, so static initialisers in other source
    // files must not depend on it.
    static inline const QString kSectionKey = QStringLiteral("distribution");

    // Opens an address outside the application; answers whether it was opened.
    using SiteLauncher = std::function<bool(const QUrl &)>;

    // The launcher is an ordinary std::function, so a caller can pass one that merely records the
    // address instead of opening a browser.
    ValueCommunicationCardState(SpecialFeedItemCard card, SiteLauncher launchSite, QObject *parent = nullptr);

    void setCard(SpecialFeedItemCard card);
    void dispose();

    // This refers to the member itself, so take a copy if the item has to survive a later change
    // of the card.
    const FeedItem &item() const { return m_card.item; }
    const ValueCommunicationWorkbenchData &data() const { return m_data; }

    QString tag() const { return m_data.tag; }
    QString title() const { return m_data.title; }
    QString updateMode() const { return m_data.updateMode; }
    QString statusText() const { return m_data.status.displayText(); }
    QString narrativeTitle() const { return m_data.narrativeTitle; }
    QString narrativeContent() const { return m_data.narrativeContent; }
    QString narrativeUpdatedAt() const { return m_data.narrativeUpdatedAt; }
    QString siteTitle() const { return m_data.site.title; }
    QString siteSubtitle() const { return m_data.site.subtitle; }
    QString siteUrl() const { return m_data.site.url; }
    // Worked out from the address on each read, so it cannot disagree with siteUrl().
    bool canVisitSite() const { return communicationSiteUri(m_data.site.url).has_value(); }
    QString runStatusText() const;
    // Run and GEO status share one colour rule, so equal statuses get equal tones in both places.
    SpecialCardTones::Tone runStatusTone() const { return statusTone(m_data.site.runStatus); }
    QString geoStatusText() const;
    SpecialCardTones::Tone geoStatusTone() const { return statusTone(m_data.site.geoStatus); }
    QList<ValueCommunicationChannelView> channels() const;
    QList<ValueCommunicationMaterialView> materials() const;
    QList<SpecialCardChoice> filterOptions() const;
    QString filterLabel() const { return m_data.materials.selectedLabel(); }
    // The current filter label sits in the middle: "报告" gives "暂无报告物料", and an empty label leaves
    // "暂无物料".
    QString emptyText() const { return QStringLiteral("暂无") + filterLabel() + QStringLiteral("物料"); }
    bool showsPagination() const;
    int page() const { return m_data.materials.page; }
    int pageCount() const { return m_data.materials.pageCount(); }
    // With two overlapping queries the count runs 0, 1, 2, 1, 0, and this stays true when the
    // first of them ends.
    bool materialsLoading() const { return m_pendingQueries > 0; }

    // Colour rules of statuses and channels (never Primary).
    static SpecialCardTones::Tone statusTone(const ValueCommunicationSiteStatus &status);
    static SpecialCardTones::Tone channelTone(const ValueCommunicationSiteChannel &channel);
    // The width is an argument because the state stores none; the view passes its own and
    // re-evaluates when that changes.
    Q_INVOKABLE static bool isWide(qreal cardWidth) { return cardWidth >= kWideCardWidth; }

    Q_INVOKABLE void tapNarrative();
    // Opens the site in the system browser; only an http(s) address with a host.
    Q_INVOKABLE void visitSite();
    Q_INVOKABLE void tapMaterial(int index);
    // Both arguments are positions, so they only make sense against the rows and menus currently
    // shown, not against an older list.
    Q_INVOKABLE void tapMaterialAction(int index, int actionIndex);
    Q_INVOKABLE void selectMaterialType(const QString &value);
    Q_INVOKABLE void selectMaterialPage(int page);

signals:
    // Makes QML read the list properties again too, and those getters return lists by value, so
    // emit it once after a change is complete rather than per field.
    void changed();
    // Kept apart from changed() so that a query starting or ending does not make the view fetch
    // its rows again.
    void loadingChanged();

private:
    // Accepts the optional that ValueCommunicationTaps returns, where nullopt stands for a tap
    // without an action.
    void dispatch(const std::optional<FeedItemActionContext> &context) const;
    void changeMaterials(const QString &type, int page);
    // The arguments are taken by value because a coroutine keeps those in its frame; a reference
    // could dangle once the task has suspended and the caller has returned.
    QCoro::Task<void> runQuery(QString type, int page);

    SpecialFeedItemCard m_card;
    SiteLauncher m_launchSite;
    ValueCommunicationWorkbenchData m_data;
    // Queries may overlap (only the filter is disabled): the spinner stays
    // until the last one ends.
    int m_pendingQueries = 0;
    bool m_disposed = false;
};

} // namespace tvr
