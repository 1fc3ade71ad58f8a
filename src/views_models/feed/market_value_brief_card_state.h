#pragma once

#include "domain/models/feed_item.h"
#include "domain/models/market_value_daily_brief_data.h"
#include "views_models/feed/special_feed_item_card.h"
#include "views_models/home/market_value_overview_state.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QList>

#include <memory>

namespace tvr {

class FeedRepository;
class StockRepository;

// One row of the brief history.
struct MarketValueHistoryRowView
{
    Q_GADGET
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString summary MEMBER summary)

public:
    QString time;
    QString summary;
};

// One button of the report's action bar.
struct MarketValueBriefButtonView
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool primary MEMBER primary)
    Q_PROPERTY(bool accent MEMBER accent)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(bool tappable MEMBER tappable)

public:
    QString key;
    QString label;
    bool primary = false;
    bool accent = false;
    bool enabled = true;
    bool tappable = false;
};

// The state of one market-value daily brief card, kept per item by the feed
// list: the brief data read once per delivery, the market overview (its
// loads start when the card is first shown) and every tap of the two panels.
class MarketValueBriefCardState final : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("views_models/home/market_value_overview_state.h")
    Q_PROPERTY(tvr::MarketValueOverviewState *overview READ overview CONSTANT)
    Q_PROPERTY(QString agentTitle READ agentTitle NOTIFY changed)
    Q_PROPERTY(QString agentDescription READ agentDescription NOTIFY changed)
    Q_PROPERTY(QString runningStatus READ runningStatus NOTIFY changed)
    Q_PROPERTY(QString badge READ badge NOTIFY changed)
    Q_PROPERTY(QString stockName READ stockName NOTIFY identityChanged)
    Q_PROPERTY(QString stockCode READ stockCode NOTIFY identityChanged)
    Q_PROPERTY(QString latestTime READ latestTime NOTIFY changed)
    Q_PROPERTY(QString latestStatusText READ latestStatusText NOTIFY changed)
    Q_PROPERTY(QString latestSummary READ latestSummary NOTIFY changed)
    Q_PROPERTY(bool latestHasReport READ latestHasReport NOTIFY changed)
    Q_PROPERTY(QList<tvr::MarketValueHistoryRowView> historyRows READ historyRows NOTIFY changed)
    Q_PROPERTY(int historyCount READ historyCount NOTIFY changed)
    Q_PROPERTY(QString reportTitle READ reportTitle NOTIFY identityChanged)
    Q_PROPERTY(QString reportMeta READ reportMeta NOTIFY changed)
    Q_PROPERTY(bool hasCoreConclusion READ hasCoreConclusion NOTIFY changed)
    Q_PROPERTY(QString coreConclusion READ coreConclusion NOTIFY changed)
    Q_PROPERTY(QStringList suggestionTitles READ suggestionTitles NOTIFY changed)
    Q_PROPERTY(QString suggestionsHeading READ suggestionsHeading NOTIFY changed)
    Q_PROPERTY(bool hasPlanButton READ hasPlanButton NOTIFY changed)
    Q_PROPERTY(bool planAtLeft READ planAtLeft NOTIFY changed)
    Q_PROPERTY(tvr::MarketValueBriefButtonView planButton READ planButton NOTIFY changed)
    Q_PROPERTY(QList<tvr::MarketValueBriefButtonView> actionButtons READ actionButtons NOTIFY changed)

public:
    static constexpr qreal kWideCardWidth = 900;
    static constexpr int kHistoryRows = 3;
    static constexpr int kSuggestionRows = 3;

    // The bound company as the frame reads it on each build.
    struct Company
    {
        QString stockCode;
        QString stockName;
        std::shared_ptr<StockRepository> repository;
    };

    MarketValueBriefCardState(SpecialFeedItemCard card, Company company, std::shared_ptr<FeedRepository> feedRepository,
                              MarketValueOverviewState::Options options = {}, QObject *parent = nullptr);

    // A new delivery of the item (and the company read again): the overview
    // reloads its market data once it has started.
    void setCard(SpecialFeedItemCard card, Company company);
    void dispose();

    const FeedItem &item() const { return m_card.item; }
    const Company &company() const { return m_company; }
    const MarketValueDailyBriefData &data() const { return m_data; }
    MarketValueOverviewState *overview() const { return m_overview; }

    QString agentTitle() const;
    QString agentDescription() const;
    QString runningStatus() const;
    QString badge() const;
    QString stockName() const;
    QString stockCode() const;
    QString latestTime() const { return m_data.latestTime.trimmed(); }
    QString latestStatusText() const;
    QString latestSummary() const { return m_data.latestSummary; }
    bool latestHasReport() const;
    QList<MarketValueHistoryRowView> historyRows() const;
    int historyCount() const { return int(m_data.historyItems().size()); }
    QString reportTitle() const;
    QString reportMeta() const;
    bool hasCoreConclusion() const { return !m_data.coreConclusion.trimmed().isEmpty(); }
    QString coreConclusion() const { return m_data.coreConclusion; }
    QStringList suggestionTitles() const;
    QString suggestionsHeading() const;
    bool hasPlanButton() const;
    bool planAtLeft() const;
    MarketValueBriefButtonView planButton() const;
    QList<MarketValueBriefButtonView> actionButtons() const;

    Q_INVOKABLE static bool isWide(qreal cardWidth) { return cardWidth >= kWideCardWidth; }
    // Whether the daily brief header puts the time and chip on a second line.
    Q_INVOKABLE static bool stacksHeader(qreal windowWidth, const QString &time);

    // The card was drawn (its owner hands it to a card): the overview's loads
    // start after this frame. Later calls do nothing.
    void activate();

    Q_INVOKABLE void tapLatest();
    Q_INVOKABLE void tapHistory(int index);
    Q_INVOKABLE void tapPlan();
    Q_INVOKABLE void tapAction(int index);
    Q_INVOKABLE void viewHistory();

signals:
    void changed();
    void identityChanged();

private:
    void dispatch(const std::optional<FeedItemActionContext> &context) const;
    void pushInputs();

    SpecialFeedItemCard m_card;
    Company m_company;
    MarketValueDailyBriefData m_data;
    MarketValueOverviewState *m_overview = nullptr;
    quint64 m_delivery = 0;
    bool m_active = false;
    bool m_disposed = false;
};

} // namespace tvr
