/*
 * Drives a ChatSession against the scripted repository of a ChatFixture and checks the lists it
 * keeps: staged sources and their chips, pending uploads, the paged conversation history, the
 * opened conversation, and share links. Each test builds its own fixture, so nothing carries over
 * from one to the next. Replies and failures are queued on the repository before the session call
 * that uses them; QCoro::waitFor then runs the call to its end, and the result is read from
 * getters, models and signal spies. Where calls must overlap, holdNext() parks a repository call
 * until release(), which leaves room to act on the session in between.
 */
#include "support/test_main.h"
#include "views_models/chat/chat_view_model_fixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace tvr;
using namespace tvr::testing;

namespace {

// Only tid, title and mode are set; the title is derived from the tid, so entries with different
// tids also differ in title.
ChatConversationSummary entry(qint64 tid, ChatMode mode = ChatMode::chat)
{
    ChatConversationSummary summary;
    summary.tid = tid;
    summary.title = QStringLiteral("对话 %1").arg(tid);
    summary.mode = mode;
    return summary;
}

// Gives consecutive tids from first to first + count - 1: entries(15, 20) yields 15 to 34. A count
// of zero gives an empty list.
QList<ChatConversationSummary> entries(qint64 first, int count)
{
    QList<ChatConversationSummary> out;
    for (int i = 0; i < count; ++i)
        out << entry(first + i);
    return out;
}

// Keeps the model's order, so a comparison with the result checks the sequence as well as the
// members.
QList<qint64> tids(const ChatConversationListModel &model)
{
    QList<qint64> out;
    for (const ChatConversationSummary &summary : model.items())
        out << summary.tid;
    return out;
}

// Writes each chip as kind:title, so that one list comparison covers kind, title and order
// together.
QStringList chipTexts(const ChatSession &vm)
{
    QStringList out;
    for (const PendingCitationItem &chip : vm.pendingCitationItemList())
        out << pendingCitationKindName(chip.kind) + u':' + chip.title;
    return out;
}

ChatMessage historyMessage(const QString &id, ChatMessageRole role, const QString &content)
{
    ChatMessage message;
    message.id = id;
    message.role = role;
    message.content = content;
    message.isComplete = true;
    return message;
}

} // namespace

// Qt Test runs the private slots one by one as test functions; a slot whose name ends in _data is
// not a test itself but supplies the rows for the slot it is named after.
class TstChatViewModelLists : public QObject
{
    Q_OBJECT

private slots:
    // The spy exists before the first call, so a count of 1 after two calls means the first one
    // notified and the second stayed silent.
    void setAgentSourcesTwiceNotifiesOnce()
    {
        ChatFixture f;
        QSignalSpy changed(&f.chat(), &ChatSession::changed);
        ChatAgentSource withoutPayload = source("w1", 8, QStringLiteral("底稿"));
        ChatAgentSource withEmptyPayload = withoutPayload;
        // The copy differs from withoutPayload in the payload alone, so only the payload
        // comparison could cause a second notification.
        withEmptyPayload.payload = Json::object();
        f.chat().setAgentSources({withoutPayload}, {reference("w1", QStringLiteral("底稿"))});
        // A missing and an empty payload count as equal.
        f.chat().setAgentSources({withEmptyPayload}, {reference("w1", QStringLiteral("底稿"))});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.chat().referenceItems()->count(), 1);

        // A payload with content is a real change even though the id, the title and the reference
        // stay the same, so the count goes to 2.
        ChatAgentSource withPayload = withoutPayload;
        withPayload.payload = Json{{"id", "w1"}};
        f.chat().setAgentSources({withPayload}, {reference("w1", QStringLiteral("底稿"))});
        QCOMPARE(changed.count(), 2);
        // The context lists are already empty here, and setting them to empty again must not
        // notify.
        f.chat().setContextAgentSources({}, {});
        QCOMPARE(changed.count(), 2);
    }

    // A source that is already in the context is taken out and appended in its new form: [a, b]
    // plus a new a becomes [b, a], with the new title in the last place.
    void addContextAgentSourcesReplacesAndMovesToTheEnd()
    {
        ChatFixture f;
        f.chat().setContextAgentSources({source("a", "feed_action", QStringLiteral("甲")), source("b", 8)},
                                      {reference("a", QStringLiteral("甲"))});
        // Created after the setup call, so that the notification from staging a and b is not
        // counted.
        QSignalSpy changed(&f.chat(), &ChatSession::changed);
        f.chat().addContextAgentSources({source("a", "feed_action", QStringLiteral("甲新"))},
                                      {reference("b", QStringLiteral("乙"))});
        QCOMPARE(changed.count(), 1);
        const QList<ChatAgentSource> &context = f.chat().contextAgentSources();
        QCOMPARE(context.size(), 2);
        QCOMPARE(context.at(0).id, Json("b"));
        QCOMPARE(context.at(1).title, QStringLiteral("甲新"));
        // The given items replace the context items as a whole.
        QCOMPARE(f.chat().contextReferenceItems(), (QList<ChatReferenceItem>{reference("b", QStringLiteral("乙"))}));

        // The same call again finds a already last with the same content and the same reference
        // items, so the outcome is identical and no signal may follow.
        f.chat().addContextAgentSources({source("a", "feed_action", QStringLiteral("甲新"))},
                                      {reference("b", QStringLiteral("乙"))});
        QCOMPARE(changed.count(), 1);
    }

    // Confirmed references come before context ones. r1 and f1 are confirmed, f2 and r2 are
    // context; f2 is dropped because f1 came first with the same last argument, which leaves r1,
    // f1 and r2, and the upload makes the fourth chip.
    void referencesAndChips()
    {
        ChatFixture f;
        const auto feed = ChatReferenceSourceKind::homeFeed;
        f.chat().setAgentSources({}, {reference("r1", QStringLiteral("资料")), reference("f1", QStringLiteral("快讯"), feed,
                                                                                       QStringLiteral("同一标题"))});
        f.chat().setContextAgentSources({}, {reference("f2", QStringLiteral("卡片"), feed, QStringLiteral("同一标题")),
                                           reference("r2", QStringLiteral("报告"))});
        QVERIFY(QCoro::waitFor(f.chat().uploadFiles({uploadInput(QStringLiteral("a.pdf"))})) == 1);
        // Two feed references with one title count once; uploads come last.
        QCOMPARE(f.chat().referenceItems()->count(), 3);
        QCOMPARE(chipTexts(f.chat()), (QStringList{QStringLiteral("reference:资料"), QStringLiteral("reference:快讯"),
                                                 QStringLiteral("reference:报告"), QStringLiteral("attachment:a.pdf")}));
        QCOMPARE(f.chat().pendingCitationItems()->count(), 4);
        // Row 3 is the upload. The model hands the kind out as a plain int of ChatKinds::Citation,
        // so the expected value is cast the same way before it is wrapped in a QVariant.
        QCOMPARE(f.chat().pendingCitationItems()->data(f.chat().pendingCitationItems()->index(3),
                                                     PendingCitationListModel::KindRole),
                 QVariant(int(ChatKinds::Citation::Attachment)));
    }

    // The sources passed for removal are built without the title 甲, yet the staged n1 is still
    // found, so the match does not depend on the title.
    void removeAgentSource()
    {
        ChatFixture f;
        f.chat().setAgentSources({source("n1", "feed_action", QStringLiteral("甲")), source("w1", 8)},
                               {reference("n1", QStringLiteral("甲"))});
        f.chat().setContextAgentSources({source("n1", "feed_action", QStringLiteral("甲"))}, {});
        f.chat().setChatAgentMaterialSelected(true);
        QSignalSpy changed(&f.chat(), &ChatSession::changed);

        // An id that is not staged changes nothing and must not notify.
        f.chat().removeAgentSource(source("zz", "feed_action"));
        QCOMPARE(changed.count(), 0);

        // One call removes n1 from the confirmed sources, the context sources and the confirmed
        // references, and notifies once for all three. The material flag stays on because w1 is
        // still staged.
        f.chat().removeAgentSource(source("n1", "feed_action"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.chat().confirmedAgentSources().size(), 1);
        QVERIFY(f.chat().contextAgentSources().isEmpty());
        QVERIFY(f.chat().confirmedReferenceItems().isEmpty());
        QVERIFY(f.chat().chatAgentMaterialSelected());

        // w1 was the last staged source, so removing it also switches the material flag off.
        f.chat().removeAgentSource(source("w1", 8));
        QVERIFY(!f.chat().chatAgentMaterialSelected());
    }

    void removePendingCitation()
    {
        ChatFixture f;
        // Two sources share the id r1 and differ in their second argument, while one reference
        // stands for them. Removing that one chip must therefore take both sources away.
        f.chat().setAgentSources({source("r1", 8), source("r1", 9)}, {reference("r1", QStringLiteral("资料"))});
        QCoro::waitFor(f.chat().uploadFiles({uploadInput(QStringLiteral("a.pdf"))}));
        QCOMPARE(f.chat().pendingCitationItems()->count(), 2);
        QSignalSpy changed(&f.chat(), &ChatSession::changed);

        // An attachment chip goes through removePendingAttachment only.
        const PendingCitationItem attachmentChip = f.chat().pendingCitationItemList().at(1);
        f.chat().removePendingCitation(attachmentChip);
        QCOMPARE(changed.count(), 0);

        // Row 0 is the reference chip, since uploads come last. The material flag survives this
        // removal because the attachment is still pending.
        f.chat().removePendingCitation(f.chat().pendingCitationItemList().at(0));
        QCOMPARE(changed.count(), 1);
        QVERIFY(f.chat().confirmedAgentSources().isEmpty());
        QCOMPARE(chipTexts(f.chat()), QStringList{QStringLiteral("attachment:a.pdf")});
        QVERIFY(f.chat().chatAgentMaterialSelected());

        // attachmentChip is a copy taken before row 0 was removed, so its id still names the
        // upload. With it gone neither sources nor attachments are left, and the flag goes off.
        f.chat().removePendingAttachment(attachmentChip.id);
        QVERIFY(f.chat().pendingAttachmentList().isEmpty());
        QVERIFY(!f.chat().chatAgentMaterialSelected());
    }

    // Column names and types must match the QFETCH lines in uploads(). Each row has at least one
    // file that goes through, which the check for a single rowsInserted signal relies on.
    void uploads_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<int>("uploaded");
        QTest::addColumn<QString>("error");
        QTest::newRow("all uploaded") << QStringList{"a.pdf", "b.docx"} << QStringList{} << 2 << QString();
        // A refused file does not stop the ones after it: b.exe is skipped, c.txt still goes up,
        // so 2 of 3 succeed. The message ends with the name of the refused file.
        QTest::newRow("one refused by the policy")
            << QStringList{"a.pdf", "b.exe", "c.txt"} << QStringList{} << 2
            << QStringLiteral("只支持 PDF、TXT、MD、DOC、DOCX、CSV、PPT、PPTX、XLS、XLSX、HTML、WPS 文件：b.exe");
        // With a single failure the error is the file name joined to the repository's own text,
        // which uploads() sets for the titles in the failing column.
        QTest::newRow("one failed upload") << QStringList{"a.pdf", "b.pdf"} << QStringList{"b.pdf"} << 1
                                           << QStringLiteral("b.pdf：文件太大了");
        // a.exe is refused by the policy and c.pdf fails in the repository. Two problems, even of
        // different kinds, give the general message instead of one naming a file, and b.pdf
        // between them still counts as 1.
        QTest::newRow("two problems") << QStringList{"a.exe", "b.pdf", "c.pdf"} << QStringList{"c.pdf"} << 1
                                      << ChatSession::kSomeUploadsFailed;
    }

    void uploads()
    {
        QFETCH(QStringList, titles);
        QFETCH(QStringList, failing);
        QFETCH(int, uploaded);
        QFETCH(QString, error);
        ChatFixture f;
        // Failures are keyed by title, so only the listed files fail and the others get the
        // repository's normal reply.
        for (const QString &title : failing)
            f.repository->uploadFailures.insert(title, QStringLiteral("文件太大了"));
        QList<ChatUploadInput> inputs;
        for (const QString &title : titles)
            inputs << uploadInput(title);
        QSignalSpy chips(f.chat().pendingAttachments(), &QAbstractItemModel::rowsInserted);
        QCOMPARE(QCoro::waitFor(f.chat().uploadFiles(inputs)), uploaded);
        QCOMPARE(f.chat().errorMessageOrEmpty(), error);
        QCOMPARE(f.chat().pendingAttachmentList().size(), uploaded);
        QCOMPARE(f.chat().pendingAttachments()->count(), uploaded);
        // The material flag follows from what was uploaded, not from what was asked for.
        QCOMPARE(f.chat().chatAgentMaterialSelected(), uploaded > 0);
        QVERIFY(!f.chat().isUploading());
        // The new chips appear once, when all inputs are done.
        QCOMPARE(chips.count(), 1);
    }

    void uploadsRunOneAfterAnotherAndReplaceTheSameFile()
    {
        ChatFixture f;
        // Parks the upload of a.pdf, so the checks up to release() see the session in the middle
        // of a batch.
        auto hold = f.repository->upload.holdNext();
        auto running = f.chat().uploadFiles({uploadInput(QStringLiteral("a.pdf")), uploadInput(QStringLiteral("b.pdf"))});
        QVERIFY(f.chat().isUploading());
        // Only a.pdf has reached the repository; b.pdf waits until it is done.
        QCOMPARE(f.repository->uploads.size(), 1);
        // A second batch during a running one is turned down with 0 rather than queued. The total
        // of 2 repository uploads after the release confirms that c.pdf was never sent.
        QCOMPARE(QCoro::waitFor(f.chat().uploadFiles({uploadInput(QStringLiteral("c.pdf"))})), 0);
        // A question cannot be sent either while an upload is running.
        QCOMPARE(f.send(QStringLiteral("问")), false);
        release(hold);
        QCOMPARE(QCoro::waitFor(std::move(running)), 2);
        QCOMPARE(f.repository->uploads.size(), 2);

        ChatAttachment same;
        // This is the file id that the earlier a.pdf upload received. The reply to a2.pdf reuses
        // it, so the old attachment is replaced and the new one goes to the end: the list stays at
        // 2 instead of growing to 3.
        same.fileId = QStringLiteral("file-a.pdf");
        same.title = QStringLiteral("a 新版.pdf");
        f.repository->upload.reply(same);
        QCOMPARE(QCoro::waitFor(f.chat().uploadFiles({uploadInput(QStringLiteral("a2.pdf"))})), 1);
        QCOMPARE(f.chat().pendingAttachmentList().size(), 2);
        QCOMPARE(f.chat().pendingAttachmentList().last().title, QStringLiteral("a 新版.pdf"));

        // One attachment remains after this, so the material flag must stay on; it goes off only
        // once the list is cleared.
        f.chat().removePendingAttachment(QStringLiteral("file-b.pdf"));
        QCOMPARE(f.chat().pendingAttachmentList().size(), 1);
        QVERIFY(f.chat().chatAgentMaterialSelected());
        f.chat().clearPendingAttachments();
        QVERIFY(f.chat().pendingAttachmentList().isEmpty());
        QVERIFY(!f.chat().chatAgentMaterialSelected());
    }

    void historyPaging()
    {
        ChatFixture f;
        f.repository->conversations.reply(entries(1, 20));
        // The keywords are trimmed before they are sent and are also stored trimmed. A page of 20
        // counts as full, so more pages are assumed to exist.
        QCoro::waitFor(f.chat().loadConversations(QStringLiteral("  研报 ")));
        QCOMPARE(f.repository->conversationQueries.last(), qMakePair(QStringLiteral("研报"), 1));
        QCOMPARE(f.chat().conversations()->count(), 20);
        QVERIFY(f.chat().hasMoreConversations());
        QCOMPARE(f.chat().conversationPage(), 1);
        QCOMPARE(f.chat().conversationKeywords(), QStringLiteral("研报"));

        // A full page of repeats and new ones: only the new ones are added,
        // the more-flag follows the page's size.
        QList<ChatConversationSummary> second = entries(15, 20);
        second << entry(40);
        // The reply holds tids 15 to 34, as mid() leaves out 40. 15 to 20 repeat the first page
        // and 21 to 34 are new, so 20 + 14 gives 34 rows.
        f.repository->conversations.reply(second.mid(0, 20));
        // Loading more has to insert rows instead of resetting the model, because a reset makes
        // attached views drop their selection and current item.
        QSignalSpy resets(f.chat().conversations(), &QAbstractItemModel::modelReset);
        QCoro::waitFor(f.chat().loadMoreConversations());
        QCOMPARE(f.repository->conversationQueries.last(), qMakePair(QStringLiteral("研报"), 2));
        QCOMPARE(f.chat().conversations()->count(), 34);
        QCOMPARE(tids(*f.chat().conversations()).last(), 34);
        QCOMPARE(resets.count(), 0);
        QVERIFY(f.chat().hasMoreConversations());
        QCOMPARE(f.chat().conversationPage(), 2);

        // A failed page must not advance the page number: it stays at 2, so the next attempt asks
        // for page 3 again and no page is skipped.
        f.repository->conversations.fail<ChatRepositoryException>(QStringLiteral("网络不佳"));
        QCoro::waitFor(f.chat().loadMoreConversations());
        QCOMPARE(f.chat().errorMessageOrEmpty(), QStringLiteral("网络不佳"));
        QCOMPARE(f.chat().conversationPage(), 2);
        QCOMPARE(f.chat().conversations()->count(), 34);

        // An empty page is a successful load: the page number moves on to 3, and the more-flag
        // goes off.
        f.repository->conversations.reply({});
        QCoro::waitFor(f.chat().loadMoreConversations());
        QVERIFY(!f.chat().hasMoreConversations());
        QCOMPARE(f.chat().conversationPage(), 3);
        QCOMPARE(f.chat().conversations()->count(), 34);
        // Without the more-flag the call returns before it reaches the repository. The 4 queries
        // are page 1, page 2, the failed page 3 and the empty one.
        QCoro::waitFor(f.chat().loadMoreConversations());
        QCOMPARE(f.repository->conversationQueries.size(), 4);

        // A failed search keeps the list and its keywords.
        f.repository->conversations.fail<ChatAuthenticationException>(QStringLiteral("登录过期"));
        QCoro::waitFor(f.chat().loadConversations(QStringLiteral("别的")));
        // An authentication failure leaves no error on the session, unlike the
        // ChatRepositoryException above, whose text became the error message.
        QVERIFY(!f.chat().hasError());
        QCOMPARE(f.chat().conversations()->count(), 34);
        QCOMPARE(f.chat().conversationKeywords(), QStringLiteral("研报"));
    }

    void searchDuringALoadRunsAfterIt()
    {
        ChatFixture f;
        // The hold catches the first query. The two replies are used in order: tids 1 to 3 for 甲,
        // then 100 and 101 for the search that follows it.
        auto hold = f.repository->conversations.holdNext();
        f.repository->conversations.reply(entries(1, 3));
        f.repository->conversations.reply(entries(100, 2));
        auto first = f.chat().loadConversations(QStringLiteral("甲"));
        QVERIFY(f.chat().isLoadingConversations());
        // Both waits return although the first load is still held, so these calls only note the
        // search and leave. The later keywords overwrite the earlier ones, and 乙 is never queried.
        QCoro::waitFor(f.chat().loadConversations(QStringLiteral("乙")));
        QCoro::waitFor(f.chat().loadConversations(QStringLiteral(" 丙 ")));
        QCOMPARE(f.repository->conversationQueries.size(), 1);
        release(hold);
        // The first task ends only after the follow-up search has run too, so waiting for it is
        // enough to see the results for 丙.
        QCoro::waitFor(std::move(first));
        QCOMPARE(f.repository->conversationQueries.size(), 2);
        QCOMPARE(f.repository->conversationQueries.last(), qMakePair(QStringLiteral("丙"), 1));
        QCOMPARE(tids(*f.chat().conversations()), (QList<qint64>{100, 101}));
        QCOMPARE(f.chat().conversationKeywords(), QStringLiteral("丙"));
        QVERIFY(!f.chat().isLoadingConversations());
        // Two entries are less than a full page, so nothing more is expected.
        QVERIFY(!f.chat().hasMoreConversations());
    }

    void openConversation()
    {
        ChatFixture f;
        QSignalSpy dropped(&f.chat(), &ChatSession::stagedSourcesDropped);
        f.chat().setAgentSources({source("w1", 8)}, {reference("w1", QStringLiteral("底稿"))});
        f.chat().setContextAgentSources({source("c1", 8)}, {reference("c1", QStringLiteral("上下文"))});
        QCoro::waitFor(f.chat().prepareAgentConversation(QStringLiteral("助手"), QStringLiteral("m"), QStringLiteral("p"),
                                                       QStringLiteral("预置"), {}));
        // Staging the context again after the agent is prepared makes sure there is some to drop
        // when the conversation opens. Clearing the spy next ties the later count of 1 to the
        // opening alone.
        f.chat().setContextAgentSources({source("c1", 8)}, {reference("c1", QStringLiteral("上下文"))});
        dropped.clear();
        f.repository->history.reply({historyMessage(QStringLiteral("h1"), ChatMessageRole::user, QStringLiteral("旧问")),
                                     historyMessage(QStringLiteral("h2"), ChatMessageRole::assistant,
                                                    QStringLiteral("旧答"))});
        // Opening takes tid, mode and messages from the chosen conversation and discards the
        // agent, its model override and the context sources. The confirmed source w1 is kept.
        QVERIFY(QCoro::waitFor(f.chat().openConversation(entry(42, ChatMode::agent))));
        QCOMPARE(f.repository->historyTids, QList<qint64>{42});
        QCOMPARE(f.chat().tid(), 42);
        QCOMPARE(f.chat().chatMode(), ChatMode::agent);
        QCOMPARE(f.messages().count(), 2);
        QVERIFY(!f.chat().hasActiveAgent());
        QVERIFY(f.chat().modelTypeOverride().isEmpty());
        QVERIFY(f.chat().contextAgentSources().isEmpty());
        QVERIFY(f.chat().contextReferenceItems().isEmpty());
        QCOMPARE(f.chat().confirmedAgentSources().size(), 1);
        QCOMPARE(dropped.count(), 1);
        QVERIFY(!f.chat().isLoading());

        f.repository->history.fail<ChatRepositoryException>(QStringLiteral("加载失败了"));
        // The session may switch only once the history has arrived: after a failed load,
        // conversation 42 and its two messages are still in place.
        QCOMPARE(QCoro::waitFor(f.chat().openConversation(entry(43))), false);
        QCOMPARE(f.chat().errorMessageOrEmpty(), QStringLiteral("加载失败了"));
        QCOMPARE(f.chat().tid(), 42);
        QCOMPARE(f.messages().count(), 2);

        // A negative tid is refused without asking the repository, and so is opening while the
        // question just sent is being answered. Only 42 and 43 were requested, and the send added
        // two messages to the two loaded ones.
        QCOMPARE(QCoro::waitFor(f.chat().openConversation(entry(-1))), false);
        f.send(QStringLiteral("新问"));
        QCOMPARE(QCoro::waitFor(f.chat().openConversation(entry(44))), false);
        QCOMPARE(f.repository->historyTids.size(), 2);
        QCOMPARE(f.messages().count(), 4);
    }

    void resetDuringOpenDropsTheLoadedHistory()
    {
        ChatFixture f;
        auto hold = f.repository->history.holdNext();
        // Gives the held call a message to deliver, so the empty list at the end shows that the
        // late reply was dropped and not that there was none.
        f.repository->history.reply({historyMessage(QStringLiteral("h1"), ChatMessageRole::user, QStringLiteral("旧问"))});
        auto opening = f.chat().openConversation(entry(42));
        QVERIFY(f.chat().isLoading());
        // Starting anew while the history is loading makes the pending open outdated. When it
        // resumes it must report false and leave tid at -1.
        f.chat().startNewConversation();
        release(hold);
        QCOMPARE(QCoro::waitFor(std::move(opening)), false);
        QCOMPARE(f.chat().tid(), -1);
        QCOMPARE(f.messages().count(), 0);
        QVERIFY(!f.chat().isLoading());
    }

    void deleteConversation()
    {
        ChatFixture f;
        f.repository->conversations.reply(entries(1, 3));
        QCoro::waitFor(f.chat().loadConversations());
        f.repository->history.reply({historyMessage(QStringLiteral("h1"), ChatMessageRole::user, QStringLiteral("问"))});
        QVERIFY(QCoro::waitFor(f.chat().openConversation(entry(2))));

        // Conversation 3 is not the open one, so only its row disappears; conversation 2 and its
        // message stay.
        QCoro::waitFor(f.chat().deleteConversation(3));
        QCOMPARE(tids(*f.chat().conversations()), (QList<qint64>{1, 2}));
        QCOMPARE(f.chat().tid(), 2);
        QCOMPARE(f.messages().count(), 1);

        // Deleting the open conversation also returns the session to an unsaved state, with tid -1
        // and no messages.
        QCoro::waitFor(f.chat().deleteConversation(2));
        QCOMPARE(tids(*f.chat().conversations()), QList<qint64>{1});
        QCOMPARE(f.chat().tid(), -1);
        QCOMPARE(f.messages().count(), 0);

        // The row is removed only after the repository has succeeded, so a failure keeps it in the
        // list and sets the error.
        f.repository->deletion.fail<ChatRepositoryException>(QStringLiteral("删不掉"));
        QCoro::waitFor(f.chat().deleteConversation(1));
        QCOMPARE(f.chat().errorMessageOrEmpty(), QStringLiteral("删不掉"));
        QCOMPARE(tids(*f.chat().conversations()), QList<qint64>{1});
    }

    // The starts nobody awaits (the controller's, the tools') report through state.
    void startsWithoutAWaitingCaller()
    {
        ChatFixture f;
        f.chat().submit(QStringLiteral(" 问 "), QStringLiteral("600000"));
        // submit() hands back nothing to wait on, so the macro keeps processing events until the
        // request shows up or its timeout ends.
        QTRY_COMPARE(f.repository->requests.size(), 1);
        QCOMPARE(f.repository->requests.at(0).question, QStringLiteral("问"));
        // After this answer the session is no longer generating, so the isGenerating() check at
        // the end can only be met by the regeneration.
        f.session().send(answerEvent(QStringLiteral("答"), 7, QStringLiteral("q-1"), true));
        QVERIFY(!f.chat().isGenerating());

        // An unknown answer id is expected to start nothing. The second request comes from the
        // real id and repeats the question that led to that answer.
        f.chat().regenerateAnswer(QStringLiteral("no-such-answer"), QStringLiteral("600000"));
        f.chat().regenerateAnswer(f.last().id, QStringLiteral("600000"));
        QTRY_COMPARE(f.repository->requests.size(), 2);
        QCOMPARE(f.repository->requests.at(1).question, QStringLiteral("问"));
        QVERIFY(f.chat().isGenerating());
    }

    void shareLink()
    {
        ChatFixture f;
        // With no targets the call gives nullopt and sets kShareNoTargets. The later successful
        // call has to clear that error again.
        QCOMPARE(QCoro::waitFor(f.chat().createShareLink({})), std::nullopt);
        QCOMPARE(f.chat().errorMessageOrEmpty(), ChatSession::kShareNoTargets);
        f.repository->share.reply(QStringLiteral("https://example.com/s/1"));
        f.repository->shareMessage = QStringLiteral("分享成功");
        QCOMPARE(QCoro::waitFor(f.chat().createShareLink({ChatShareTarget{5, QStringLiteral("q")}})),
                 std::optional<QString>(QStringLiteral("https://example.com/s/1")));
        QVERIFY(!f.chat().hasError());
        QCOMPARE(f.chat().lastShareMessage(), QStringLiteral("分享成功"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output must be included at the
// end, after the class definition; without it the meta-object code would be missing at link time.
TVR_TEST_GUILESS_MAIN(TstChatViewModelLists)
#include "tst_chat_view_model_lists.moc"
