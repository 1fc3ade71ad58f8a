#include "design/tvr_design_qml.h"
#include "support/colour_contrast.h"
#include "support/quick_items.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views/chat/chat_conversation_controller.h"
#include "views/chat/chat_text_format.h"
#include "views_models/chat/chat_message_row_model.h"
#include "views_models/chat/chat_view_model_fixture.h"
#include "views_models/chat/streaming_answer_markdown_state.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QPointer>
#include <QScopeGuard>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <functional>
#include <optional>

using namespace tvr;
using namespace tvr::testing;

// The conversation screen over a chat view model on a scripted repository:
// the empty conversation, sending, the streamed answer, stopping, the chip
// limit and the error banner.
class TstAiConversationView : public QObject
{
    Q_OBJECT

private:
    QQuickWindow m_window;
    QQmlEngine m_engine;
    std::unique_ptr<ChatFixture> m_chat;
    std::unique_ptr<QQuickItem> m_view;

    void create(const std::function<void(ScriptedChatRepository &)> &script = {})
    {
        m_view.reset();
        m_chat = std::make_unique<ChatFixture>();
        if (script)
            script(*m_chat->repository);
        QQmlComponent component(&m_engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/chat/AiConversationView.qml")));
        m_view.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("viewModel"), QVariant::fromValue(&m_chat->view())},
             {QStringLiteral("stockCode"), QStringLiteral("600000")}})));
        QVERIFY2(m_view, qPrintable(component.errorString()));
        m_view->setParentItem(m_window.contentItem());
        m_view->setSize(m_window.size());
        QTRY_VERIFY(m_chat->chat().isInitialized());
    }

    QQuickItem *item(const QString &name) { return test::findItem(m_view.get(), name); }
    // The list's item for `row`, none while that row is not built.
    static QQuickItem *rowItem(QQuickItem *list, int row)
    {
        QQuickItem *found = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, found), Q_ARG(int, row));
        return found;
    }
    bool shown(const QString &name)
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    // An item of the last message's rows (an answer's head, blocks and end).
    bool shownInLast(const QString &name)
    {
        QQuickItem *list = item(QStringLiteral("chat-message-list"));
        auto *content = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
        if (!content)
            return false;
        for (QQuickItem *row : content->childItems()) {
            if (row->property("messageId").toString() != m_chat->last().id)
                continue;
            QQuickItem *found = test::findItem(row, name);
            if (found && found->isVisible())
                return true;
        }
        return false;
    }
    ChatConversationController *controller()
    {
        return m_view->property("controller").value<ChatConversationController *>();
    }
    void typeQuestion(const QString &text)
    {
        QQuickItem *field = item(QStringLiteral("chat-question-input"));
        QVERIFY(field);
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        // Committed as an input method does it: the text is Chinese.
        QInputMethodEvent commit(QString(), {});
        commit.setCommitString(text);
        QCoreApplication::sendEvent(field, &commit);
        QCOMPARE(controller()->textModel()->userText(), text);
    }
    void tap(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target && target->isVisible(), qPrintable(name));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    // A mouse drag over the list by `dy` (down scrolls towards the top).
    void drag(QQuickItem *list, int dy)
    {
        // In the side margin: a press on a bubble's text selects it instead.
        QPoint at = list->mapToScene(QPointF(4, list->height() / 2)).toPoint();
        QTest::mousePress(&m_window, Qt::LeftButton, {}, at);
        const int steps = 20;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(&m_window, at + QPoint(0, dy * i / steps), 10);
        QTest::mouseRelease(&m_window, Qt::LeftButton, {}, at + QPoint(0, dy), 10);
        QTRY_VERIFY(!list->property("moving").toBool());
    }
    // Opens a selector's sheet ("chat-agent" or "chat-mode") with its button,
    // then takes a row's choice the way the row's tap does.
    void chooseInSheet(const QString &selector, const QString &row)
    {
        QObject *drawer = m_view->findChild<QObject *>(selector + QStringLiteral("-bottom-sheet-drawer"));
        QVERIFY(drawer);
        tap(selector + QStringLiteral("-sheet-button"));
        QTRY_VERIFY(drawer->property("opened").toBool());
        QQuickItem *target = test::findItem(m_window.contentItem(), selector + QStringLiteral("-sheet-") + row);
        QVERIFY(target && target->isVisible());
        QMetaObject::invokeMethod(drawer, "close");
        QTRY_VERIFY(!drawer->property("visible").toBool());
        QQuickItem *control = item(selector + QStringLiteral("-selector"));
        if (selector == QLatin1String("chat-agent")) {
            const bool current = target->property("current").toBool();
            QMetaObject::invokeMethod(control, "choose", Q_ARG(QString, current ? QString() : row),
                                      Q_ARG(bool, false));
        } else {
            const ChatKinds::Mode mode = row == QLatin1String("agent") ? ChatKinds::Mode::Agent : ChatKinds::Mode::Chat;
            QVERIFY(QMetaObject::invokeMethod(&m_chat->view(), "selectChatMode", Q_ARG(tvr::ChatKinds::Mode, mode)));
        }
    }

    // Every item of the screen whose name starts with `prefix`.
    // Any item, shown or not, whose name starts with `prefix`.
    bool anyItemNamedLike(const QString &prefix)
    {
        const std::function<bool(QQuickItem *)> any = [&](QQuickItem *at) {
            if (at->objectName().startsWith(prefix))
                return true;
            const auto children = at->childItems();
            return std::any_of(children.begin(), children.end(), any);
        };
        return any(m_view.get());
    }
    // The list keeps rows that left the screen hidden, for reuse: only what
    // is visible counts as built.
    QQuickItem *shownItem(const QString &name)
    {
        const std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *at) -> QQuickItem * {
            if (!at->isVisible())
                return nullptr;
            if (at->objectName() == name)
                return at;
            for (QQuickItem *child : at->childItems()) {
                if (QQuickItem *found = find(child))
                    return found;
            }
            return nullptr;
        };
        return find(m_view.get());
    }
    QList<QQuickItem *> itemsNamed(const QString &prefix)
    {
        QList<QQuickItem *> found;
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *at) {
            if (!at->isVisible())
                return;
            if (at->objectName().startsWith(prefix))
                found << at;
            for (QQuickItem *child : at->childItems())
                collect(child);
        };
        collect(m_view.get());
        return found;
    }
    // The one streaming cursor shown, or none (also when two are).
    QQuickItem *shownCursor()
    {
        QQuickItem *shown = nullptr;
        for (QQuickItem *cursor : itemsNamed(QStringLiteral("chat-answer-streaming-cursor-mark"))) {
            if (cursor->isVisible()) {
                if (shown)
                    return nullptr;
                shown = cursor;
            }
        }
        return shown;
    }
    StreamingAnswerMarkdownState *lastAnswerState()
    {
        QQuickItem *markdown = item(QStringLiteral("chat-answer-markdown-%1-0").arg(m_chat->last().id));
        return markdown ? markdown->property("markdownState").value<StreamingAnswerMarkdownState *>() : nullptr;
    }
    // A history conversation of one question and its complete answer.
    void openAnswered(const QString &text, const QList<ChatCitation> &citations = {})
    {
        create([&](ScriptedChatRepository &repository) {
            ChatMessage question;
            question.id = QStringLiteral("q0");
            question.role = ChatMessageRole::user;
            question.content = QStringLiteral("问题");
            question.isComplete = true;
            ChatMessage answer;
            answer.id = QStringLiteral("a0");
            answer.role = ChatMessageRole::assistant;
            answer.questionId = QStringLiteral("qid0");
            answer.content = text;
            answer.citations = citations;
            answer.isComplete = true;
            repository.history.reply({question, answer});
        });
        ChatConversationSummary summary;
        summary.tid = 77;
        QVERIFY(QCoro::waitFor(m_chat->chat().openConversation(summary)));
        QTRY_COMPARE(m_chat->messages().count(), 2);
    }

    // The last bubble's answer text as the screen shows it.
    QString lastAnswerShown()
    {
        const QString id = m_chat->last().id;
        QQuickItem *markdown = item(QStringLiteral("chat-answer-markdown-%1-0").arg(id));
        QObject *state = markdown ? markdown->property("markdownState").value<QObject *>() : nullptr;
        return state && markdown->isVisible() ? state->property("visibleText").toString() : QString();
    }

private slots:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.resize(420, 760);
        m_window.show();
        m_window.requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
    }

    void init() { ToastController::instance().reset(); }

    void cleanup()
    {
        m_view.reset();
        m_chat.reset();
    }

    void emptyConversationShowsTheModeCards()
    {
        create();
        QVERIFY(shown(QStringLiteral("chat-message-list")));
        QTRY_VERIFY(shown(QStringLiteral("chat-empty-mode-chat")));
        QVERIFY(shown(QStringLiteral("chat-empty-mode-agent")));
        QCOMPARE(item(QStringLiteral("chat-empty-mode-chat"))->property("selected").toBool(), true);
        QCOMPARE(item(QStringLiteral("chat-empty-mode-agent"))->property("selected").toBool(), false);

        tap(QStringLiteral("chat-empty-mode-agent"));

        QCOMPARE(m_chat->chat().chatModeName(), QStringLiteral("agent"));
        QTRY_COMPARE(item(QStringLiteral("chat-empty-mode-agent"))->property("selected").toBool(), true);
    }

    // Enter sends the typed question; the answer streams into the last bubble;
    // the send button stops it while it streams.
    void sendStreamAndStop()
    {
        create();
        typeQuestion(QStringLiteral("营收如何"));
        QTest::keyClick(&m_window, Qt::Key_Return);

        QTRY_COMPARE(m_chat->repository->requests.size(), 1);
        QCOMPARE(m_chat->repository->requests.first().question, QStringLiteral("营收如何"));
        QCOMPARE(m_chat->repository->requests.first().stockCode, QStringLiteral("600000"));
        QTRY_COMPARE(controller()->textModel()->text(), QString());
        QTRY_VERIFY(shownInLast(QStringLiteral("answer-loading")));
        QVERIFY(!shown(QStringLiteral("chat-empty-mode-chat")));

        m_chat->session().send(answerEvent(QStringLiteral("营收增长"), 7, QStringLiteral("q1")));
        QTRY_COMPARE(lastAnswerShown(), QStringLiteral("营收增长"));
        m_chat->session().send(answerEvent(QStringLiteral("营收增长 12%"), 7, QStringLiteral("q1")));
        QTRY_COMPARE(lastAnswerShown(), QStringLiteral("营收增长 12%"));
        QVERIFY(!shownInLast(QStringLiteral("answer-loading")));
        QVERIFY(!shownInLast(QStringLiteral("chat-answer-disclaimer")));

        QQuickItem *send = item(QStringLiteral("chat-send-button"));
        QCOMPARE(send->property("label").toString(), QStringLiteral("停止生成"));
        QVERIFY(send->isEnabled()); // stops with an empty input
        tap(QStringLiteral("chat-send-button"));

        QCOMPARE(m_chat->repository->stopsOfLastSession(), 1);
        QTRY_VERIFY(!m_chat->chat().isGenerating());
        QCOMPARE(m_chat->repository->requests.size(), 1);
        QTRY_COMPARE(send->property("label").toString(), QStringLiteral("发送"));
        QVERIFY(!send->isEnabled()); // empty input, no skill
    }

    // With nothing to send the send button is off, yet its glyph and outline
    // still read: the glyph on its fill, the outline on the composer card.
    void aDisabledSendButtonStaysLegible_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void aDisabledSendButtonStaysLegible()
    {
        QFETCH(bool, dark);
        DesignState::instance().setDark(dark);
        const auto restore = qScopeGuard([] { DesignState::instance().setDark(false); });
        create();
        QQuickItem *send = item(QStringLiteral("chat-send-button"));
        QVERIFY(send && !send->isEnabled());
        QQuickItem *glyph = item(QStringLiteral("chat-send-button-glyph"));
        QVERIFY(glyph);
        const QColor card = item(QStringLiteral("chat-composer-card"))->property("color").value<QColor>();
        const QColor fill = test::over(send->property("color").value<QColor>(), card);
        QColor ink = glyph->property("color").value<QColor>();
        ink.setAlphaF(ink.alphaF() * glyph->opacity());
        const qreal glyphContrast = test::contrastOver(ink, fill);
        QVERIFY2(glyphContrast >= 3, qPrintable(QString::number(glyphContrast)));
        auto *border = send->property("border").value<QObject *>();
        QVERIFY(border && border->property("width").toReal() >= 1);
        const qreal edgeContrast = test::contrastOver(border->property("color").value<QColor>(), card);
        QVERIFY2(edgeContrast >= 3, qPrintable(QString::number(edgeContrast)));
    }

    void aCompleteAnswerHasItsActionBarAndDisclaimer()
    {
        create();
        typeQuestion(QStringLiteral("问题"));
        QTest::keyClick(&m_window, Qt::Key_Return);
        QTRY_COMPARE(m_chat->repository->requests.size(), 1);
        m_chat->session().send(answerEvent(QStringLiteral("<think>想</think>结论"), 7, QStringLiteral("q1"), true));

        QTRY_COMPARE(lastAnswerShown(), QStringLiteral("结论"));
        QTRY_VERIFY(shownInLast(QStringLiteral("chat-answer-disclaimer")));
        QVERIFY(shownInLast(QStringLiteral("chat-answer-action-bar")));
        QVERIFY(shownInLast(QStringLiteral("regenerate-answer-button")));
        QVERIFY(shown(QStringLiteral("chat-question-action-bar")));
    }

    // An answer stopped or cut before any visible text (thinking text is
    // never shown) shows the stop text, without the AI disclaimer and without
    // the actions that need an answer; regenerate stays.
    void anAnswerEndedBeforeAnyTextOffersOnlyRegenerate_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("shownText");
        QTest::newRow("stopped before any text") << QString() << false << QStringLiteral("已停止生成");
        QTest::newRow("stopped while thinking") << QStringLiteral("<think>先查阅公告") << false
                                                << QStringLiteral("已停止生成");
        QTest::newRow("cut while thinking") << QStringLiteral("<think>先查阅公告") << true
                                            << QStringLiteral("已停止生成");
        QTest::newRow("stopped after some text") << QStringLiteral("<think>查阅完毕</think>营收增长") << false
                                                 << QStringLiteral("营收增长");
    }

    void anAnswerEndedBeforeAnyTextOffersOnlyRegenerate()
    {
        QFETCH(QString, received);
        QFETCH(bool, cut);
        QFETCH(QString, shownText);
        create();
        typeQuestion(QStringLiteral("问题"));
        QTest::keyClick(&m_window, Qt::Key_Return);
        QTRY_COMPARE(m_chat->repository->requests.size(), 1);
        QTRY_VERIFY(m_chat->chat().isGenerating());
        if (!received.isEmpty())
            m_chat->session().send(answerEvent(received, 7, QStringLiteral("q1")));
        if (cut)
            m_chat->session().fail(QStringLiteral("网络连接异常，请稍后重试"), false);
        else
            m_chat->chat().stopAnswer();

        const bool answered = shownText != QStringLiteral("已停止生成");
        const QString id = m_chat->last().id;
        QTRY_COMPARE(lastAnswerShown(), shownText);
        QTRY_VERIFY(shownInLast(QStringLiteral("chat-answer-action-bar")));
        QVERIFY(shownInLast(QStringLiteral("regenerate-answer-button")));
        QCOMPARE(shownInLast(QStringLiteral("chat-answer-disclaimer")), answered);
        QCOMPARE(shownInLast(QStringLiteral("copy-") + id), answered);
        QCOMPARE(shownInLast(QStringLiteral("like-") + id), answered);
        // Where the pair has its ids, only a missing answer hides "推荐".
        QCOMPARE(shownInLast(QStringLiteral("share-") + id), answered);
    }

    // More than five chips never reach the view model; the screen says why
    // and the message goes once the limit is kept again.
    void sixChipsAreRefused()
    {
        create();
        QList<ChatAgentSource> sources;
        QList<ChatReferenceItem> items;
        for (int i = 1; i <= 6; ++i) {
            sources << source(Json(i), Json(1), QStringLiteral("公告%1").arg(i));
            items << reference(QString::number(i), QStringLiteral("公告%1").arg(i));
        }
        m_chat->chat().setAgentSources(sources, items);
        QTRY_COMPARE(controller()->citationCount(), 6);
        QTRY_VERIFY(shown(QStringLiteral("chat-pending-reference-item-1")));
        typeQuestion(QStringLiteral("总结"));
        QTest::keyClick(&m_window, Qt::Key_Return);

        QTRY_VERIFY(shown(QStringLiteral("chat-local-error-banner")));
        QCOMPARE(controller()->localErrorMessage(), QStringLiteral("最多只能引用 5 个素材"));
        QVERIFY(m_chat->repository->requests.isEmpty());
        QCOMPARE(controller()->textModel()->userText(), QStringLiteral("总结"));

        tap(QStringLiteral("chat-pending-reference-remove-1"));
        QTRY_COMPARE(controller()->citationCount(), 5);
        QTRY_VERIFY(!shown(QStringLiteral("chat-local-error-banner")));
    }

    void aSkillThatNeedsMaterialAsksForItFirst()
    {
        create([](ScriptedChatRepository &repository) {
            repository.agentOptions.reply({skill(12, QStringLiteral("公告解读"), true, true)});
        });
        QTRY_COMPARE(m_chat->chat().chatAgentOptions()->count(), 1);
        m_chat->chat().setChatMode(ChatMode::agent);
        m_chat->chat().selectChatAgent(QStringLiteral("12"));
        QTRY_COMPARE(controller()->textModel()->leadingAgentLabel(), QStringLiteral("公告解读"));
        QSignalSpy material(m_view.get(), SIGNAL(materialSelectionRequested(QString)));
        typeQuestion(QStringLiteral("解读"));
        QTest::keyClick(&m_window, Qt::Key_Return);

        QTRY_COMPARE(material.size(), 1);
        QCOMPARE(material.first().first().toString(), QStringLiteral("12"));
        QCOMPARE(test::shownToasts(),
                 QStringList{test::toastText(ToastController::Warning, QStringLiteral("请先选择公告或上传素材"))});
        QVERIFY(m_chat->repository->requests.isEmpty());
    }

    // A long conversation opens at its end; a drag up stops the list from
    // following new text, a drag back to the end resumes it.
    void theListFollowsItsEnd()
    {
        create([](ScriptedChatRepository &repository) {
            QList<ChatMessage> history;
            for (int i = 0; i < 12; ++i) {
                ChatMessage question;
                question.id = QStringLiteral("q%1").arg(i);
                question.role = ChatMessageRole::user;
                question.content = QStringLiteral("问题 %1").arg(i);
                question.isComplete = true;
                ChatMessage answer;
                answer.id = QStringLiteral("a%1").arg(i);
                answer.role = ChatMessageRole::assistant;
                answer.questionId = QStringLiteral("qid%1").arg(i);
                answer.content = QStringLiteral("回答第一段\n\n回答第二段，内容稍长一些，用来占据几行的高度。\n\n- 要点一\n- 要点二");
                answer.isComplete = true;
                history << question << answer;
            }
            repository.history.reply(history);
        });
        ChatConversationSummary summary;
        summary.tid = 77;
        QVERIFY(QCoro::waitFor(m_chat->chat().openConversation(summary)));
        QQuickItem *list = item(QStringLiteral("chat-message-list"));
        QTRY_COMPARE(m_chat->messages().count(), 24);
        QTRY_VERIFY(list->property("distanceToEnd").toReal() < 1);
        QVERIFY(list->property("followingBottom").toBool());

        // A send follows the end again.
        drag(list, 300);
        QVERIFY(!list->property("followingBottom").toBool());
        typeQuestion(QStringLiteral("再问"));
        QTest::keyClick(&m_window, Qt::Key_Return);
        QTRY_COMPARE(m_chat->messages().count(), 26);
        QVERIFY(list->property("followingBottom").toBool());
        QTRY_VERIFY(list->property("distanceToEnd").toReal() < 1);

        // Dragged away, the list stays put while the answer streams.
        drag(list, 300);
        QVERIFY(list->property("distanceToEnd").toReal() > 24);
        QVERIFY(!list->property("followingBottom").toBool());
        const qreal contentY = list->property("contentY").toReal();
        m_chat->session().send(answerEvent(QStringLiteral("第一行\n\n第二行\n\n第三行"), 77, QStringLiteral("qx")));
        QCOMPARE(m_chat->last().content, QStringLiteral("第一行\n\n第二行\n\n第三行"));
        QTest::qWait(100); // a frame or two: a follow would have moved the list by now
        QCOMPARE(list->property("contentY").toReal(), contentY);

        drag(list, -2000);
        QTRY_VERIFY(list->property("followingBottom").toBool());
    }

    // The cursor sits after the last block's text; a blink changes its
    // opacity only; more text moves it; the end of the stream hides it and
    // keeps the blocks' items.
    void theCursorFollowsTheStreamedText()
    {
        create();
        typeQuestion(QStringLiteral("结论"));
        QTest::keyClick(&m_window, Qt::Key_Return);
        QTRY_COMPARE(m_chat->repository->requests.size(), 1);
        m_chat->session().send(answerEvent(QStringLiteral("# 结论\n\n营收增长"), 7, QStringLiteral("q1")));
        QTRY_COMPARE(itemsNamed(QStringLiteral("markdown-block-")).size(), 2);
        QTRY_VERIFY(shownCursor());
        QQuickItem *cursor = shownCursor();
        QQuickItem *lastText = item(QStringLiteral("markdown-text-1"));
        QVERIFY(lastText);
        const QPointF at = cursor->mapToItem(lastText, QPointF(0, 0));
        QVERIFY2(at.x() > 20, qPrintable(QString::number(at.x())));
        QVERIFY(at.y() >= 0 && at.y() < lastText->height());

        const QList<QQuickItem *> blocks = itemsNamed(QStringLiteral("markdown-block-"));
        const QRectF geometry(cursor->position(), cursor->size());
        const qreal textHeight = lastText->height();
        StreamingAnswerMarkdownState *state = lastAnswerState();
        QVERIFY(state);
        QSignalSpy changed(state->blocks(), &QAbstractItemModel::dataChanged);
        state->setBlinkInterval(15);
        QTRY_COMPARE(cursor->opacity(), 0.0);
        QTRY_COMPARE(cursor->opacity(), 0.32);
        QCOMPARE(QRectF(cursor->position(), cursor->size()), geometry);
        QCOMPARE(lastText->height(), textHeight);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(itemsNamed(QStringLiteral("markdown-block-")), blocks);

        m_chat->session().send(answerEvent(
            QStringLiteral("# 结论\n\n营收增长，利润承压，现金流改善，负债率下降，估值处于历史低位区间。"), 7,
            QStringLiteral("q1")));
        QTRY_VERIFY(cursor->y() > geometry.y() || cursor->x() != geometry.x());

        m_chat->session().send(answerEvent(
            QStringLiteral("# 结论\n\n营收增长，利润承压，现金流改善，负债率下降，估值处于历史低位区间。"), 7,
            QStringLiteral("q1"), true));
        QTRY_VERIFY(shownInLast(QStringLiteral("chat-answer-disclaimer")));
        QVERIFY(!shownCursor());
        QCOMPARE(itemsNamed(QStringLiteral("markdown-block-")), blocks);
    }

    // When the answer so far ends in a table, the cursor sits after the text
    // of its last row's last filled cell, not at the start of that row.
    void theCursorEndsATableAfterItsLastText()
    {
        create();
        typeQuestion(QStringLiteral("表格"));
        QTest::keyClick(&m_window, Qt::Key_Return);
        QTRY_COMPARE(m_chat->repository->requests.size(), 1);
        m_chat->session().send(answerEvent(QStringLiteral("| 指标 | 本期 | 备注 |\n|---|---|---|\n| 营收 | 12.4 | 增长 |\n| 利润 | 3.1 |  |"),
                                           7, QStringLiteral("q1")));
        QTRY_VERIFY(item(QStringLiteral("markdown-table-0")));
        QTRY_VERIFY(shownCursor());
        QQuickItem *table = item(QStringLiteral("markdown-table-0"));
        QQuickItem *cursor = shownCursor();
        const qreal columnWidth = table->property("contentWidth").toReal() / 3;
        // The last row's filled cells are the first two: the cursor follows "3.1",
        // inside the second column and on the last of three rows.
        const auto at = [&] { return cursor->mapToItem(table, QPointF(0, cursor->height() / 2)); };
        QTRY_VERIFY2(at().x() > columnWidth + 10 && at().x() < 2 * columnWidth, qPrintable(QString::number(at().x())));
        QVERIFY2(at().y() > table->height() * 2 / 3 && at().y() < table->height(), qPrintable(QString::number(at().y())));

    }

    // The last cell grows as a table streams: the cells built so far stay.
    void aStreamedTableKeepsItsCells()
    {
        create();
        typeQuestion(QStringLiteral("表格"));
        QTest::keyClick(&m_window, Qt::Key_Return);
        QTRY_COMPARE(m_chat->repository->requests.size(), 1);
        m_chat->session().send(answerEvent(QStringLiteral("| 指标 | 本期 | 备注 |\n|---|---|---|\n| 营收 | 12.4 | 增"),
                                           7, QStringLiteral("q1")));
        QTRY_VERIFY(item(QStringLiteral("markdown-table-0")));
        QQuickItem *table = item(QStringLiteral("markdown-table-0"));
        const auto cells = [&] {
            QList<QPointer<QQuickItem>> found;
            const std::function<void(QQuickItem *)> collect = [&](QQuickItem *at) {
                if (qstrcmp(at->metaObject()->className(), "QQuickTextEdit") == 0)
                    found << at;
                for (QQuickItem *child : at->childItems())
                    collect(child);
            };
            collect(table);
            return found;
        };
        QTRY_COMPARE(cells().size(), 6);
        const QList<QPointer<QQuickItem>> before = cells();
        m_chat->session().send(answerEvent(QStringLiteral("长 |"), 7, QStringLiteral("q1")));
        QTRY_VERIFY(before.last() && before.last()->property("text").toString().contains(QStringLiteral("增长")));
        for (const QPointer<QQuickItem> &cell : before)
            QVERIFY(cell);
        QCOMPARE(cells().size(), 6);
    }

    // A code block that streams grows at its end: its earlier lines stay as
    // they were laid out, with what the reader selected in them.
    void aStreamedCodeBlockKeepsTheSelection()
    {
        create();
        typeQuestion(QStringLiteral("代码"));
        QTest::keyClick(&m_window, Qt::Key_Return);
        QTRY_COMPARE(m_chat->repository->requests.size(), 1);
        m_chat->session().send(answerEvent(QStringLiteral("```python\nprice = 186.40\n"), 7, QStringLiteral("q1")));
        QTRY_VERIFY(item(QStringLiteral("markdown-code-0")));
        QQuickItem *code = item(QStringLiteral("markdown-code-0"));
        QTRY_COMPARE(code->property("text").toString(), QStringLiteral("price = 186.40"));
        // The lines are shown in chunks; a selection lies within one.
        const QList<QQuickItem *> chunks = code->childItems();
        const auto first = std::find_if(chunks.begin(), chunks.end(), [](QQuickItem *at) {
            return at->objectName() == QLatin1String("code-chunk-0");
        });
        QVERIFY(first != chunks.end());
        QQuickItem *chunk = *first;
        QVERIFY(QMetaObject::invokeMethod(chunk, "select", Q_ARG(int, 0), Q_ARG(int, 5)));
        QCOMPARE(chunk->property("selectedText").toString(), QStringLiteral("price"));

        m_chat->session().send(answerEvent(QStringLiteral("dividend = 28.60 / 10\n"), 7, QStringLiteral("q1")));
        QTRY_COMPARE(chunk->property("text").toString(), QStringLiteral("price = 186.40\ndividend = 28.60 / 10"));
        QCOMPARE(code->property("text").toString(), QStringLiteral("price = 186.40\ndividend = 28.60 / 10"));
        QCOMPARE(chunk->property("selectedText").toString(), QStringLiteral("price"));

        // Closed, it holds its whole text; the next block starts on its own.
        m_chat->session().send(answerEvent(QStringLiteral("```\n\n```js\nlet a = 1\n"), 7, QStringLiteral("q1")));
        QTRY_VERIFY(item(QStringLiteral("markdown-code-1")));
        QTRY_COMPARE(item(QStringLiteral("markdown-code-1"))->property("text").toString(), QStringLiteral("let a = 1"));
        QCOMPARE(item(QStringLiteral("markdown-code-0"))->property("text").toString(),
                 QStringLiteral("price = 186.40\ndividend = 28.60 / 10"));
    }

    // A tapped link is checked before anything opens it.
    void aTappedLinkIsChecked()
    {
        openAnswered(QStringLiteral("见[citation:1]"), {{QStringLiteral("公告"), QStringLiteral("javascript:alert(1)")}});
        QTRY_VERIFY(item(QStringLiteral("markdown-text-0")));
        QQuickItem *text = item(QStringLiteral("markdown-text-0"));
        QVERIFY(text->property("text").toString().contains(QStringLiteral("href=\"javascript:alert(1)\"")));
        QVERIFY(QMetaObject::invokeMethod(text, "linkActivated", Q_ARG(QString, QStringLiteral("javascript:alert(1)"))));
        QTRY_COMPARE(test::shownToasts(),
                     QStringList{test::toastText(ToastController::Error, QStringLiteral("引用链接无效"))});
    }

    // A long answer streamed while the list follows its end: once the stream
    // ends, the row of the answer's last block lies inside the view, at the
    // end, and the list comes to rest (estimated heights of rows built on
    // the way must not keep it chasing its end).
    void aLongStreamedAnswerEndsWithItsLastBlockInView()
    {
        create();
        typeQuestion(QStringLiteral("长文"));
        QTest::keyClick(&m_window, Qt::Key_Return);
        QTRY_COMPARE(m_chat->repository->requests.size(), 1);
        QString text;
        for (int i = 0; text.size() < 30000; ++i) {
            text += QStringLiteral("## 第%1节 经营分析\n\n营业收入同比增长 **%1.4%**，毛利率保持稳定[citation:1]，现金流持续改善。"
                                   "公司在主要市场的份额继续提升，费用率下降。\n\n"
                                   "| 指标 | 本期 | 上期 |\n|---|---:|---:|\n| 营收 | %1.5 | 107.6 |\n| 利润 | 3.%1 | 2.9 |\n\n"
                                   "- 要点一：订单饱满\n- 要点二：产能释放\n\n```\nrevenue = %1\n```\n\n")
                        .arg(i);
        }
        // Small pieces with frames between them, as a stream gives them.
        for (qsizetype at = 100; at < text.size(); at += 100) {
            m_chat->session().send(answerEvent(text.left(at), 7, QStringLiteral("q1")));
            QTest::qWait(4);
        }
        QQuickItem *list = item(QStringLiteral("chat-message-list"));
        const QObject *glide = list->findChild<QObject *>(QStringLiteral("chat-message-list-glide"));
        QVERIFY(glide);
        QSignalSpy glides(glide, SIGNAL(runningChanged(bool)));
        // The sources come with the last piece: every block citing them grows
        // (its citation mark), and the answer's end gains its action bar.
        ChatStreamEvent last = answerEvent(text, 7, QStringLiteral("q1"), true);
        last.citations = {{QStringLiteral("年度报告"), QStringLiteral("https://example.com/a/1.pdf")}};
        m_chat->session().send(last);
        QTRY_VERIFY(!m_chat->chat().isGenerating());

        auto *rows = qobject_cast<ChatMessageRowModel *>(list->property("model").value<QObject *>());
        QVERIFY(rows);
        StreamingAnswerMarkdownState *state = rows->answerState(m_chat->last().id);
        QVERIFY(state);
        // The answer's rows end with its last block and its end row.
        const auto lastBlockInView = [&] {
            const int lastBlockRow = rows->count() - 2;
            const int blocks = state->blocks()->count();
            if (blocks == 0 || rows->data(rows->index(lastBlockRow), ChatMessageRowModel::BlockIndexRole).toInt() != blocks - 1)
                return false;
            QQuickItem *lastBlock = rowItem(list, lastBlockRow);
            if (!lastBlock || lastBlock->height() <= 0)
                return false;
            const QRectF view = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
            const QRectF block = lastBlock->mapRectToScene(QRectF(0, 0, lastBlock->width(), lastBlock->height()));
            return block.top() >= view.top() - 0.5 && block.bottom() <= view.bottom() + 0.5;
        };
        // The final frame reaches the rows a frame after the stream ends, and
        // rows that grew in a frame are laid out in the next: at the end holds
        // across two frames.
        const auto atEnd = [&] {
            return shownInLast(QStringLiteral("chat-answer-disclaimer")) && lastBlockInView()
                && list->property("distanceToEnd").toReal() < 1 && !glide->property("running").toBool();
        };
        const auto atEndAfterTwoFrames = [&] {
            for (int frame = 0; frame < 2; ++frame) {
                if (!atEnd())
                    return false;
                QSignalSpy swapped(&m_window, &QQuickWindow::frameSwapped);
                m_window.update();
                if (!swapped.wait(5000))
                    return false;
            }
            return atEnd();
        };
        QTRY_VERIFY_WITH_TIMEOUT(atEndAfterTwoFrames(), 10000);

        // At rest: several glides' time later nothing has moved.
        const qreal contentY = list->property("contentY").toReal();
        const qreal originY = list->property("originY").toReal();
        const qreal contentHeight = list->property("contentHeight").toReal();
        QTest::qWait(600);
        QCOMPARE(list->property("contentY").toReal(), contentY);
        QCOMPARE(list->property("originY").toReal(), originY);
        QCOMPARE(list->property("contentHeight").toReal(), contentHeight);
        QVERIFY(!glide->property("running").toBool());
        QVERIFY(lastBlockInView());
        // Only the answer's end glided in, and the glide landed where the list
        // rests: aimed at rows not laid out yet, it would end in a jump.
        QVERIFY(!glides.isEmpty());
        QCOMPARE(glide->property("to").toReal(), contentY);
    }

    // A frame whose text pushes the answer's new rows and its end below the
    // view is followed by walking down to them: the rows in view are not
    // dropped and built again, the open block's row keeps its item.
    void aFrameThatAddsRowsBelowTheViewKeepsTheRowsInView()
    {
        create();
        typeQuestion(QStringLiteral("长文"));
        QTest::keyClick(&m_window, Qt::Key_Return);
        QTRY_COMPARE(m_chat->repository->requests.size(), 1);
        QString text;
        for (int i = 0; i < 30; ++i)
            text += QStringLiteral("第%1段：营业收入同比增长，毛利率保持稳定，现金流持续改善。\n\n").arg(i);
        text += QStringLiteral("正在写的一段");
        m_chat->session().send(answerEvent(text, 7, QStringLiteral("q1")));
        QQuickItem *list = item(QStringLiteral("chat-message-list"));
        auto *rows = qobject_cast<ChatMessageRowModel *>(list->property("model").value<QObject *>());
        QVERIFY(rows);
        // The answer's last block is the row before its end.
        const auto lastBlockText = [&] {
            return rows->data(rows->index(rows->count() - 2), ChatMessageRowModel::PlainTextRole).toString();
        };
        QTRY_COMPARE(lastBlockText(), QStringLiteral("正在写的一段"));
        QTRY_VERIFY(list->property("distanceToEnd").toReal() < 1);
        const int count = list->property("count").toInt();
        QPointer<QQuickItem> open = rowItem(list, count - 2);
        QPointer<QQuickItem> above = rowItem(list, count - 3);
        QVERIFY(open && above);
        QSignalSpy swapped(&m_window, &QQuickWindow::frameSwapped);

        // One frame: the open paragraph grows by a screen of lines, then new blocks.
        QString grown = text;
        for (int i = 0; i < 12; ++i)
            grown += QStringLiteral("，营业收入同比增长，毛利率保持稳定，现金流持续改善");
        grown += QStringLiteral("。\n\n- 要点一\n- 要点二\n\n新的一段");
        m_chat->session().send(answerEvent(grown, 7, QStringLiteral("q1")));
        QTRY_COMPARE(lastBlockText(), QStringLiteral("新的一段"));
        QCOMPARE(list->property("count").toInt(), count + 3);
        QTRY_VERIFY(list->property("distanceToEnd").toReal() < 1);
        QVERIFY(swapped.wait(5000));
        QVERIFY(open);
        QCOMPARE(rowItem(list, count - 2), open.data());
        QVERIFY(open->isVisible());
        // The row above it left the view and the buffer, or kept its item.
        QVERIFY(!rowItem(list, count - 3) || rowItem(list, count - 3) == above.data());
    }

    // A streamed frame is laid out and followed before it is drawn: the
    // frame's own layout pass moves nothing, or the list it moved would be
    // drawn once more. Code blocks and tables place their lines and rows in
    // that pass unless the list lays them out first.
    void aStreamedFrameIsLaidOutBeforeItIsDrawn()
    {
        create();
        typeQuestion(QStringLiteral("长文"));
        QTest::keyClick(&m_window, Qt::Key_Return);
        QTRY_COMPARE(m_chat->repository->requests.size(), 1);
        QQuickItem *list = item(QStringLiteral("chat-message-list"));
        auto *rows = qobject_cast<ChatMessageRowModel *>(list->property("model").value<QObject *>());
        QVERIFY(rows);
        // Prose that fills the view, then a code block line by line and a
        // table row by row, each followed by prose.
        QStringList pieces;
        for (int i = 0; i < 12; ++i)
            pieces << QStringLiteral("第%1段：营业收入同比增长，毛利率保持稳定，现金流持续改善。\n\n").arg(i);
        pieces << QStringLiteral("```python\n");
        for (int i = 1; i <= 6; ++i)
            pieces << QStringLiteral("payout_%1 = net_profit * 0.%1  # 按归母净利润折算\n").arg(i);
        pieces << QStringLiteral("```\n\n小结一。\n\n| 指标 | 本期 | 上期 |\n|---|---:|---:|\n");
        for (int i = 0; i < 6; ++i)
            pieces << QStringLiteral("| 营业收入（亿元） | %1.5 | 107.6 |\n").arg(100 + i);
        pieces << QStringLiteral("\n小结二。");

        // The list as its handler of a streamed frame left it (that handler is
        // connected first), read again once the frame's layout pass has run.
        const auto lastBlockHeight = [&] {
            QQuickItem *last = rowItem(list, rows->rowCount() - 2);
            return last ? last->height() : -1.0;
        };
        struct Placed
        {
            qreal contentY;
            qreal lastBlockHeight;
        };
        std::optional<Placed> placed;
        QStringList moved;
        int framesChecked = 0;
        QObject connections;
        connect(rows, &ChatMessageRowModel::answerBlocksUpdated, &connections, [&] {
            placed = Placed{list->property("contentY").toReal(), lastBlockHeight()};
        });
        connect(&m_window, &QQuickWindow::beforeSynchronizing, &connections, [&] {
            if (!placed)
                return;
            const qreal contentY = list->property("contentY").toReal();
            const qreal height = lastBlockHeight();
            const qreal distanceToEnd = list->property("distanceToEnd").toReal();
            if (contentY != placed->contentY || height != placed->lastBlockHeight || distanceToEnd >= 1) {
                moved << QStringLiteral("frame %1: contentY %2 -> %3, last block %4 -> %5, %6 from the end")
                             .arg(framesChecked)
                             .arg(placed->contentY)
                             .arg(contentY)
                             .arg(placed->lastBlockHeight)
                             .arg(height)
                             .arg(distanceToEnd);
            }
            placed.reset();
            ++framesChecked;
        });

        for (const QString &piece : std::as_const(pieces)) {
            const int before = framesChecked;
            m_chat->session().send(answerEvent(piece, 7, QStringLiteral("q1")));
            QTRY_VERIFY(framesChecked > before && !placed);
        }
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QLatin1Char('\n'))));
        // The stream scrolled the list, through both kinds of block.
        QVERIFY(list->property("contentY").toReal() > 0);
        QVERIFY(anyItemNamedLike(QStringLiteral("markdown-code-")));
        QVERIFY(anyItemNamedLike(QStringLiteral("markdown-table-")));
    }

    // Inside a long answer only the blocks on screen exist, wherever the list
    // is; wide tables and code scroll sideways.
    void longAnswersBuildOnlyTheBlocksOnScreen()
    {
        QString text = QStringLiteral("| a | b | c | d | e | f | g | h |\n|---|---|---|---|---|---|---|---|\n"
                                      "| 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 |\n\n```\n%1\n```\n\n")
                           .arg(QString(200, QLatin1Char('x')));
        for (int i = 0; i < 400; ++i)
            text += QStringLiteral("第%1段：营业收入同比增长 **12.4%**，毛利率保持稳定。\n\n").arg(i);
        openAnswered(text);
        QQuickItem *list = item(QStringLiteral("chat-message-list"));
        QTRY_VERIFY(list->property("distanceToEnd").toReal() < 1);
        QTRY_VERIFY(shownItem(QStringLiteral("markdown-block-401")));
        const int built = int(itemsNamed(QStringLiteral("markdown-block-")).size());
        QVERIFY2(built > 0 && built < 60, qPrintable(QString::number(built)));
        QVERIFY(!shownItem(QStringLiteral("markdown-block-0")));

        list->setProperty("followingBottom", false);
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtBeginning"));
        QTRY_VERIFY(shownItem(QStringLiteral("markdown-table-0")));
        QVERIFY(!shownItem(QStringLiteral("markdown-block-401")));
        QVERIFY(itemsNamed(QStringLiteral("markdown-block-")).size() < 60);
        QQuickItem *wideTable = shownItem(QStringLiteral("markdown-table-0"));
        QVERIFY(wideTable->property("contentWidth").toReal() > wideTable->width());
        QQuickItem *code = shownItem(QStringLiteral("markdown-code-1"));
        QVERIFY(code);
        QVERIFY(code->width() > list->width());
    }

    // A long table in an answer keeps only its rows near the screen in the
    // scene: its last ones at the end of the list, its first ones at the start,
    // on screen and at the same height either way.
    void aLongTableShowsOnlyTheRowsNearTheScreen()
    {
        QString text = QStringLiteral("近期交易日数据如下：\n\n| 日期 | 收盘价 | 涨跌幅 |\n|---|---:|---:|\n");
        for (int n = 1; n <= 2000; ++n)
            text += QStringLiteral("| 第 %1 日 | %2 | +%3% |\n").arg(n).arg(1500 + n % 300).arg(n % 7);
        openAnswered(text);
        QQuickItem *list = item(QStringLiteral("chat-message-list"));
        QTRY_VERIFY(list->property("distanceToEnd").toReal() < 1);
        const auto onScreen = [&](const QString &name) {
            QQuickItem *row = shownItem(name);
            if (!row)
                return false;
            const qreal y = row->mapToItem(list, QPointF()).y();
            return y + row->height() > 0 && y < list->height();
        };
        QTRY_VERIFY(shownItem(QStringLiteral("markdown-table-row-2000")));
        QTRY_VERIFY(onScreen(QStringLiteral("markdown-table-row-2000")));
        QVERIFY(!shownItem(QStringLiteral("markdown-table-row-0")));
        const qsizetype shown = itemsNamed(QStringLiteral("markdown-table-row-")).size();
        QVERIFY2(shown > 10 && shown < 120, qPrintable(QString::number(shown)));
        QQuickItem *table = shownItem(QStringLiteral("markdown-table-1"));
        QVERIFY(table);
        const qreal height = table->height();
        QVERIFY2(height > 40 * list->height(), qPrintable(QString::number(height)));

        // Once the list has landed on the end: a glide still running would take it back there.
        const QObject *glide = list->findChild<QObject *>(QStringLiteral("chat-message-list-glide"));
        QVERIFY(glide);
        QTRY_VERIFY(!glide->property("running").toBool());
        list->setProperty("followingBottom", false);
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtBeginning"));
        QTRY_VERIFY2(shownItem(QStringLiteral("markdown-table-row-0")),
                     qPrintable(QStringLiteral("list at %1, %2 rows shown")
                                    .arg(list->property("contentY").toReal())
                                    .arg(itemsNamed(QStringLiteral("markdown-table-row-")).size())));
        QTRY_VERIFY(onScreen(QStringLiteral("markdown-table-row-1")));
        QVERIFY(!shownItem(QStringLiteral("markdown-table-row-2000")));
        QVERIFY(itemsNamed(QStringLiteral("markdown-table-row-")).size() < 120);
        QVERIFY(shownItem(QStringLiteral("markdown-table-1")));
        QCOMPARE(shownItem(QStringLiteral("markdown-table-1"))->height(), height);
    }

    // Rows are reused as the list scrolls: a code block scrolled sideways up
    // here does not hand its scroll to the code block it is reused for.
    void reusedRowsStartAtTheLeftEdge()
    {
        QString text;
        for (int i = 0; i < 120; ++i)
            text += QStringLiteral("```\n%1 %2\n```\n\n").arg(i).arg(QString(300, QLatin1Char('x')));
        openAnswered(text);
        QQuickItem *list = item(QStringLiteral("chat-message-list"));
        list->setProperty("followingBottom", false);
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtBeginning"));
        QTRY_VERIFY(shownItem(QStringLiteral("markdown-code-0")));
        const auto flickOf = [](QQuickItem *code) { return code->parentItem()->parentItem(); };
        const QList<QQuickItem *> codes = itemsNamed(QStringLiteral("markdown-code-"));
        QVERIFY(codes.size() > 3);
        for (QQuickItem *code : codes)
            flickOf(code)->setProperty("contentX", 60);

        // Scrolled in steps, as a wheel does: rows leaving at the top are
        // reused for the rows coming in at the bottom.
        for (int step = 0; step < 40 && shownItem(QStringLiteral("markdown-code-0")); ++step)
            list->setProperty("contentY", list->property("contentY").toReal() + 60);
        QVERIFY(!shownItem(QStringLiteral("markdown-code-0")));
        for (int step = 0; step < 20; ++step)
            list->setProperty("contentY", list->property("contentY").toReal() + 60);
        QVERIFY(!itemsNamed(QStringLiteral("markdown-code-")).isEmpty());
        for (QQuickItem *code : itemsNamed(QStringLiteral("markdown-code-")))
            QVERIFY2(flickOf(code)->property("contentX").toReal() == 0, qPrintable(code->objectName()));

        // Leaving the conversation lets the rows kept for reuse go, hidden or not.
        m_chat->chat().startNewConversation();
        QTRY_VERIFY(!anyItemNamedLike(QStringLiteral("markdown-block-")));
    }

    // A new conversation empties the list while it is still making a row
    // ahead of its view (between frames, late on a loaded machine): it says
    // nothing and shows the empty conversation.
    void aNewConversationWhileARowIsMadeAhead()
    {
        struct ManualIncubation : QQmlIncubationController
        {
        } incubation;
        m_engine.setIncubationController(&incubation);
        const auto restore = qScopeGuard([this] { m_engine.setIncubationController(nullptr); });
        QTest::failOnWarning(QRegularExpression(QStringLiteral("DelegateModel")));
        QString text;
        for (int i = 0; i < 60; ++i)
            text += QStringLiteral("第%1段：营业收入同比增长，毛利率保持稳定。\n\n").arg(i);
        openAnswered(text);
        QQuickItem *list = item(QStringLiteral("chat-message-list"));
        QTRY_VERIFY(list->property("distanceToEnd").toReal() < 1);
        QTRY_VERIFY(incubation.incubatingObjectCount() > 0);

        m_chat->chat().startNewConversation();
        QTRY_COMPARE(list->property("count").toInt(), 0);
        while (incubation.incubatingObjectCount() > 0)
            incubation.incubateFor(5);
        QTRY_VERIFY(shown(QStringLiteral("chat-empty-conversation")));
    }

    void errorBannerShowsAndCloses()
    {
        create();
        QVERIFY(!shown(QStringLiteral("chat-error-banner")));
        typeQuestion(QStringLiteral("问题"));
        QTest::keyClick(&m_window, Qt::Key_Return);
        QTRY_COMPARE(m_chat->repository->requests.size(), 1);
        m_chat->session().fail(QStringLiteral("服务繁忙"));

        QTRY_VERIFY(shown(QStringLiteral("chat-error-banner")));
        QCOMPARE(item(QStringLiteral("chat-error-banner"))->property("message").toString(),
                 m_chat->chat().errorMessageOrEmpty());
        QVERIFY(m_chat->chat().hasError());

        tap(QStringLiteral("chat-error-banner-close"));
        QVERIFY(!m_chat->chat().hasError());
        QTRY_VERIFY(!shown(QStringLiteral("chat-error-banner")));
    }

    // After an upload an empty input asks for a summary; typed text stays.
    void uploadFillsOnlyAnEmptyInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QStringLiteral("总结文档的主要内容");
        QTest::newRow("typed") << QStringLiteral("对比") << QStringLiteral("对比");
    }

    void uploadFillsOnlyAnEmptyInput()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        create();
        if (!typed.isEmpty())
            typeQuestion(typed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("年报.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("pdf");
        file.close();
        ChatAttachment uploaded;
        uploaded.fileId = QStringLiteral("f1");
        uploaded.title = QStringLiteral("年报.pdf");
        uploaded.type = QStringLiteral("pdf");
        m_chat->repository->upload.reply(uploaded);

        const int count = QCoro::waitFor(controller()->uploadFilesAsync({QUrl::fromLocalFile(path)}));

        QCOMPARE(count, 1);
        QCOMPARE(controller()->textModel()->userText(), expected);
        QTRY_VERIFY(shown(QStringLiteral("chat-pending-attachment-f1")));
        QVERIFY(shown(QStringLiteral("chat-file-button-attachment-dot")));
    }

    // A preset question replaces the typed text, once per revision.
    void presetQuestionFillsTheInput()
    {
        create();
        typeQuestion(QStringLiteral("旧问题"));
        QCoro::waitFor(m_chat->chat().prepareAgentConversation(QStringLiteral("投资者问答智能体"), QString(), QString(),
                                                              QStringLiteral("预置的问题"), QString()));
        QCOMPARE(controller()->textModel()->userText(), QStringLiteral("预置的问题"));
        QTRY_VERIFY(shown(QStringLiteral("active-chat-agent-chip")));

        controller()->textModel()->setUserText(QStringLiteral("改过"));
        m_chat->chat().clearError(); // another notification, same revision
        QCOMPARE(controller()->textModel()->userText(), QStringLiteral("改过"));
    }

    // The sheets: a skill row puts the chat in work mode and selects the
    // skill, the selected skill's row deselects it; a mode row switches the mode.
    void selectorSheets()
    {
        create([](ScriptedChatRepository &repository) {
            repository.agentOptions.reply({skill(7, QStringLiteral("公告撰写"))});
        });
        QTRY_COMPARE(m_chat->chat().chatAgentOptions()->count(), 1);

        chooseInSheet(QStringLiteral("chat-agent"), QStringLiteral("7"));
        QTRY_COMPARE(m_chat->chat().selectedChatAgentKeyOrEmpty(), QStringLiteral("7"));
        QCOMPARE(m_chat->chat().chatModeName(), QStringLiteral("agent"));
        QTRY_COMPARE(controller()->textModel()->leadingAgentLabel(), QStringLiteral("公告撰写"));

        chooseInSheet(QStringLiteral("chat-agent"), QStringLiteral("7"));
        QTRY_COMPARE(m_chat->chat().selectedChatAgentKeyOrEmpty(), QString());
        QCOMPARE(m_chat->chat().chatModeName(), QStringLiteral("agent"));

        chooseInSheet(QStringLiteral("chat-mode"), QStringLiteral("chat"));
        QTRY_COMPARE(m_chat->chat().chatModeName(), QStringLiteral("chat"));
    }

    void visibleAnswer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("visible");
        QTest::newRow("no thinking") << "答案" << "答案";
        QTest::newRow("closed blocks") << "<think>a\nb</think>甲<think>c</think>乙" << "甲乙";
        QTest::newRow("open block hides the rest") << "甲<think>思考中\n…" << "甲";
        QTest::newRow("upper case is not a tag") << "<THINK>x</THINK>" << "<THINK>x</THINK>";
    }

    void visibleAnswer()
    {
        QFETCH(QString, text);
        QFETCH(QString, visible);
        QCOMPARE(ChatTextFormat::visibleAnswer(text), visible);
    }

    void fileSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << qint64(0) << "0B";
        QTest::newRow("bytes") << qint64(512) << "512B";
        QTest::newRow("kilobytes") << qint64(1536) << "1.5KB";
        QTest::newRow("no decimal from 100") << qint64(150 * 1024) << "150KB";
        QTest::newRow("megabytes") << qint64(2 * 1024 * 1024) << "2.0MB";
        QTest::newRow("stops at GB") << qint64(1536) * 1024 * 1024 * 1024 << "1536GB";
    }

    void fileSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(ChatTextFormat::formatFileSize(bytes), text);
    }
};

TVR_TEST_MAIN_FUNCTION(TstAiConversationView, argc, argv)
{
    QGuiApplication app(argc, argv);
    tvr::test::setUpApplication();
    TstAiConversationView test;
    return tvr::test::exec(&test, argc, argv);
}
#include "tst_ai_conversation_view.moc"
