/*
 * Drives the feedback form's view model through its real repository and service, with the network
 * replaced by requests the test answers itself. A submission is validated first, then sent as one
 * request, and the reply decides between a success signal and an error message, with a toast in
 * both cases. Replies are handed over by hand, so the submitting state can be checked between
 * sending and answering. The view model must go before the scripted requests its service calls
 * into.
 */
#include "common/toast_controller.h"
#include "data/repositories/feedback_report_repository.h"
#include "data/scripted_requests.h"
#include "data/services/feedback_report_service.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views_models/profile/feedback_report_view_model.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

const QString kFeedbackPath = QStringLiteral("/api/v2/feedback/create");

// The text form under which an error toast is listed, to compare with the shown ones.
QString error(const QString &message)
{
    return test::toastText(ToastController::Kind::Error, message);
}

} // namespace

// Validation, the submission's state and the page's toasts, over scripted replies.
class TstFeedbackReportViewModel : public QObject
{
    Q_OBJECT

private:
    // Declared before the view model, so that it is also destroyed after it by default.
    std::unique_ptr<testing::ScriptedRequests> m_requests;
    std::unique_ptr<FeedbackReportViewModel> m_vm;

private slots:
    void init()
    {
        ToastController::instance().reset();
        // The old view model goes first: its service still holds the function of the requests
        // replaced on the next line.
        m_vm.reset();
        m_requests = std::make_unique<testing::ScriptedRequests>();
        m_vm = std::make_unique<FeedbackReportViewModel>(std::make_shared<FeedbackReportRepository>(
            std::make_shared<FeedbackReportService>(m_requests->function())));
    }
    void cleanup()
    {
        m_vm.reset();
        m_requests.reset();
    }

    // Missing texts stop before any request, with their own message.
    void validation_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("message");
        // The contact is filled in, so this message can come from the content alone.
        QTest::newRow("blank content") << " \n\t " << "138" << "请输入反馈与举报内容";
        // With both missing the content is named, as it is checked first, and just one message
        // appears.
        QTest::newRow("both empty") << "" << "" << "请输入反馈与举报内容";
        QTest::newRow("empty contact") << "内容" << "" << "请填写联系电话/邮箱/QQ";
        QTest::newRow("blank contact") << "内容" << "   " << "请填写联系电话/邮箱/QQ";
    }
    void validation()
    {
        QFETCH(QString, content);
        QFETCH(QString, contact);
        QFETCH(QString, message);
        QSignalSpy succeeded(m_vm.get(), &FeedbackReportViewModel::submitSucceeded);
        m_vm->handleSubmit(content, contact);
        // Validation ends within the call, so nothing has to be waited for before these checks.
        QCOMPARE(m_requests->count(), 0);
        QVERIFY(!m_vm->isSubmitting());
        QCOMPARE(m_vm->errorMessage(), message);
        QCOMPARE(test::shownToasts(), QStringList{error(message)});
        QCOMPARE(succeeded.size(), 0);
    }

    // Any unaccepted reply reads the same, whatever its own reason; the
    // accepted ones (numbers or text) clear the fields.
    void replies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("state 1") << R"({"state":1})" << true;
        // The same field may arrive as text, and 200 counts as success in it just as 1 does.
        QTest::newRow("state text 200") << R"({"state":"200"})" << true;
        QTest::newRow("code 200") << R"({"code":200,"msg":"ok"})" << true;
        // When both fields are there `state` decides: its 0 refuses although the code alone would
        // have been accepted.
        QTest::newRow("state 0 beside code 200") << R"({"state":0,"code":200})" << false;
        QTest::newRow("refusal with a reason") << R"({"state":0,"msg":"内容包含敏感词"})" << false;
    }
    void replies()
    {
        QFETCH(QString, reply);
        QFETCH(bool, accepted);
        QSignalSpy succeeded(m_vm.get(), &FeedbackReportViewModel::submitSucceeded);
        // Outer blanks are dropped and inner ones kept: " qq 123 " has to be sent as "qq 123".
        m_vm->handleSubmit(QStringLiteral(" 内容 "), QStringLiteral(" qq 123 "));
        QCOMPARE(m_requests->count(), 1);
        QCOMPARE(m_requests->at(0).path, kFeedbackPath);
        // Compares the complete parameters, so an extra field would fail too.
        QCOMPARE(m_requests->at(0).params, Json::parse(R"({"content":"内容","contact":"qq 123"})"));
        QVERIFY(m_vm->isSubmitting());
        QVERIFY(m_vm->errorMessage().isEmpty());

        m_requests->reply(0, Json::parse(reply.toStdString()));
        // The reply comes back through the event loop. The checks after this do not wait, so
        // signal, message and toast must be in place once the flag is seen false.
        QTRY_VERIFY(!m_vm->isSubmitting());
        QCOMPARE(succeeded.size(), accepted ? 1 : 0);
        if (accepted) {
            QVERIFY(m_vm->errorMessage().isEmpty());
            QCOMPARE(test::shownToasts(), QStringList{test::toastText(ToastController::Kind::Success,
                                                                      QStringLiteral("提交成功，我们会尽快处理"))});
        } else {
            // The server's own `msg` is not shown, neither here nor in the toast.
            QCOMPARE(m_vm->errorMessage(), QStringLiteral("提交失败，请稍后重试"));
            QCOMPARE(test::shownToasts(), QStringList{error(QStringLiteral("提交失败，请稍后重试"))});
        }
    }

    // A second press (the done key included) while one runs sends nothing.
    void oneRequestForTwoPresses()
    {
        m_vm->handleSubmit(QStringLiteral("内容"), QStringLiteral("a@b.cn"));
        m_vm->handleSubmit(QStringLiteral("内容"), QStringLiteral("a@b.cn"));
        QCOMPARE(m_requests->count(), 1);
        m_requests->reply(0, Json{{"state", 1}});
        QTRY_VERIFY(!m_vm->isSubmitting());
        // The guard lasts only as long as the request: after the reply a new press sends again.
        m_vm->handleSubmit(QStringLiteral("再次"), QStringLiteral("a@b.cn"));
        QCOMPARE(m_requests->count(), 2);
    }

    // Gone before the reply: no toast, nothing touched.
    void disposedWhileSubmitting()
    {
        m_vm->handleSubmit(QStringLiteral("内容"), QStringLiteral("a@b.cn"));
        QCOMPARE(m_requests->count(), 1);
        // The request is still open and its requests object lives on, so the reply below meets a
        // coroutine whose view model is gone.
        m_vm.reset();
        m_requests->reply(0, Json{{"state", 1}});
        // Waits until the reply has really been delivered; checking for toasts earlier would pass
        // without proving anything.
        QTRY_COMPARE(m_requests->delivered(), 1);
        QVERIFY(test::shownToasts().isEmpty());
    }
};

TVR_TEST_MAIN(TstFeedbackReportViewModel)
#include "tst_feedback_report_view_model.moc"
