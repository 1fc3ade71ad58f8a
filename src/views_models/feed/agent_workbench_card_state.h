/*
 * Declares the object a workbench card binds to: read-only properties for its sections and
 * invokable methods for its taps. Three signals split the updates: changed for a new delivery,
 * selectionChanged for what depends on the selected tabs or type, and loadingChanged for the
 * material query. Most getters read m_data directly, while the row lists are built anew on each
 * read. The selections live beside the data, so that a tap can change them without altering what
 * was delivered.
 */
#pragma once

#include "domain/models/agent_workbench_data.h"
#include "domain/models/feed_item.h"
#include "views_models/feed/special_card_row_views.h"
#include "views_models/feed/special_feed_item_card.h"

#include <QObject>
#include <QList>
#include <QString>

namespace tvr {

// The state of one agent workbench card, kept by the feed list per item (not
// by the list delegate), so scrolling the card away and back keeps its
// selected tabs and material type and reloads nothing. It reads the item once
// per delivery and turns every tap into a feed action, a material query or a
// link through the frame's callbacks.
class AgentWorkbenchCardState final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString variantName READ variantName NOTIFY changed)
    Q_PROPERTY(Variant variantKind READ variantKind NOTIFY changed)
    Q_PROPERTY(QString tag READ tag NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(Panel firstPanel READ firstPanel NOTIFY changed)
    Q_PROPERTY(Panel secondPanel READ secondPanel NOTIFY changed)

    Q_PROPERTY(QList<tvr::SpecialCardChoice> questionTabs READ questionTabs NOTIFY changed)
    Q_PROPERTY(QString questionSelectedTab READ questionSelectedTab NOTIFY selectionChanged)
    Q_PROPERTY(QList<tvr::AgentWorkbenchRowView> questionRows READ questionRows NOTIFY selectionChanged)
    Q_PROPERTY(bool questionViewAllEnabled READ questionViewAllEnabled NOTIFY selectionChanged)

    Q_PROPERTY(QString materialTitle READ materialTitle NOTIFY changed)
    Q_PROPERTY(QList<tvr::AgentWorkbenchRowView> materialRows READ materialRows NOTIFY changed)
    Q_PROPERTY(QList<tvr::SpecialCardChoice> materialFilterOptions READ materialFilterOptions NOTIFY changed)
    Q_PROPERTY(QString materialFilterLabel READ materialFilterLabel NOTIFY selectionChanged)
    Q_PROPERTY(bool materialFilterEnabled READ materialFilterEnabled NOTIFY loadingChanged)
    Q_PROPERTY(bool materialLoading READ materialLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool showsMaterialPagination READ showsMaterialPagination NOTIFY changed)
    Q_PROPERTY(int materialPage READ materialPage NOTIFY changed)
    Q_PROPERTY(int materialPageCount READ materialPageCount NOTIFY changed)

    Q_PROPERTY(QString dailyTitle READ dailyTitle NOTIFY changed)
    Q_PROPERTY(QString dailyUpdatedAt READ dailyUpdatedAt NOTIFY changed)
    Q_PROPERTY(QString dailySummary READ dailySummary NOTIFY changed)
    Q_PROPERTY(bool dailyHasLatest READ dailyHasLatest NOTIFY changed)
    Q_PROPERTY(QString dailyEmptyText READ dailyEmptyText NOTIFY changed)
    Q_PROPERTY(bool dailyShowsEmpty READ dailyShowsEmpty NOTIFY changed)
    Q_PROPERTY(int dailyMinHeight READ dailyMinHeight NOTIFY changed)
    Q_PROPERTY(QList<tvr::AgentWorkbenchRowView> dailyHistoryRows READ dailyHistoryRows NOTIFY changed)

    Q_PROPERTY(QString reviewTitle READ reviewTitle NOTIFY changed)
    Q_PROPERTY(QString reviewStatusText READ reviewStatusText NOTIFY changed)
    Q_PROPERTY(tvr::SpecialCardTones::Tone reviewStatusTone READ reviewStatusTone NOTIFY changed)
    Q_PROPERTY(QList<tvr::AgentWorkbenchRowView> reviewRows READ reviewRows NOTIFY changed)

    Q_PROPERTY(QString sensitiveTitle READ sensitiveTitle NOTIFY changed)
    Q_PROPERTY(QList<tvr::AgentWorkbenchRowView> sensitiveRows READ sensitiveRows NOTIFY changed)

    Q_PROPERTY(QList<tvr::SpecialCardChoice> intelligenceTabs READ intelligenceTabs NOTIFY changed)
    Q_PROPERTY(QString intelligenceSelectedTab READ intelligenceSelectedTab NOTIFY selectionChanged)
    Q_PROPERTY(QList<tvr::AgentWorkbenchRowView> intelligenceRows READ intelligenceRows NOTIFY selectionChanged)

public:
    // A class-level copy of the variants that the meta-object can expose; variantKindFor
    // translates from AgentWorkbenchVariant, so a new variant has to be added in both places.
    enum Variant { InvestorRelationsVariant, DisclosureComplianceVariant, SentimentMonitoringVariant, IntelligenceMiningVariant };
    // Registers the enumerator names with the meta-object, so that the variantKind property can be
    // compared by name.
    Q_ENUM(Variant)
    // The panels a card shows two of: investor questions, investor materials,
    // daily report, proofreading results, sensitive monitor, intelligence center.
    enum Panel { QuestionsPanel, MaterialsPanel, DailyReportPanel, ReviewPanel, SensitivePanel, IntelligencePanel };
    // The panel properties and the tap methods both use this type, so a panel can pass its own
    // value back with a tap.
    Q_ENUM(Panel)

    // Rows a panel shows at most; the proofreading and opinion panels show all.
    static constexpr int kPanelRowLimit = 4;
    // Narrower windows stack the daily report header for long times.
    static constexpr qreal kNarrowWindowWidth = 400;
    // Counted in characters after trimming, and inclusive: a time of 12 characters is already
    // long.
    static constexpr int kLongTimeLength = 12;
    // Compared with the width of the card, whereas kNarrowWindowWidth is compared with the width
    // of the window.
    static constexpr qreal kWideCardWidth = 900;

    // Reads the item straight away and emits nothing, so the first values are there for bindings
    // made afterwards.
    AgentWorkbenchCardState(SpecialFeedItemCard card, QObject *parent = nullptr);

    // A new delivery of the item: read once; a section's selection resets
    // only when its own selected value changed.
    void setCard(SpecialFeedItemCard card);
    // The card left the feed: later query completions change nothing.
    void dispose();

    // Refers to the stored item, whose contents the next setCard replaces; copy what has to
    // outlast a delivery.
    const FeedItem &item() const { return m_card.item; }
    // The same holds for the parsed data and for pointers to tabs or rows inside it.
    const AgentWorkbenchData &data() const { return m_data; }
    AgentWorkbenchVariant variant() const { return m_variant; }

    QString variantName() const { return agentWorkbenchVariantName(m_variant); }
    Variant variantKind() const { return variantKindFor(m_variant); }
    // Static, so a variant can be translated without a card.
    static Variant variantKindFor(AgentWorkbenchVariant variant);
    QString tag() const { return m_data.tag; }
    QString title() const { return m_data.title; }
    QString description() const { return m_data.description; }
    // Depends on the variant alone, not on whether the panel has any rows.
    Panel firstPanel() const;
    Panel secondPanel() const;

    QList<SpecialCardChoice> questionTabs() const { return choices(m_data.investorQuestions.tabs); }
    // May be a key that no tab has; the question rows are then looked up with that key, and
    // tab-based rules see no tab.
    QString questionSelectedTab() const { return m_questionTab; }
    QList<AgentWorkbenchRowView> questionRows() const;
    bool questionViewAllEnabled() const;

    QString materialTitle() const { return m_data.investorMaterials.title; }
    QList<AgentWorkbenchRowView> materialRows() const;
    QList<SpecialCardChoice> materialFilterOptions() const;
    QString materialFilterLabel() const;
    bool materialFilterEnabled() const;
    // True from the moment a query is accepted until it ends, whether it succeeds or fails.
    bool materialLoading() const { return m_materialLoading; }
    bool showsMaterialPagination() const;
    // The page the delivered rows belong to, not the one last requested; it moves only with a new
    // delivery.
    int materialPage() const { return m_data.investorMaterials.page; }
    int materialPageCount() const { return m_data.investorMaterials.pageCount(); }

    QString dailyTitle() const { return m_data.dailyReport.title; }
    // Trimmed, so a time made of blanks counts as no time.
    QString dailyUpdatedAt() const { return m_data.dailyReport.updatedAt.trimmed(); }
    QString dailySummary() const { return m_data.dailyReport.summary; }
    // When false, tapLatest does nothing.
    bool dailyHasLatest() const { return m_data.dailyReport.latest.has_value(); }
    QString dailyEmptyText() const;
    bool dailyShowsEmpty() const;
    int dailyMinHeight() const;
    QList<AgentWorkbenchRowView> dailyHistoryRows() const;

    QString reviewTitle() const { return m_data.verifyResults.title; }
    QString reviewStatusText() const;
    // An empty status still has a tone, Tertiary, while reviewStatusText is empty.
    SpecialCardTones::Tone reviewStatusTone() const { return statusTone(m_data.verifyResults.status); }
    QList<AgentWorkbenchRowView> reviewRows() const;

    QString sensitiveTitle() const { return m_data.sensitiveOpinions.title; }
    QList<AgentWorkbenchRowView> sensitiveRows() const;

    QList<SpecialCardChoice> intelligenceTabs() const { return choices(m_data.intelligenceCenter.tabs); }
    QString intelligenceSelectedTab() const { return m_intelligenceTab; }
    QList<AgentWorkbenchRowView> intelligenceRows() const;

    // Colour rules: the tone of a status and of a level or tone text.
    static SpecialCardTones::Tone statusTone(const AgentWorkbenchStatus &status);
    // Ignores upper and lower case; an unknown or empty level gives Primary.
    static SpecialCardTones::Tone levelTone(const QString &level);
    // The limit itself counts as wide: 900 is wide, 899 is not.
    Q_INVOKABLE static bool isWide(qreal cardWidth) { return cardWidth >= kWideCardWidth; }
    // Whether the daily report header stands on two lines.
    Q_INVOKABLE static bool stacksDailyHeader(qreal windowWidth, const QString &time);

    // Taps.
    Q_INVOKABLE void selectTab(tvr::AgentWorkbenchCardState::Panel panel, const QString &key);
    // The index counts within the rows the panel shows; one outside them is ignored.
    Q_INVOKABLE void tapRow(tvr::AgentWorkbenchCardState::Panel panel, int index);
    // The action index is the position in the row's menu. Only the materials and proofreading
    // panels act on it.
    Q_INVOKABLE void tapRowAction(tvr::AgentWorkbenchCardState::Panel panel, int rowIndex, int actionIndex);
    Q_INVOKABLE void askAi(int questionRowIndex);
    Q_INVOKABLE void openQuestionsViewAll();
    Q_INVOKABLE void openSensitiveViewAll();
    // Passes no item or row: the card's callback is called without arguments.
    Q_INVOKABLE void viewHistory();
    Q_INVOKABLE void tapLatest();
    // Only asks for the rows of that type; the label and rows stay as they are until the item is
    // delivered again.
    Q_INVOKABLE void selectMaterialType(const QString &value);
    // Ignored while a query runs or when the page is the one already shown.
    Q_INVOKABLE void selectMaterialPage(int page);

signals:
    // Announces a new delivery; setCard always follows it with selectionChanged.
    void changed();
    void selectionChanged();
    void loadingChanged();

private:
    static QList<SpecialCardChoice> choices(const QList<AgentWorkbenchTab> &tabs);
    // Gives display values only; taps go back to the list items themselves.
    QList<AgentWorkbenchRowView> rowViews(const QList<AgentWorkbenchListItem> &rows, int limit) const;
    QList<AgentWorkbenchListItem> rowsOf(Panel panel) const;
    const AgentWorkbenchTab *selectedQuestionTab() const;
    // Takes an optional so that the result of a tap rule can be passed on as it is, empty or not.
    void dispatch(const std::optional<FeedItemActionContext> &context) const;
    void changeQuery(const QString &type, int page);
    // Takes its arguments by value: the coroutine may go on after the caller's references are
    // gone.
    QCoro::Task<void> runQuery(QString type, int page);

    // Kept whole, because the callbacks for actions, links and queries come with the card.
    SpecialFeedItemCard m_card;
    AgentWorkbenchVariant m_variant = AgentWorkbenchVariant::investorRelations;
    AgentWorkbenchData m_data;
    // The user's current tab; the delivered one stays in m_data.investorQuestions.selectedTab, and
    // setCard needs both.
    QString m_questionTab;
    QString m_intelligenceTab;
    // Unlike the two tabs, changed only by a delivery: selecting a type sends a query and leaves
    // this value alone.
    QString m_materialType;
    // Also the lock that keeps a second query from starting. setCard does not clear it; the
    // running query does.
    bool m_materialLoading = false;
    bool m_disposed = false;
};

} // namespace tvr
