#pragma once

#include "views_models/chat/chat_question_text_model.h"
#include "state/chat/pending_citation_list_model.h"
#include "views_models/chat/chat_view_model.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tvr {

class AppNavigation;

// The state the conversation screen keeps while it is shown, and its rules:
// the question's text model, the screen's own error (the chip limit), the
// composer's send rule, sending, uploads that put a default question in an
// empty input, and the removal of the skill chip. The conversation itself
// stays in the app-wide chat state and outlives the screen; the screen built, the
// view model starts (once per run).
class ChatConversationController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tvr::ChatViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(tvr::ChatQuestionTextModel *textModel READ textModel CONSTANT)
    Q_PROPERTY(QString stockCode READ stockCode WRITE setStockCode NOTIFY stockCodeChanged)
    // The host's staged chips (the home screen's references); none by default.
    Q_PROPERTY(tvr::PendingCitationListModel *homeCitationItems READ homeCitationItems WRITE setHomeCitationItems
                   NOTIFY homeCitationItemsChanged)
    // The chips shown above the input: the host's, then the view model's not among them.
    Q_PROPERTY(tvr::PendingCitationListModel *citationItems READ citationItems CONSTANT)
    // Shown chips the host holds beyond the view model's own.
    Q_PROPERTY(int extraCitationCount READ extraCitationCount NOTIFY chipsChanged)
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

    void classBegin() override {}
    void componentComplete() override;

    ChatViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(ChatViewModel *viewModel);
    ChatQuestionTextModel *textModel() const { return m_textModel; }
    QString stockCode() const { return m_stockCode; }
    void setStockCode(const QString &code);
    PendingCitationListModel *homeCitationItems() const { return m_homeChips; }
    void setHomeCitationItems(PendingCitationListModel *chips);
    PendingCitationListModel *citationItems() const { return m_chips; }
    int extraCitationCount() const;
    // The navigation the material page opens through; the application's when unset.
    void setNavigation(AppNavigation *navigation) { m_navigation = navigation; }
    AppNavigation *navigation() const;
    // The host's chips in their order, then each view model chip whose kind
    // and id are not among them.
    static QList<PendingCitationItem> mergePendingCitationItems(const QList<PendingCitationItem> &homeChips,
                                                                const QList<PendingCitationItem> &viewModelChips);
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
    // The remove control of a shown chip: the view model drops it, then the host
    // is told so that it drops its own copy.
    Q_INVOKABLE void removeCitationChip(int row);
    // The selected skill needs files: its material page, whose choice comes back as chips.
    Q_INVOKABLE void openMaterialSelection();
    Q_INVOKABLE void copyText(const QString &text);
    // Likes or unlikes the answer and confirms it with a toast.
    Q_INVOKABLE void likeAnswer(const QString &answerId);
    Q_INVOKABLE void regenerateAnswer(const QString &answerId);
    // The chips a question went with (references, then files, no duplicates),
    // as maps of the chip's fields: id, kind (ChatKinds.Citation), title,
    // secondaryText, sourceKind (ChatKinds.ReferenceSource), fileType, size.
    Q_INVOKABLE QVariantList messageChips(const QString &messageId) const;

    QCoro::Task<bool> submitAsync();
    QCoro::Task<bool> likeAnswerAsync(QString answerId);
    QCoro::Task<int> uploadFilesAsync(QList<QUrl> files);
    // True when materials came back and were staged.
    QCoro::Task<bool> openSelectedAgentMaterialSelection();

signals:
    void viewModelChanged();
    void homeCitationItemsChanged();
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
    // A staged reference chip was removed; `sourceKind` is its kind's name.
    void citationRemoved(const QString &chipId, const QString &sourceKind);

private:
    // After the events queued with the screen, so that it shows first.
    void initializeViewModelSoon();
    void setLocalError(const QString &message);
    void applyPresetQuestion();
    void refreshChips();
    void followSession();
    // The state behind the view model: what this controller reads and drives.
    ChatSession *session() const { return m_viewModel ? m_viewModel->session() : nullptr; }

    QPointer<ChatViewModel> m_viewModel;
    ChatQuestionTextModel *m_textModel;
    QString m_stockCode;
    QPointer<PendingCitationListModel> m_homeChips;
    PendingCitationListModel *m_chips;
    QList<QMetaObject::Connection> m_homeConnections;
    AppNavigation *m_navigation = nullptr;
    int m_lastPresetRevision = 0;
    bool m_componentComplete = false;
    QString m_localError;
    QList<QMetaObject::Connection> m_connections;
    QList<QMetaObject::Connection> m_sessionConnections;
};

} // namespace tvr
