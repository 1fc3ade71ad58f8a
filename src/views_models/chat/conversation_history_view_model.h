#pragma once

#include "views_models/chat/chat_view_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

namespace tvr {


// The conversation history page's actions over the application's chat state.
// The list, its loading flags and the more-flag live in the app-wide chat state and
// survive the page; this object only starts the loads, pages on scroll, opens
// and deletes, and turns their failures into error toasts (the view model's
// error banner lies behind the page).
class ConversationHistoryViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tvr::ChatViewModel *chat READ chat WRITE setChat NOTIFY chatChanged)

public:
    static inline const QString kBusy = QStringLiteral("回答生成中，请先停止生成");
    // Paging starts when the end of the list is this close.
    static constexpr qreal kLoadMoreDistance = 160;

    explicit ConversationHistoryViewModel(QObject *parent = nullptr);
    ~ConversationHistoryViewModel() override;

    ChatViewModel *chat() const { return m_chat; }
    void setChat(ChatViewModel *chat);

    // A first page for these keywords (the view model trims them).
    Q_INVOKABLE void search(const QString &keywords);
    // A scroll change of the list: asks for the next page near its end.
    Q_INVOKABLE void scrolled(qreal contentY, qreal contentHeight, qreal viewHeight);
    // Opens the entry at that row; closeRequested() once it is open.
    Q_INVOKABLE void open(int row);
    // After a confirmed deletion.
    Q_INVOKABLE void remove(qint64 conversationId);

    QCoro::Task<void> load(QString keywords);
    QCoro::Task<void> loadMore();
    QCoro::Task<bool> openRow(int row);
    QCoro::Task<void> deleteConversation(qint64 conversationId);

signals:
    void chatChanged();
    // The entry opened: the page leaves, the AI pane shows the conversation.
    void closeRequested();

private:
    // An error toast with the view model's text, when it set one.
    void reportFailure();
    bool canLoadMore() const;
    // The state behind the page's view: what this object drives.
    ChatSession *session() const { return m_chat ? m_chat->session() : nullptr; }

    QPointer<ChatViewModel> m_chat;
    bool m_pagingHeld = false;
};

} // namespace tvr
