/*
 * Tests the settings view model over a real repository and service whose requests are answered by
 * hand. A test starts an operation, looks at the model while it is pending, replies to the request
 * by its index in sending order, then waits for the task. A load sends the settings request as
 * index 0 and the push flag as index 1, so the first request after loadSettings() has index 2.
 * Saves change the shown value at once, and the failure tests check that it is taken back.
 */
#include "data/repositories/default_subscription_settings_repository.h"
#include "data/scripted_requests.h"
#include "support/test_main.h"
#include "views_models/profile/subscription_settings_view_model.h"

#include <QCoroTask>
#include <QtTest>

using namespace tvr;
using testing::ScriptedRequests;

namespace {

// One section of five items, two of them off.
Json settingsEnvelope()
{
    // The ids run from i1 to i5 and the condition below turns off i2 and i4, so switching the
    // section on has exactly those two to send.
    Json items = Json::array();
    for (int i = 1; i <= 5; ++i)
        items.push_back({{"id", "i" + std::to_string(i)}, {"rawName", "r"}, {"displayName", "项"},
                         {"defaultEnabled", i != 2 && i != 4}, {"contentSubtype", "x"}});
    Json data = {{"tabs", Json::array({{{"id", "1"}, {"key", "all"}, {"label", "全部"}, {"sectionKeys", {"s"}}}})},
                 {"sections", Json::array({{{"id", "1"}, {"key", "s"}, {"tabLabel", "公告"}, {"title", "公告"},
                                            {"items", items}}})}};
    return {{"state", 1}, {"data", data}};
}

// The count is taken from the list, so the two agree; the incomplete replies are written out as
// text in failedSavesRollBack_data().
Json savedEnvelope(const QList<std::pair<std::string, bool>> &items)
{
    Json list = Json::array();
    for (const auto &[id, on] : items)
        list.push_back({{"item_id", id}, {"is_enabled", on}});
    return {{"state", 1}, {"data", {{"items", list}, {"saved_count", items.size()}}}};
}

const Json kFailure = {{"state", 0}, {"msg", "保存失败"}};

} // namespace

class TstSubscriptionSettingsViewModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedRequests> m_requests;
    // Uses the function handed out by m_requests, so cleanup() destroys it before the requests.
    std::unique_ptr<SubscriptionSettingsViewModel> m_model;

    // Leaves the model with five items and the push flag on, and uses up requests 0 and 1. A
    // failed check in here returns only from this helper, not from the calling test.
    void loadSettings()
    {
        auto pending = m_model->load();
        QCOMPARE(m_requests->count(), 2);
        m_requests->reply(0, settingsEnvelope());
        m_requests->reply(1, Json{{"state", 1}, {"data", {{"push_enabled", true}}}});
        QCoro::waitFor(std::move(pending));
        QVERIFY(m_model->settings());
    }
    // Needs loaded settings and an id that is among them, because both lookups are dereferenced
    // directly.
    bool enabled(const QString &id) const { return m_model->settings()->findItem(id)->enabled; }

private slots:
    void init()
    {
        m_requests = std::make_unique<ScriptedRequests>();
        m_model = std::make_unique<SubscriptionSettingsViewModel>(std::make_shared<DefaultSubscriptionSettingsRepository>(
            std::make_shared<SubscriptionSettingsService>(m_requests->function())));
    }
    void cleanup()
    {
        m_model.reset();
        m_requests.reset();
    }

    void loadTwiceSendsOnePair()
    {
        auto first = m_model->load();
        // Joins the load already running: the count below stays at one pair.
        auto second = m_model->load();
        QVERIFY(m_model->isLoading());
        QVERIFY(m_model->isLoadingPushEnabled());
        QCOMPARE(m_requests->count(), 2);
        QCOMPARE(m_requests->countTo(SubscriptionSettingsService::kSettingsPath), 1);
        QCOMPARE(m_requests->countTo(SubscriptionSettingsService::kPushPath), 1);
        // The replies come in the reverse of the sending order, which must not matter to the load.
        m_requests->reply(1, Json{{"state", 1}, {"data", {{"push_enabled", true}}}});
        m_requests->reply(0, settingsEnvelope());
        QCoro::waitFor(std::move(first));
        // The second task must end too, although it sent nothing itself.
        QCoro::waitFor(std::move(second));
        QVERIFY(m_model->pushEnabled());
        QVERIFY(!m_model->isLoading());
        QCOMPARE(m_model->settings()->sections.at(0).items.size(), 5);
    }

    void failedReloadKeepsTheSettings()
    {
        loadSettings();
        auto pending = m_model->load();
        // Indexes 2 and 3 belong to the reload, since loadSettings() used 0 and 1.
        m_requests->reply(2, kFailure);
        m_requests->reply(3, kFailure);
        QCoro::waitFor(std::move(pending));
        QVERIFY(m_model->settings());
        QVERIFY(m_model->pushEnabled());
    }

    void sectionOnSendsOneBatchOfTheOffItems()
    {
        loadSettings();
        QSignalSpy changes(m_model.get(), &SubscriptionSettingsViewModel::changed);
        auto pending = m_model->updateSectionSettings("s", true);
        QCOMPARE(m_requests->count(), 3);
        // Only items whose state differs are sent; i1, i3 and i5 are already on.
        QCOMPARE(m_requests->last().params,
                 Json::parse(R"({"items":[{"item_id":"i2","is_enabled":true},{"item_id":"i4","is_enabled":true}]})"));
        QVERIFY(m_model->isSaving("i2") && m_model->isSaving("i4"));
        QVERIFY(!m_model->isSaving("i1"));
        QVERIFY(m_model->isSavingSection("s"));
        // The new state shows before the server has confirmed it.
        QVERIFY(enabled("i2"));
        // A section with a saving item refuses another change, without a request.
        QCOMPARE(QCoro::waitFor(m_model->updateSectionSettings("s", false)), false);
        QCOMPARE(QCoro::waitFor(m_model->updateSetting("i2", false)), false);
        QCOMPARE(m_requests->count(), 3);
        m_requests->replyLast(savedEnvelope({{"i2", true}, {"i4", true}}));
        QCOMPARE(QCoro::waitFor(std::move(pending)), true);
        QVERIFY(!m_model->isSavingSection("s"));
        QVERIFY(m_model->settings()->sections.at(0).allEnabled());
        // Two notifications for the whole batch, and the two refused calls add none.
        QCOMPARE(changes.count(), 2);
        // Already all on: nothing to send.
        QCOMPARE(QCoro::waitFor(m_model->updateSectionSettings("s", true)), true);
        QCOMPARE(m_requests->count(), 3);
    }

    void failedSavesRollBack_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QString>("reply");
        QTest::newRow("single, failure envelope") << false << QString::fromStdString(kFailure.dump());
        // The envelope reports success but confirms i1 as on where off was asked, and that counts
        // as a failed save.
        QTest::newRow("single, another state confirmed") << false
                                                         << R"({"state":1,"data":{"items":[{"item_id":"i1","is_enabled":true}],"saved_count":1}})";
        QTest::newRow("batch, failure envelope") << true << QString::fromStdString(kFailure.dump());
        // A success that confirms none of the batch's items fails as well.
        QTest::newRow("batch, incomplete") << true << R"({"state":1,"data":{"items":[],"saved_count":0}})";
    }
    void failedSavesRollBack()
    {
        QFETCH(bool, batch);
        QFETCH(QString, reply);
        loadSettings();
        // All five states are kept because they are mixed: a rollback that just switched the
        // section on again would also turn on i2 and i4, which were off.
        const QList<bool> before{enabled("i1"), enabled("i2"), enabled("i3"), enabled("i4"), enabled("i5")};
        auto pending = batch ? m_model->updateSectionSettings("s", false) : m_model->updateSetting("i1", false);
        QVERIFY(!enabled("i1"));
        m_requests->replyLast(Json::parse(reply.toStdString()));
        QCOMPARE(QCoro::waitFor(std::move(pending)), false);
        const QList<bool> after{enabled("i1"), enabled("i2"), enabled("i3"), enabled("i4"), enabled("i5")};
        QCOMPARE(after, before);
        QVERIFY(!m_model->isSavingSection("s"));
    }

    void rollbackSkipsItemsThatAReloadRemoved()
    {
        loadSettings();
        // This save is request 2 and the reload below sends 3 and 4, so the replies can be given
        // in another order than the requests.
        auto save = m_model->updateSetting("i1", false);
        auto reload = m_model->load();
        Json smaller = settingsEnvelope();
        smaller["data"]["sections"][0]["items"].erase(0); // i1 is gone
        m_requests->reply(3, smaller);
        m_requests->reply(4, Json{{"state", 1}, {"data", {{"push_enabled", true}}}});
        QCoro::waitFor(std::move(reload));
        // The save fails only after the reload has dropped i1. The rollback then has no item to
        // restore and must not bring it back.
        m_requests->reply(2, kFailure);
        QCOMPARE(QCoro::waitFor(std::move(save)), false);
        QVERIFY(!m_model->settings()->findItem("i1"));
    }

    void repliesAfterDisposeNotifyNobody()
    {
        loadSettings();
        QSignalSpy changes(m_model.get(), &SubscriptionSettingsViewModel::changed);
        auto pending = m_model->updateSetting("i2", true);
        // The one notification comes from showing the new value at the start of the save.
        QCOMPARE(changes.count(), 1);
        m_model->dispose();
        m_requests->replyLast(kFailure);
        // The task still runs to its end after dispose(); only the notification is left out.
        QCOMPARE(QCoro::waitFor(std::move(pending)), false);
        QCOMPARE(changes.count(), 1);
        QVERIFY(!enabled("i2")); // rolled back all the same
    }

    void pushFlagSaveRollsBack()
    {
        loadSettings();
        auto pending = m_model->updatePushEnabled(false);
        QVERIFY(!m_model->pushEnabled());
        QVERIFY(m_model->isSavingPushEnabled());
        // Refused while the first save runs. It sends nothing, so replyLast() below still answers
        // the first save.
        QCOMPARE(QCoro::waitFor(m_model->updatePushEnabled(true)), false);
        // The state is 1, but the flag comes back on where off was asked, so the save fails.
        m_requests->replyLast(Json{{"state", 1}, {"data", {{"push_enabled", true}}}});
        QCOMPARE(QCoro::waitFor(std::move(pending)), false);
        QVERIFY(m_model->pushEnabled());
        QVERIFY(!m_model->isSavingPushEnabled());
    }
};

TVR_TEST_GUILESS_MAIN(TstSubscriptionSettingsViewModel)
#include "tst_subscription_settings_view_model.moc"
