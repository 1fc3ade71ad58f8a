#pragma once

#include "views_models/chat/chat_question_text_model.h"
#include "views_models/chat/chat_view_model.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tvr {

// The state the conversation screen keeps while it is shown, and its rules:
// the question's text model, the screen's own error (the chip limit), the
// composer's send rule, sending, uploads that put a default question in an
// empty input, and the removal of the skill chip. The conversation itself
// stays in the ChatViewModel and outlives the screen.
class ChatConversationController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvr::ChatViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(tvr::ChatQuestionTextModel *textModel READ textModel CONSTANT)
    Q_PROPERTY(QString stockCode READ stockCode WRITE setStockCode NOTIFY stockCodeChanged)
    // Staged chips the host counts beyond the view model's own (none by default).
    Q_PROPERTY(int extraCitationCount READ extraCitationCount WRITE setExtraCitationCount NOTIFY chipsChanged)
    Q_PROPERTY(int citationCount READ citationCount NOTIFY chipsChanged)
    Q_PROPERTY(bool hasAttachmentChips READ hasAttachmentChips NOTIFY chipsChanged)
    Q_PROPERTY(QString localErrorMessage READ localErrorMessage NOTIFY localErrorMessageChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    Q_PROPERTY(QString selectedAgentLabel READ selectedAgentLabel NOTIFY agentChanged)

public:
    static inline const QString kTooManyCitations = QStringLiteral("最多只能引用 5 个素材");
    static inline const QString kMaterialRequired = QStringLiteral("请先选择公告或上传素材");
    static inline const QString kUploadedQuestion = QStringLiteral("总结文档的主要内容");
    static inline const QString kCopied = QStringLiteral("复制成功");
    static constexpr int kMaxCitations = 5;

    explicit ChatConversationController(QObject *parent = nullptr);
    ~ChatConversationController() override;

    ChatViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(ChatViewModel *viewModel);
    ChatQuestionTextModel *textModel() const { return m_textModel; }
    QString stockCode() const { return m_stockCode; }
    void setStockCode(const QString &code);
    int extraCitationCount() const { return m_extraCitationCount; }
    void setExtraCitationCount(int count);
    int citationCount() const;
    bool hasAttachmentChips() const;
    QString localErrorMessage() const { return m_localError; }
    bool canSubmit() const;
    QString selectedAgentLabel() const;

    // The send button and Enter: stops a streaming answer, or checks the chip
    // limit and the skill's material, then sends the typed question.
    Q_INVOKABLE void submit();
    // Local files (paths or file: URLs) picked for upload.
    Q_INVOKABLE void uploadFiles(const QList<QUrl> &files);
    // The skill chip was removed: skill, staged references and uploads go.
    Q_INVOKABLE void clearAgentAndReferences();
    Q_INVOKABLE void clearLocalError();
    Q_INVOKABLE void copyText(const QString &text);
    // Likes or unlikes the answer and confirms it with a toast.
    Q_INVOKABLE void likeAnswer(const QString &answerId);
    Q_INVOKABLE void regenerateAnswer(const QString &answerId);
    // The chips a question went with (references, then files, no duplicates),
    // as maps of the chip's fields: id, kind, title, secondaryText,
    // sourceKind, fileType, size.
    Q_INVOKABLE QVariantList messageChips(const QString &messageId) const;

    QCoro::Task<bool> submitAsync();
    QCoro::Task<bool> likeAnswerAsync(QString answerId);
    QCoro::Task<int> uploadFilesAsync(QList<QUrl> files);

Q_SIGNALS:
    void viewModelChanged();
    void stockCodeChanged();
    void chipsChanged();
    void localErrorMessageChanged();
    void canSubmitChanged();
    void agentChanged();
    // A question went out: the screen follows the list's end again.
    void submitted();
    // The selected skill needs material first.
    void materialSelectionRequested(const QString &agentKey);
    // The staged references went with a question or with the skill chip; the
    // host drops its own copies.
    void referencesCleared();

private:
    void setLocalError(const QString &message);
    void applyPresetQuestion();
    void refreshChips();

    QPointer<ChatViewModel> m_viewModel;
    ChatQuestionTextModel *m_textModel;
    QString m_stockCode;
    int m_extraCitationCount = 0;
    int m_lastPresetRevision = 0;
    QString m_localError;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tvr
