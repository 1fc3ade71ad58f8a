/*
 * Fills in and submits the feedback form and checks what is sent, what stays in the fields and
 * which toast appears. One signed-in session and harness serve the whole class, while the page is
 * opened anew for each test after the platform and toasts are cleared. Text is set on the fields,
 * a click or the Return key starts the submission in the view model, and the fake platform records
 * the request and answers as the test arranged. Replies must therefore be set before submitting.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/toast_controller.h"
#include "fake_platform/fake_platform.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/quick_screen.h"
#include "support/session_sandbox.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views_models/profile/feedback_report_view_model.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace tvr;

namespace {

const QString kPath = QStringLiteral("/api/v2/feedback/create");

// Copies the first entries of the sent body, in the order the Json type iterates them, so that a
// test can compare these and ignore any that follow. With a count of 2, a body of content, contact
// and further fields yields just content and contact; a body with fewer entries is copied whole.
Json leadingParams(const fake::RecordedRequest &request, size_t count)
{
    const Json sent = Json::parse(request.body.toStdString());
    Json lead = Json::object();
    size_t i = 0;
    for (auto it = sent.begin(); it != sent.end() && i < count; ++it, ++i)
        lead[it.key()] = it.value();
    return lead;
}

} // namespace

// The feedback page as the route builds it, against the fake platform on loopback.
class TstFeedbackReportPage : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    std::unique_ptr<test::NavigationHarness> m_navigation;
    test::QuickScreen m_screen;

    QQuickItem *page() const { return m_screen.item(); }
    QQuickItem *find(const QString &key) const { return m_screen.find(key); }
    FeedbackReportViewModel *vm() const { return m_screen.root->findChild<FeedbackReportViewModel *>(); }

    void click(QQuickItem *item) { m_screen.click(item); }

    // Sets the text property directly instead of typing, so spaces at either end and Chinese
    // characters arrive unchanged.
    void fill(const QString &content, const QString &contact)
    {
        find("feedback_report_content_field")->setProperty("text", content);
        find("feedback_report_contact_field")->setProperty("text", contact);
    }
    QString text(const char *key) const { return find(QLatin1String(key))->property("text").toString(); }

private slots:
    void initTestCase()
    {
        m_sandbox.reset();
        AuthManager::setAuth("tk", "sec", Json{{"user_type", 1}});
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
        m_navigation = std::make_unique<test::NavigationHarness>(true);
        m_navigation->registerForQml();
    }

    void init()
    {
        // Cleared before the page is opened, so that anything the page itself sends or shows
        // counts towards the new test.
        m_platform.clearReplies();
        m_platform.clearRequests();
        ToastController::instance().reset();
        QVERIFY(m_screen.showPage(
            QSize(390, 844), QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/profile/FeedbackReportPage.qml")),
            {{QStringLiteral("location"), QStringLiteral("/profile/feedback")}}, true));
        QVERIFY(vm());
    }

    void cleanup()
    {
        m_screen.close();
    }

    void showsContacts()
    {
        QCOMPARE(m_screen.root->property("title").toString(), QStringLiteral("反馈与举报"));
        QCOMPARE(find("feedback-report-phone")->property("text").toString(),
                 QStringLiteral("举报电话：") + FeedbackReportViewModel::reportPhone());
        QCOMPARE(find("feedback-report-email")->property("text").toString(),
                 QStringLiteral("邮箱：") + FeedbackReportViewModel::legalEmail());
        QVERIFY(!FeedbackReportViewModel::reportPhone().isEmpty());
    }

    // Accepted: the trimmed texts are sent, the fields cleared, the success toast shown.
    void submitAccepted()
    {
        // The state comes as the string "1" here, and the form must take it as success just like a
        // number.
        m_platform.setReply("POST", kPath, fake::Reply::json(R"({"state":"1","msg":"ok"})"));
        // Both texts have spaces around them to show the trimming; the comparison below expects
        // them without.
        fill(QStringLiteral("  页面有违规内容 "), QStringLiteral(" 13800138000 "));
        click(find("feedback_report_submit_button"));
        QTRY_COMPARE(m_platform.requestsTo(kPath).size(), 1);
        QCOMPARE(leadingParams(m_platform.requestsTo(kPath).first(), 2),
                 Json::parse(R"({"content":"页面有违规内容","contact":"13800138000"})"));
        // The fields are cleared only once the reply is in, which is later than the request being
        // recorded, hence the wait. After that the contact and the toast are compared at once.
        QTRY_COMPARE(text("feedback_report_content_field"), QString());
        QCOMPARE(text("feedback_report_contact_field"), QString());
        QCOMPARE(test::shownToasts(), QStringList{test::toastText(ToastController::Kind::Success,
                                                                  QStringLiteral("提交成功，我们会尽快处理"))});
    }

    // Refused (its own reason is not shown) or not valid: the texts stay.
    void submitRefusedKeepsTexts()
    {
        // The code of 200 must not pass for success: the state of 0 decides. The message differs
        // from the expected toast, which shows that the page uses its own wording.
        m_platform.setReply("POST", kPath, fake::Reply::json(R"({"state":0,"code":200,"msg":"敏感词"})"));
        fill(QStringLiteral("内容"), QStringLiteral("qq 1"));
        click(find("feedback_report_submit_button"));
        QTRY_COMPARE(test::shownToasts(), QStringList{test::toastText(ToastController::Kind::Error,
                                                                      QStringLiteral("提交失败，请稍后重试"))});
        QCOMPARE(text("feedback_report_content_field"), QStringLiteral("内容"));
        QCOMPARE(text("feedback_report_contact_field"), QStringLiteral("qq 1"));
        QVERIFY(find("feedback_report_submit_button")->isEnabled());
    }

    // The contact field's done key submits; pressed twice while the first
    // runs, one request goes out; the button shows its spinner meanwhile.
    void doneKeyTwice()
    {
        // A request that gets no answer keeps the submission running, so the spinner and the
        // disabled button can be checked without racing a reply.
        m_platform.setReply("POST", kPath, fake::Reply::hang());
        fill(QStringLiteral("内容"), QStringLiteral("a@b.cn"));
        QQuickItem *contact = find("feedback_report_contact_field");
        contact->forceActiveFocus();
        // Key clicks go to the window, which hands them to the item with active focus, so Return
        // would miss the field without this.
        QTRY_VERIFY(contact->hasActiveFocus());
        QTest::keyClick(m_screen.window.get(), Qt::Key_Return);
        QTRY_VERIFY(vm()->isSubmitting());
        QVERIFY(find("feedback_report_submit_spinner")->isVisible());
        QVERIFY(!find("feedback_report_submit_button")->isEnabled());
        // Focus may have moved when the submission began, and the second Return has to reach the
        // field for the test to mean anything.
        contact->forceActiveFocus();
        QTest::keyClick(m_screen.window.get(), Qt::Key_Return);
        QTRY_COMPARE(m_platform.requestsTo(kPath).size(), 1);
        // The check above passes as soon as the first request arrives; the pause gives a second
        // one time to show up before the count is taken again.
        QTest::qWait(50);
        QCOMPARE(m_platform.requestsTo(kPath).size(), 1);
    }

    void missingContactStopsBeforeSending()
    {
        // A contact of spaces alone counts as missing, since it is empty after trimming. No reply
        // is arranged, because nothing should be sent.
        fill(QStringLiteral("内容"), QStringLiteral("  "));
        click(find("feedback_report_submit_button"));
        QTRY_COMPARE(test::shownToasts(), QStringList{test::toastText(ToastController::Kind::Error,
                                                                      QStringLiteral("请填写联系电话/邮箱/QQ"))});
        // Read after the toast has appeared, when the form has already made its decision.
        QCOMPARE(m_platform.requestsTo(kPath).size(), 0);
    }
};

TVR_TEST_MAIN(TstFeedbackReportPage)
#include "tst_feedback_report_page.moc"
