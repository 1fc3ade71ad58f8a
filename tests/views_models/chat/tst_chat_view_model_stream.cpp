// The chat view model over the real repository and answer stream, against the
// in-process fake platform: what a cut connection leaves on the screen.

#include "common/app_user_agent.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "data/repositories/default_chat_repository.h"
#include "fake_platform/fake_platform.h"
#include "support/recorded_chat_answer.h"
#include "support/session_sandbox.h"
#include "views_models/chat/chat_message_list_model.h"
#include "views_models/chat/chat_view_model.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace tvr;
using fake::FakePlatform;
using fake::Reply;
using fake::StreamEvent;

namespace {

const QString kPath = QStringLiteral("/chat_new/answer_v4");
const QString kStopped = QStringLiteral("已停止生成");

// The answer text the view model holds once the first `count` recorded events
// were applied (pieces are appended, a clear empties it).
QString answerAfter(const QList<test::RecordedEvent> &events, qsizetype count)
{
    QString text;
    for (qsizetype i = 0; i < count; ++i) {
        const QStringList fields = events.at(i).expected.split(QLatin1Char('|'));
        if (fields.value(0) == QLatin1String("clear"))
            text.clear();
        else if (fields.value(0) == QLatin1String("answer"))
            text += fields.value(3);
    }
    return text;
}

// Runs the event loop until the answer is over; quits on the change itself, so
// a run per byte offset stays fast.
bool waitUntilIdle(ChatViewModel &viewModel)
{
    if (!viewModel.isGenerating())
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&viewModel, &ChatViewModel::activityChanged, &loop, [&] {
        if (!viewModel.isGenerating())
            loop.quit();
    });
    limit.start(10000);
    loop.exec();
    return !viewModel.isGenerating();
}

} // namespace

class TstChatViewModelStream : public QObject
{
    Q_OBJECT

private:
    FakePlatform m_fake;
    test::SessionSandbox m_sandbox;

private slots:
    void initTestCase()
    {
        QVERIFY(m_fake.start());
        m_sandbox.reset();
        AppUserAgent::setVersion(QStringLiteral("3.1.4"));
        HttpUtils::setAppVersion(QStringLiteral("8"));
        QVERIFY(HttpUtils::setApiHost(m_fake.baseUrl().toString()));
        AuthManager::setAuth(QStringLiteral("tok"), QStringLiteral("tok-secret"), Json::object());
    }

    // Exactly one error reaches the view model for a cut before the answer's
    // end; the answer keeps what the completed events gave it.
    void cutAtEveryOffset()
    {
        const QList<test::RecordedEvent> recorded = test::recordedAnswer();
        QList<StreamEvent> events;
        QByteArray joined;
        QList<qsizetype> ends;
        qsizetype endFlagAt = -1; // where the answer with the end flag is complete
        for (const test::RecordedEvent &e : recorded) {
            events.append({0, e.bytes});
            joined += e.bytes;
            ends << joined.size();
            if (endFlagAt < 0 && e.expected.startsWith(QLatin1String("answer|")) && e.expected.endsWith(QLatin1String("|1|0")))
                endFlagAt = joined.size();
        }
        QVERIFY(endFlagAt > 0);

        auto repository = std::make_shared<DefaultChatRepository>();
        for (qsizetype cut = 0; cut <= joined.size(); ++cut) {
            Reply reply = Reply::stream(events);
            reply.cutAfter = cut;
            m_fake.setReply("POST", kPath, reply);

            ChatViewModel viewModel(repository);
            QStringList errors;
            connect(&viewModel, &ChatViewModel::errorMessageChanged, &viewModel, [&] {
                if (!viewModel.errorMessage().value_or(QString()).isEmpty())
                    errors << *viewModel.errorMessage();
            });
            QVERIFY(QCoro::waitFor(viewModel.send(QStringLiteral("云岭酿造前三季度业绩如何"), QStringLiteral("600519"))));
            const QByteArray where = "cut after " + QByteArray::number(cut) + " bytes";
            QVERIFY2(waitUntilIdle(viewModel), where.constData());

            qsizetype complete = 0;
            while (complete < ends.size() && ends[complete] <= cut)
                ++complete;
            const QString received = answerAfter(recorded, complete);
            const ChatMessage &answer = viewModel.messages()->at(viewModel.messages()->count() - 1);
            QVERIFY2(answer.isComplete && !answer.isLoading, where.constData());
            if (cut >= endFlagAt) {
                QVERIFY2(errors.isEmpty(), where.constData());
                QCOMPARE(answer.content, received);
            } else {
                QVERIFY2(errors.size() == 1, (where + ": " + errors.join(QLatin1Char(',')).toUtf8()).constData());
                QCOMPARE(answer.content, received.isEmpty() ? kStopped : received);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TstChatViewModelStream)
#include "tst_chat_view_model_stream.moc"
