#pragma once

#include "domain/models/feed_detail_request.h"
#include "domain/models/push_actions.h"

#include <QObject>

#include <optional>

namespace tvr {

struct HomeNavigationRequest
{
    int sequence = 0;
    OpenIrConversation action;
};

struct HomeFeedTabRequest
{
    int sequence = 0;
    QString categoryKey;
};

struct HomeFeedDetailRequest
{
    int sequence = 0;
    FeedDetailRequest request;
};

// Process-wide requests to the home screen. One sequence counter orders the
// three kinds; only the latest request of each kind is kept, and the home
// screen acts on a request only when its sequence differs from the last one
// it handled.
class HomeNavigationController final : public QObject
{
    Q_OBJECT

public:
    explicit HomeNavigationController(QObject *parent = nullptr);

    int sequence() const { return m_sequence; }

    void openIrConversation(const OpenIrConversation &action);
    void openFeedTab(const QString &categoryKey);
    void openFeedDetail(const FeedDetailRequest &request);
    // Forgets the feed-detail request with that sequence; a newer one stays.
    void markFeedDetailHandled(int sequence);

    const std::optional<HomeNavigationRequest> &conversationRequest() const { return m_conversation; }
    const std::optional<HomeFeedTabRequest> &feedTabRequest() const { return m_feedTab; }
    const std::optional<HomeFeedDetailRequest> &feedDetailRequest() const { return m_feedDetail; }

signals:
    void changed();

private:
    int m_sequence = 0;
    std::optional<HomeNavigationRequest> m_conversation;
    std::optional<HomeFeedTabRequest> m_feedTab;
    std::optional<HomeFeedDetailRequest> m_feedDetail;
};

} // namespace tvr
