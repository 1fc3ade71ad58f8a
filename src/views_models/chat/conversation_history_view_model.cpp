#include "views_models/chat/conversation_history_view_model.h"

#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "common/toast_controller.h"
#include "views_models/chat/chat_view_model.h"

#include <algorithm>

namespace tvr {

ConversationHistoryViewModel::ConversationHistoryViewModel(QObject *parent)
    : QObject(parent)
{
}

ConversationHistoryViewModel::~ConversationHistoryViewModel() = default;

void ConversationHistoryViewModel::setChat(ChatViewModel *chat)
{
    if (m_chat == chat)
        return;
    m_chat = chat;
    emit chatChanged();
}

void ConversationHistoryViewModel::reportFailure()
{
    const ChatSession *chat = session();
    if (chat && chat->hasError())
        ToastController::instance().error(chat->errorMessageOrEmpty());
}

void ConversationHistoryViewModel::search(const QString &keywords)
{
    launchTask(load(keywords), QStringLiteral("conversation history"));
}

void ConversationHistoryViewModel::scrolled(qreal contentY, qreal contentHeight, qreal viewHeight)
{
    const qreal remaining = std::max<qreal>(0, contentHeight - viewHeight - contentY);
    if (remaining > kLoadMoreDistance) {
        m_pagingHeld = false;
        return;
    }
    if (!m_pagingHeld && canLoadMore())
        launchTask(loadMore(), QStringLiteral("conversation history page"));
}

bool ConversationHistoryViewModel::canLoadMore() const
{
    // No next page before a first one: the list's own settling scroll at
    // creation must not load page 1 ahead of the first search.
    const ChatSession *chat = session();
    return chat && !chat->isDisposed() && !chat->isLoadingConversations() && !chat->isLoadingMoreConversations()
        && chat->hasMoreConversations() && chat->conversationPage() >= 1;
}

void ConversationHistoryViewModel::open(int row)
{
    launchTask(openRow(row), QStringLiteral("conversation history open"));
}

void ConversationHistoryViewModel::remove(qint64 conversationId)
{
    launchTask(deleteConversation(conversationId), QStringLiteral("conversation history delete"));
}

QCoro::Task<void> ConversationHistoryViewModel::load(QString keywords)
{
    QPointer<ChatSession> chat = session();
    if (!chat || chat->isDisposed())
        co_return;
    m_pagingHeld = false;
    // A search asked for during a load is queued by the view model and runs
    // after it; the running load reports its own failure.
    const bool runs = !chat->isLoadingConversations() && !chat->isLoadingMoreConversations();
    const auto guard = LatestRequest::ownerGuard(this);
    QCoro::Task<void> loading = chat->loadConversations(std::move(keywords));
    co_await std::move(loading);
    if (guard && runs)
        reportFailure();
}

QCoro::Task<void> ConversationHistoryViewModel::loadMore()
{
    QPointer<ChatSession> chat = session();
    if (!canLoadMore())
        co_return;
    const auto guard = LatestRequest::ownerGuard(this);
    QCoro::Task<void> loading = chat->loadMoreConversations();
    co_await std::move(loading);
    if (!guard || !chat || !chat->hasError())
        co_return;
    // A failed page is not asked for again by every further scroll step near
    // the end (one toast each): only after the list left the end and came back.
    m_pagingHeld = true;
    reportFailure();
}

QCoro::Task<bool> ConversationHistoryViewModel::openRow(int row)
{
    QPointer<ChatSession> chat = session();
    if (!chat || chat->isDisposed())
        co_return false;
    if (chat->isGenerating()) {
        ToastController::instance().info(kBusy);
        co_return false;
    }
    ChatConversationListModel *list = chat->conversations();
    if (row < 0 || row >= list->count())
        co_return false;
    const auto guard = LatestRequest::ownerGuard(this);
    QCoro::Task<bool> opening = chat->openConversation(list->at(row));
    const bool opened = co_await std::move(opening);
    if (!guard)
        co_return false;
    if (opened)
        emit closeRequested();
    else
        reportFailure();
    co_return opened;
}

QCoro::Task<void> ConversationHistoryViewModel::deleteConversation(qint64 conversationId)
{
    QPointer<ChatSession> chat = session();
    // Refused by the view model while these run, which sets no error.
    if (!chat || chat->isDisposed() || chat->isGenerating() || chat->isLoadingConversations())
        co_return;
    // The deletion sets no error of its own when it succeeds: a stale banner
    // must not read as its failure.
    chat->clearError();
    const auto guard = LatestRequest::ownerGuard(this);
    QCoro::Task<void> deleting = chat->deleteConversation(conversationId);
    co_await std::move(deleting);
    if (guard)
        reportFailure();
}

} // namespace tvr
