/*
 * Checks how the subscription repository turns replies into values or failure messages, with a
 * scripted request function in place of the network. Each test gets a fresh script and a
 * repository built on it; a call starts a task that records its request, runWithReply hands over
 * the reply and waits, and the test then compares the recorded path or parameters and the outcome.
 * The tables cover the push flag, batch saves, refused input and the settings catalogue. A save
 * counts as done when the reply confirms what was asked, not merely when its envelope reports
 * success.
 */
#include "data/repositories/default_subscription_settings_repository.h"
#include "data/repositories/subscription_settings_exception.h"
#include "data/scripted_requests.h"
#include "data/services/envelope_request.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QtTest>

using namespace tvr;
using testing::ScriptedRequests;

namespace {

// The message of a failed task; nothing when it succeeded.
template<typename T>
QCoro::Task<std::optional<QString>> settingFailureOf(QCoro::Task<T> task)
{
    // The caught type is AppException, the shared base, so these tests check the text and leave
    // the concrete exception type open. Anything else travels on through the awaiting task.
    try {
        co_await std::move(task);
    } catch (const AppException &error) {
        co_return error.message();
    }
    co_return std::nullopt;
}

// Confirms item "a" as enabled with a count of 1, which fits a save of ("a", true) and no other id
// or state.
const char *const kConfirmedEnvelope = R"({"state":1,"data":{"items":[{"item_id":"a","is_enabled":true}],"saved_count":1}})";

} // namespace

// Lets a QList of updates serve as a test data column. The macro specialises a global template, so
// it has to stay outside the anonymous namespace.
Q_DECLARE_METATYPE(tvr::SubscriptionSettingUpdate)

class TstSubscriptionSettingsRepository : public QObject
{
    Q_OBJECT

    ScriptedRequests *m_requests = nullptr;
    // Its service holds a function obtained from m_requests, so the repository has to go before
    // the script does.
    std::unique_ptr<DefaultSubscriptionSettingsRepository> m_repository;

    // Runs `task` against one scripted reply; the reply is handed out after the request went out.
    template<typename T>
    std::optional<QString> runWithReply(QCoro::Task<T> task, const Json &reply)
    {
        // QCoro tasks start running when they are created, so by this point the request has been
        // recorded or the input refused.
        auto pending = settingFailureOf(std::move(task));
        // Input refused before sending leaves no request to answer, and the pending task already
        // holds its failure.
        if (m_requests->count() > 0)
            m_requests->replyLast(reply);
        return QCoro::waitFor(std::move(pending));
    }

private slots:
    void init()
    {
        m_requests = new ScriptedRequests;
        m_repository = std::make_unique<DefaultSubscriptionSettingsRepository>(
            std::make_shared<SubscriptionSettingsService>(m_requests->function()));
    }
    void cleanup()
    {
        // Releases the repository and its service first; the request function must not outlive the
        // script it came from.
        m_repository.reset();
        delete m_requests;
    }

    void pushFlagRead_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("expected");
        // When both spellings are present, push_enabled decides: false under pushEnabled is
        // ignored and the result is true.
        QTest::newRow("snake wins") << R"({"state":1,"data":{"pushEnabled":false,"push_enabled":true}})" << "" << true;
        QTest::newRow("camel alone") << R"({"code":200,"data":{"pushEnabled":"false"}})" << "" << false;
        // A missing flag reads as off rather than as an error. The save table treats the same
        // empty data as a failure, because there it confirms nothing.
        QTest::newRow("empty data means off") << R"({"status":1,"data":{}})" << "" << false;
        QTest::newRow("data not an object") << R"({"state":1,"data":[1]})" << "" << false;
        // A flag that is present but not understood, here the text "on", is an error and is not
        // taken as off.
        QTest::newRow("unreadable") << R"({"state":1,"data":{"push_enabled":"on"}})"
                                    << "订阅推送设置加载失败：响应状态缺失或格式异常" << false;
        // The text "1" is not accepted as a success state here, although the flag itself is
        // readable.
        QTest::newRow("state as text fails") << R"({"state":"1","data":{"push_enabled":true}})"
                                             << "订阅推送设置加载失败" << false;
        QTest::newRow("server message") << R"({"state":0,"msg":" 无权限 "})" << "无权限" << false;
    }
    void pushFlagRead()
    {
        QFETCH(QString, reply);
        QFETCH(QString, failure);
        QFETCH(bool, expected);
        // Starts as the opposite of the expected flag, so a task that finishes without writing the
        // value cannot pass by luck.
        bool value = !expected;
        // The lambda captures nothing and takes pointers as parameters. Parameters are copied into
        // the coroutine frame, while captures would vanish with the temporary lambda before the
        // task resumes.
        auto task = [](DefaultSubscriptionSettingsRepository *r, bool *out) -> QCoro::Task<void> {
            *out = co_await r->fetchPushEnabled();
        }(m_repository.get(), &value);
        const auto result = runWithReply(std::move(task), Json::parse(reply.toStdString()));
        QCOMPARE(m_requests->last().path, SubscriptionSettingsService::kPushPath);
        QCOMPARE(result.value_or(QString()), failure);
        // In failure rows nothing was written to value, so comparing it would mean nothing.
        if (failure.isEmpty())
            QCOMPARE(value, expected);
    }

    void pushFlagSave_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("failure");
        QTest::newRow("confirmed") << R"({"state":1,"data":{"push_enabled":1}})" << "";
        QTest::newRow("missing flag") << R"({"state":1,"data":{}})" << "订阅推送设置保存失败：响应状态缺失或格式异常";
        // The save asks for true, so a successful envelope carrying false is reported as a
        // mismatch.
        QTest::newRow("other state") << R"({"state":1,"data":{"pushEnabled":false}})" << "订阅推送设置保存结果与请求不一致";
        QTest::newRow("failure envelope") << R"({"state":0,"msg":""})" << "订阅推送设置保存失败";
    }
    void pushFlagSave()
    {
        QFETCH(QString, reply);
        QFETCH(QString, failure);
        const auto result = runWithReply(m_repository->savePushEnabled(true), Json::parse(reply.toStdString()));
        QCOMPARE(m_requests->last().params, Json::parse(R"({"push_enabled":true})"));
        QCOMPARE(result.value_or(QString()), failure);
    }

    void savedItems_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("failure");
        const QList<SubscriptionSettingUpdate> two{{"a", true}, {"b", false}};
        // Confirmation is matched by id, not by position: "b" comes first, " a " is trimmed, the
        // text "0" reads as false and the text "2" as the count.
        QTest::newRow("confirmed") << R"({"state":1,"data":{"items":[{"item_id":"b","is_enabled":"0"},{"item_id":" a ","is_enabled":true}],"saved_count":"2"}})" << "";
        QTest::newRow("list with top-level count") << R"({"state":1,"saved_count":2,"data":[{"item_id":"a","is_enabled":1},{"item_id":"b","is_enabled":false}]})" << "";
        // Both items are confirmed, yet without saved_count the result counts as incomplete. The
        // row above has the same list and passes because of its top-level count.
        QTest::newRow("list without count") << R"({"state":1,"data":[{"item_id":"a","is_enabled":1},{"item_id":"b","is_enabled":false}]})" << "订阅设置保存结果不完整";
        QTest::newRow("count short") << R"({"state":1,"data":{"items":[{"item_id":"a","is_enabled":true}],"saved_count":1}})" << "订阅设置保存结果不完整";
        // The count of 2 agrees with the list length, so it is the repeated id that makes this a
        // format failure.
        QTest::newRow("repeated id") << R"({"state":1,"data":{"items":[{"item_id":"a","is_enabled":true},{"item_id":"a","is_enabled":true}],"saved_count":2}})" << "订阅设置保存结果格式异常";
        QTest::newRow("unreadable state") << R"({"state":1,"data":{"items":[{"item_id":"a","is_enabled":null},{"item_id":"b","is_enabled":false}],"saved_count":2}})" << "订阅设置保存结果格式异常";
        QTest::newRow("another state") << R"({"state":1,"data":{"items":[{"item_id":"a","is_enabled":true},{"item_id":"b","is_enabled":true}],"saved_count":2}})" << "订阅项 b 的保存结果与请求不一致";
        // The count fits, but "c" was never requested and "b" is absent. An absent item gives the
        // same message as one saved in the wrong state.
        QTest::newRow("another item") << R"({"state":1,"data":{"items":[{"item_id":"a","is_enabled":true},{"item_id":"c","is_enabled":false}],"saved_count":2}})" << "订阅项 b 的保存结果与请求不一致";
        QTest::newRow("failure envelope") << R"({"code":500,"msg":"系统繁忙"})" << "系统繁忙";
        QTest::newRow("state as text") << R"({"state":"1","data":{"items":[],"saved_count":0}})" << "订阅设置保存失败";
    }
    void savedItems()
    {
        QFETCH(QString, reply);
        QFETCH(QString, failure);
        const auto result = runWithReply(m_repository->saveSettings({{"a", true}, {"b", false}}),
                                         Json::parse(reply.toStdString()));
        QCOMPARE(m_requests->last().path, SubscriptionSettingsService::kSavePath);
        // The batch body keeps the order of the updates and wraps them in an items array.
        QCOMPARE(m_requests->last().params,
                 Json::parse(R"({"items":[{"item_id":"a","is_enabled":true},{"item_id":"b","is_enabled":false}]})"));
        QCOMPARE(result.value_or(QString()), failure);
    }

    void singleSaveSendsOneItem()
    {
        const auto result = runWithReply(m_repository->saveSetting("a", true), Json::parse(kConfirmedEnvelope));
        QCOMPARE(result, std::nullopt);
        // A single save sends a flat body without the items array, while its confirmation is
        // accepted in the batch shape.
        QCOMPARE(m_requests->last().params, Json::parse(R"({"item_id":"a","is_enabled":true})"));
    }

    void refusedBatchesSendNothing_data()
    {
        QTest::addColumn<QList<SubscriptionSettingUpdate>>("updates");
        QTest::addColumn<QString>("failure");
        QTest::newRow("empty") << QList<SubscriptionSettingUpdate>{} << "批量保存内容不能为空";
        QTest::newRow("blank id") << QList<SubscriptionSettingUpdate>{{"a", true}, {"  ", true}} << "订阅项 ID 不能为空";
        // The ids repeat with opposite states, so neither could be preferred; the message names
        // the repeated id.
        QTest::newRow("repeated id") << QList<SubscriptionSettingUpdate>{{"a", true}, {"b", true}, {"a", false}}
                                     << "订阅项重复：a";
    }
    void refusedBatchesSendNothing()
    {
        QFETCH(QList<SubscriptionSettingUpdate>, updates);
        QFETCH(QString, failure);
        // No reply is scripted, so the wait ends because the input is refused before a request is
        // made. The zero count below confirms it for both calls.
        QCOMPARE(QCoro::waitFor(settingFailureOf(m_repository->saveSettings(updates))), failure);
        QCOMPARE(QCoro::waitFor(settingFailureOf(m_repository->saveSetting(" ", true))), QStringLiteral("订阅项 ID 不能为空"));
        QCOMPARE(m_requests->count(), 0);
    }

    void settingsReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("failure");
        QTest::newRow("failure without message") << R"({"state":0})" << "订阅设置加载失败";
        // An empty array as data has its own message, distinct from the catalogue errors that come
        // from reading an object.
        QTest::newRow("empty data") << R"({"state":1,"data":[]})" << "订阅设置加载失败：响应数据为空";
        QTest::newRow("malformed") << R"({"state":1,"data":{"tabs":[]}})" << "订阅设置数据异常：sections 必须是数组";
        // The smallest accepted catalogue here: one tab whose sectionKeys name an existing
        // section, which itself has no items.
        QTest::newRow("valid")
            << R"({"state":1,"data":{"tabs":[{"id":"1","key":"all","label":"全部","sectionKeys":["s"]}],"sections":[{"id":"1","key":"s","tabLabel":"公告","title":"公告","items":[]}]}})"
            << "";
    }
    void settingsReplies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, failure);
        const auto result = runWithReply(m_repository->fetchSettings(), Json::parse(reply.toStdString()));
        QCOMPARE(m_requests->last().path, SubscriptionSettingsService::kSettingsPath);
        QCOMPARE(result.value_or(QString()), failure);
    }

    void nonObjectReplyIsAFormatFailure()
    {
        // An array cannot carry a state or message, so the shared envelope text appears instead of
        // the settings failure text.
        const auto result = runWithReply(m_repository->fetchSettings(), Json::array());
        QCOMPARE(result.value_or(QString()), kBadEnvelopeMessage);
    }
};

TVR_TEST_GUILESS_MAIN(TstSubscriptionSettingsRepository)
#include "tst_subscription_settings_repository.moc"
