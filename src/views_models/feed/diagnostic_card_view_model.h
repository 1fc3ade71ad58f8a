#pragma once

#include "domain/models/diagnostic_link_compliance_card_data.h"
#include "domain/models/feed_item.h"
#include "domain/models/feed_item_action_context.h"
#include "views_models/database/investor_knowledge_list_target.h"
#include "views_models/feed/diagnostic_block_list_model.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tvr {

// A tracked report as the marquee shows it.
struct DiagnosticTrackedReport
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString time MEMBER time)

public:
    QString title;
    QString time;
    bool operator==(const DiagnosticTrackedReport &) const = default;
};

// What the compliance-diagnosis card draws and where each tap goes. The view
// only draws these properties; every tap names its section (so equal actions
// of the two sections never mix) and is resolved here into the card's item and
// one action. Report generation and the roadshow dialog live in the card's
// state, behind `handleAction` and `openRoadshow`.
class DiagnosticCardViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString feedItemId READ feedItemId NOTIFY changed)
    Q_PROPERTY(QString agentName READ agentName NOTIFY changed)
    Q_PROPERTY(QString agentDescription READ agentDescription NOTIFY changed)
    Q_PROPERTY(QString agentLogo READ agentLogo NOTIFY changed)
    Q_PROPERTY(QString coverHtml READ coverHtml NOTIFY changed)
    Q_PROPERTY(QString placeholderText READ placeholderText NOTIFY changed)
    Q_PROPERTY(QString diagnosisTitle READ diagnosisTitle NOTIFY changed)
    Q_PROPERTY(bool coverOnRight READ coverOnRight NOTIFY changed)
    Q_PROPERTY(tvr::DiagnosticBlockListModel *blocks READ blocks CONSTANT)
    Q_PROPERTY(bool hasTrackedReports READ hasTrackedReports NOTIFY changed)
    Q_PROPERTY(bool hasStat READ hasStat NOTIFY changed)
    Q_PROPERTY(QString statLabel READ statLabel NOTIFY changed)
    Q_PROPERTY(QString statValue READ statValue NOTIFY changed)
    Q_PROPERTY(QString statUnit READ statUnit NOTIFY changed)
    Q_PROPERTY(QList<tvr::DiagnosticTrackedReport> trackedReports READ trackedReports NOTIFY changed)
    // "更多" has somewhere to go.
    Q_PROPERTY(bool canOpenMore READ canOpenMore NOTIFY changed)

public:
    static inline const QString kDiagnosisSection = QStringLiteral("diagnosis");
    static inline const QString kDailyPushSection = QStringLiteral("daily_push");
    // Below this content width the cover stands above the blocks.
    static constexpr qreal kSideBySideMinWidth = 450;

    struct Handlers
    {
        // The card state's routing of one action with the section it was
        // tapped in: roadshow, generation or the home screen's feed action handler.
        std::function<void(const FeedItemActionContext &, const QString &section)> handleAction;
        std::function<void()> openRoadshow;
        std::function<void()> openWorkbench;
        std::function<void(const InvestorKnowledgeListTarget &)> openInvestorKnowledgeList;
        // A tracked report with an address: Office files are saved, others shown.
        std::function<void(const QString &title, const QString &url)> openReportAddress;
    };

    explicit DiagnosticCardViewModel(QObject *parent = nullptr);

    void setHandlers(Handlers handlers);
    // The item and its data as shown (with the state's generating overlay).
    void setCard(const FeedItem &item, const DiagnosticLinkComplianceCardData &data);

    const FeedItem &item() const { return m_item; }
    QString feedItemId() const { return m_item.feedItemId; }
    QString agentName() const { return m_data.agentName; }
    QString agentDescription() const { return m_data.agentDescription; }
    QString agentLogo() const { return m_data.agentLogo; }
    QString coverHtml() const { return m_data.placeholderHtml; }
    QString placeholderText() const { return m_data.placeholderText; }
    QString diagnosisTitle() const { return m_data.diagnosisTitle; }
    bool coverOnRight() const;
    DiagnosticBlockListModel *blocks() const { return m_blocks; }
    const QList<DiagnosticInfoBlock> &blockList() const { return m_blocks->items(); }
    bool hasTrackedReports() const { return m_data.hasTrackedReports; }
    bool hasStat() const { return m_data.stat.has_value(); }
    QString statLabel() const { return m_data.stat ? m_data.stat->label : QString(); }
    QString statValue() const { return m_data.stat ? m_data.stat->value : QString(); }
    QString statUnit() const { return m_data.stat ? m_data.stat->unit : QString(); }
    QList<DiagnosticTrackedReport> trackedReports() const;
    bool canOpenMore() const;
    // "opinion_analysis" (any case, blanks around) opens the negative-opinion list.
    bool moreOpensNegativeOpinions() const;

    // Cover height: side by side a 4 : 3 cover of 6 tenths of the width left
    // after the gap; stacked 3 : 4 of the width, at most `maxStacked`.
    Q_INVOKABLE static qreal coverHeight(qreal contentWidth, qreal gap, qreal maxStacked);
    Q_INVOKABLE static bool isSideBySide(qreal contentWidth) { return contentWidth >= kSideBySideMinWidth; }
    // Whether the metadata of a block's title row goes under the title.
    Q_INVOKABLE static bool stacksTitleMetadata(qreal width, qreal metadataWidth, qreal gap, qreal minTitleWidth);

    // Taps; each names its section.
    Q_INVOKABLE void tapDescription(const QString &section);
    Q_INVOKABLE void tapBlock(const QString &section);
    Q_INVOKABLE void tapButton(const QString &section, int actionIndex);
    Q_INVOKABLE void tapCover();
    Q_INVOKABLE void tapTrackedReport(int index);
    Q_INVOKABLE void tapMore();

    // The preview action of a tracked report without an address.
    static FeedItemAction trackedReportPreviewAction(const DiagnosticLinkComplianceReport &report);

signals:
    void changed();

private:
    void dispatch(const std::optional<FeedItemAction> &action, const QString &section) const;
    const QList<FeedItemAction> &actionsOf(const QString &section) const;
    std::optional<FeedItemAction> reportActionOf(const QString &section) const;
    bool isOpenable(const QString &section) const;

    FeedItem m_item;
    DiagnosticLinkComplianceCardData m_data;
    DiagnosticBlockListModel *m_blocks = nullptr;
    Handlers m_handlers;
};

} // namespace tvr
