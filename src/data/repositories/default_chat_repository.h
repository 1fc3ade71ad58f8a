#pragma once

#include "data/repositories/chat_authentication_exception.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/chat_repository_exception.h"
#include "data/services/chat_service.h"

#include <memory>

namespace tvr {

// ChatRepository over DefaultChatService: tests the replies with the shared
// success rule and reads them into the chat models.
class DefaultChatRepository final : public ChatRepository
{
public:
    static inline const QString kConfigurationFailed = QStringLiteral("模型配置加载失败");
    static inline const QString kAgentOptionsBadFormat = QStringLiteral("智能体列表响应格式错误");
    static inline const QString kHistoryBadFormat = QStringLiteral("对话历史响应格式错误");
    static inline const QString kConversationsBadFormat = QStringLiteral("历史对话响应格式错误");
    static inline const QString kDeleteFailed = QStringLiteral("删除历史对话失败");
    static inline const QString kLikeFailed = QStringLiteral("点赞失败");
    static inline const QString kShareNoTargets = QStringLiteral("请选择要分享的对话");
    static inline const QString kShareFailed = QStringLiteral("分享链接生成失败");
    static inline const QString kUploadFailed = QStringLiteral("附件上传失败");
    static inline const QString kUploadMissingFileId = QStringLiteral("附件上传成功但缺少文件 ID");
    // The message of a failed reply read for its data, when it carries none.
    static inline const QString kRequestFailed = QStringLiteral("请求失败");

    explicit DefaultChatRepository(std::shared_ptr<DefaultChatService> service);

    std::unique_ptr<ChatAnswerSession> startAnswer(const ChatAnswerRequest &request) override;
    QCoro::Task<ChatConfiguration> fetchConfiguration() override;
    QCoro::Task<QList<ChatAgentOption>> fetchChatAgentOptions() override;
    QCoro::Task<QList<ChatMessage>> fetchHistory(qint64 tid) override;
    QCoro::Task<QList<ChatConversationSummary>> fetchConversations(QString keywords, int page) override;
    QCoro::Task<void> deleteConversation(qint64 tid) override;
    QCoro::Task<QList<ChatGeneratedAttachment>> fetchGeneratedAttachments(QString questionId) override;
    QCoro::Task<void> likeAnswer(QString questionId) override;
    QCoro::Task<QString> createShareLink(QList<ChatShareTarget> targets) override;
    QCoro::Task<ChatAttachment> uploadFile(ChatUploadInput input) override;
    std::optional<QString> lastShareMessage() const override;

private:
    std::shared_ptr<DefaultChatService> m_service;
    // Shared with running calls, so a late share reply never writes into a gone repository.
    std::shared_ptr<std::optional<QString>> m_lastShareMessage = std::make_shared<std::optional<QString>>();
};

} // namespace tvr
