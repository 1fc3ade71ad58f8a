#pragma once

#include "domain/models/push_envelope.h"

#include <QString>

#include <optional>
#include <type_traits>
#include <variant>

namespace tvr {

// The stock a push action is about.
struct PushStockReference
{
    QString code;
    QString name;

    bool operator==(const PushStockReference &) const = default;
};

// The agent an investor-relations conversation push names.
struct PushAgentInfo
{
    QString id;
    QString name;
    QString modelType;
    QString plugin;
    QString stockCode;
    QString prompt;

    bool operator==(const PushAgentInfo &) const = default;
};

// The eight destinations of a push. Each kind carries the envelope it came
// from and the stock reference; `routeCode` is the "go_detail" it answers to
// and `routeArgument` the field that tells two destinations of a kind apart.
struct OpenFeedCardDetail
{
    RawPushEnvelope envelope;
    PushStockReference stock;
    QString feedItemId;
    QString objectType;

    static inline const QString routeCode = QStringLiteral("mock_feed_card");
    QString routeArgument() const { return feedItemId; }
    bool operator==(const OpenFeedCardDetail &) const = default;
};

struct OpenReportList
{
    RawPushEnvelope envelope;
    PushStockReference stock;

    static inline const QString routeCode = QStringLiteral("ai_visual_list");
    QString routeArgument() const { return {}; }
    bool operator==(const OpenReportList &) const = default;
};

struct OpenReportDetail
{
    RawPushEnvelope envelope;
    PushStockReference stock;
    QString reportId;

    static inline const QString routeCode = QStringLiteral("report");
    QString routeArgument() const { return reportId; }
    bool operator==(const OpenReportDetail &) const = default;
};

struct OpenSentimentMonitor
{
    RawPushEnvelope envelope;
    PushStockReference stock;
    QString tab;

    static inline const QString routeCode = QStringLiteral("find");
    QString routeArgument() const { return tab; }
    bool operator==(const OpenSentimentMonitor &) const = default;
};

struct OpenSentimentDetail
{
    RawPushEnvelope envelope;
    PushStockReference stock;
    QString sentimentId;
    QString tab;

    static inline const QString routeCode = QStringLiteral("sjfx");
    QString routeArgument() const { return sentimentId; }
    bool operator==(const OpenSentimentDetail &) const = default;
};

// Opens an investor-relations conversation on the home screen.
struct OpenIrConversation
{
    RawPushEnvelope envelope;
    PushStockReference stock;
    PushAgentInfo agent;

    static inline const QString routeCode = QStringLiteral("szirg");
    QString routeArgument() const { return agent.id; }
    bool operator==(const OpenIrConversation &) const = default;
};

struct OpenHdyList
{
    RawPushEnvelope envelope;
    PushStockReference stock;
    QString stockCode;

    static inline const QString routeCode = QStringLiteral("other_new/hdy_list");
    QString routeArgument() const { return stockCode; }
    bool operator==(const OpenHdyList &) const = default;
};

struct OpenHdyDetail
{
    RawPushEnvelope envelope;
    PushStockReference stock;
    QString interactionId;

    static inline const QString routeCode = QStringLiteral("hdy");
    QString routeArgument() const { return interactionId; }
    bool operator==(const OpenHdyDetail &) const = default;
};

// One push destination of any kind.
class PushAction
{
public:
    using Kind = std::variant<OpenFeedCardDetail, OpenReportList, OpenReportDetail, OpenSentimentMonitor,
                              OpenSentimentDetail, OpenIrConversation, OpenHdyList, OpenHdyDetail>;

    template <typename T>
        requires(!std::is_same_v<std::decay_t<T>, PushAction> && std::is_constructible_v<Kind, T>)
    PushAction(T kind)
        : m_kind(std::move(kind))
    {
    }

    const Kind &kind() const { return m_kind; }
    template <typename T>
    const T *as() const
    {
        return std::get_if<T>(&m_kind);
    }

    const RawPushEnvelope &envelope() const;
    const PushStockReference &stock() const;
    QString routeCode() const;
    QString routeArgument() const;
    // "message:" + the message id when there is one; otherwise
    // "business:" + route code + "|" + route argument + "|" + stock code.
    QString deduplicationKey() const;

    bool operator==(const PushAction &) const = default;

private:
    Kind m_kind;
};

// What the parser makes of an envelope: an action or the reason there is none.
struct PushParseResult
{
    std::optional<PushAction> action;
    QString error;

    bool isAction() const { return action.has_value(); }
};

} // namespace tvr
