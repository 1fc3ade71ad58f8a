/*
 * Checks how a subscription catalogue in JSON becomes a SubscriptionSettings, and what can then be
 * asked of or changed in it. The tests read the document built by catalogue(), mostly after
 * altering one spot of it, so an expectation can be traced to that spot. Functions ending in _data
 * supply the rows, and the function of the same name without the suffix runs once per row.
 * Rejected documents are compared by their full message text, which also pins down the order in
 * which the reader looks for violations.
 */
#include "domain/models/subscription_settings.h"
#include "support/test_main.h"

#include <QtTest>

using namespace tvr;

namespace {

// Two tabs over three sections; "s-empty" has no items.
Json catalogue()
{
    // The tests address entries by position, so reordering them breaks expectations. The values
    // mix spellings on purpose: n1 has no "enabled", n2 writes its flags as text, and o1 uses
    // numbers. Only "opinion" sends a count, "3" for a single item, so a declared count can be
    // told from a counted one.
    return Json::parse(R"({
      "pushEnabled": true,
      "tabs": [
        {"id": "t1", "key": "all", "label": "全部", "sectionKeys": ["notice", "s-empty", "opinion"]},
        {"id": "t2", "key": "opinion-tab", "label": "舆情", "sectionKeys": ["opinion"]}
      ],
      "sections": [
        {"id": "1", "key": "notice", "tabLabel": "公告", "title": "公司公告", "items": [
          {"id": "n1", "rawName": "a", "displayName": "定期报告", "defaultEnabled": true, "contentSubtype": "x"},
          {"id": "n2", "rawName": "b", "displayName": "临时公告", "defaultEnabled": "TRUE", "enabled": "0",
           "priority": 3, "contentSubtype": "x"}
        ]},
        {"id": "2", "key": "s-empty", "tabLabel": "空", "title": "空分组", "items": []},
        {"id": "3", "key": "opinion", "tabLabel": "舆情", "title": "负面舆情", "count": "3", "items": [
          {"id": "o1", "rawName": "c", "displayName": "负面报道", "defaultEnabled": 0, "enabled": 1.0,
           "contentSubtype": "y"}
        ]}
      ]
    })");
}

using Patch = std::function<void(Json &)>;

} // namespace
// Lets QTest keep a Patch in a data column. It stands outside the unnamed namespace because the
// macro specialises a Qt template at global scope.
Q_DECLARE_METATYPE(Patch)

class TstSubscriptionSettings : public QObject
{
    Q_OBJECT

private slots:
    // Reads the unaltered document and checks each fallback and conversion once.
    void readsAValidCatalogue()
    {
        const SubscriptionSettings s = SubscriptionSettings::fromJson(catalogue());
        QVERIFY(s.pushEnabled);
        QCOMPARE(s.tabs.size(), 2);
        QCOMPARE(s.tabs.at(0).sectionKeys, QStringList({"notice", "s-empty", "opinion"}));
        QCOMPARE(s.sections.size(), 3);
        const SubscriptionSection &notice = s.sections.at(0);
        // No count was sent for this section, so the number of its items is used.
        QCOMPARE(notice.count, 2);
        QCOMPARE(notice.items.at(0).enabled, true); // from defaultEnabled
        QCOMPARE(notice.items.at(1).defaultEnabled, true);
        // The text "0" in "enabled" beats the "TRUE" in "defaultEnabled".
        QCOMPARE(notice.items.at(1).enabled, false);
        // The priority was sent as the number 3 and is kept as text.
        QCOMPARE(notice.items.at(1).priority, QStringLiteral("3"));
        QCOMPARE(s.sections.at(1).count, 0);
        // The sent "3" is kept although the section holds one item.
        QCOMPARE(s.sections.at(2).count, 3);
        QCOMPARE(s.sections.at(2).items.at(0).enabled, true);
    }

    // The count column holds JSON source, so the quoted "3" becomes a JSON string while 2.0
    // becomes a number. The patched section has one item, so an expected 1 means that the sent
    // count was given up for the item count.
    void countReading_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("expected");
        QTest::newRow("text 3") << R"("3")" << 3;
        QTest::newRow("2.0") << "2.0" << 2;
        // A fraction is not cut down to 2; the value is dropped as a whole.
        QTest::newRow("2.5 gives item count") << "2.5" << 1;
        QTest::newRow("non-numeric text") << R"("many")" << 1;
        QTest::newRow("null") << "null" << 1;
    }
    void countReading()
    {
        QFETCH(QString, count);
        QFETCH(int, expected);
        Json data = catalogue();
        // Parsing keeps the JSON type of the row; assigning the text itself would turn each row
        // into a string.
        data["sections"][2]["count"] = Json::parse(count.toStdString());
        QCOMPARE(SubscriptionSettings::fromJson(data).sections.at(2).count, expected);
    }

    // A row names an edit to a valid document and the message it must cause. Apart from the two
    // ordering rows at the end, an edit is meant to be judged by one rule, so the message tells
    // which check fired.
    void rejectsWithTheFieldsMessage_data()
    {
        QTest::addColumn<Patch>("patch");
        // The literals streamed into the rows arrive as QString, which matches this column type.
        QTest::addColumn<QString>("message");
        QTest::newRow("tabs not a list") << Patch([](Json &d) { d["tabs"] = Json::object(); })
                                         << "tabs 必须是数组";
        QTest::newRow("tabs missing") << Patch([](Json &d) { d.erase("tabs"); }) << "tabs 必须是数组";
        QTest::newRow("tab not an object") << Patch([](Json &d) { d["tabs"].push_back(1); })
                                           << "tabs 包含非对象元素";
        QTest::newRow("sections not a list") << Patch([](Json &d) { d["sections"] = "x"; })
                                             << "sections 必须是数组";
        // The section patched here has an empty list, which is valid, so null is shown to differ
        // from an empty list.
        QTest::newRow("items not a list") << Patch([](Json &d) { d["sections"][1]["items"] = nullptr; })
                                          << "sections.items 必须是数组";
        QTest::newRow("item not an object") << Patch([](Json &d) { d["sections"][1]["items"].push_back("x"); })
                                            << "sections.items 包含非对象元素";
        QTest::newRow("sectionKeys not a list") << Patch([](Json &d) { d["tabs"][0]["sectionKeys"] = "notice"; })
                                                << "tabs.sectionKeys 必须是数组";
        // A lone blank counts as empty, just as "" does for the other text fields.
        QTest::newRow("blank sectionKey") << Patch([](Json &d) { d["tabs"][0]["sectionKeys"][0] = " "; })
                                          << "tabs.sectionKeys 不能为空";
        QTest::newRow("tab id") << Patch([](Json &d) { d["tabs"][1].erase("id"); }) << "tabs.id 不能为空";
        QTest::newRow("tab key") << Patch([](Json &d) { d["tabs"][1]["key"] = ""; }) << "tabs.key 不能为空";
        QTest::newRow("tab label") << Patch([](Json &d) { d["tabs"][1]["label"] = nullptr; }) << "tabs.label 不能为空";
        QTest::newRow("section id") << Patch([](Json &d) { d["sections"][0].erase("id"); }) << "sections.id 不能为空";
        QTest::newRow("section key") << Patch([](Json &d) { d["sections"][0]["key"] = " "; }) << "sections.key 不能为空";
        QTest::newRow("section tabLabel") << Patch([](Json &d) { d["sections"][0].erase("tabLabel"); })
                                          << "sections.tabLabel 不能为空";
        QTest::newRow("section title") << Patch([](Json &d) { d["sections"][0].erase("title"); })
                                       << "sections.title 不能为空";
        QTest::newRow("item id") << Patch([](Json &d) { d["sections"][0]["items"][0].erase("id"); })
                                 << "sections.items.id 不能为空";
        QTest::newRow("item rawName") << Patch([](Json &d) { d["sections"][0]["items"][0].erase("rawName"); })
                                      << "sections.items.rawName 不能为空";
        QTest::newRow("item displayName") << Patch([](Json &d) { d["sections"][0]["items"][0]["displayName"] = ""; })
                                          << "sections.items.displayName 不能为空";
        QTest::newRow("item contentSubtype")
            << Patch([](Json &d) { d["sections"][0]["items"][0].erase("contentSubtype"); })
            << "sections.items.contentSubtype 不能为空";
        QTest::newRow("defaultEnabled missing")
            << Patch([](Json &d) { d["sections"][0]["items"][0].erase("defaultEnabled"); })
            << "sections.items.defaultEnabled 必须是布尔值";
        // An explicit null is an error, while an absent "enabled" falls back to "defaultEnabled",
        // as n1 shows in the unaltered document.
        QTest::newRow("enabled null") << Patch([](Json &d) { d["sections"][0]["items"][0]["enabled"] = nullptr; })
                                      << "sections.items.enabled 必须是布尔值";
        // Flag texts are not trimmed before they are compared.
        QTest::newRow("enabled leading blank") << Patch([](Json &d) { d["sections"][0]["items"][0]["enabled"] = " true"; })
                                               << "sections.items.enabled 必须是布尔值";
        // Among numbers, 0 and 1.0 are accepted elsewhere in these tests, but 2 is not taken as
        // true.
        QTest::newRow("enabled 2") << Patch([](Json &d) { d["sections"][0]["items"][0]["enabled"] = 2; })
                                   << "sections.items.enabled 必须是布尔值";
        QTest::newRow("push flag text") << Patch([](Json &d) { d["pushEnabled"] = "yes"; }) << "pushEnabled 必须是布尔值";
        // The camelCase key has to go first because it would win. The message names pushEnabled
        // even though the bad value came from push_enabled.
        QTest::newRow("snake push flag") << Patch([](Json &d) { d.erase("pushEnabled"); d["push_enabled"] = 5; })
                                         << "pushEnabled 必须是布尔值";
        // A negative count raises an error, unlike 2.5 or null, which fall back to the item count.
        QTest::newRow("negative count") << Patch([](Json &d) { d["sections"][0]["count"] = -1; })
                                        << "订阅项数量不能为负数";
        QTest::newRow("no tabs") << Patch([](Json &d) { d["tabs"] = Json::array(); }) << "订阅页签不能为空";
        QTest::newRow("no sections") << Patch([](Json &d) { d["sections"] = Json::array(); }) << "订阅分组不能为空";
        QTest::newRow("repeated tab key") << Patch([](Json &d) { d["tabs"][1]["key"] = "all"; })
                                          << "tabs.key 存在重复值: all";
        // Renaming "opinion" also leaves both tabs pointing at a key that no longer exists. The
        // duplicate is what gets reported, so repeated keys are checked before tab references.
        QTest::newRow("repeated section key") << Patch([](Json &d) { d["sections"][2]["key"] = "notice"; })
                                              << "sections.key 存在重复值: notice";
        // Item ids are unique over the whole catalogue: n2 lives in the first section and the copy
        // in the third.
        QTest::newRow("id across sections") << Patch([](Json &d) { d["sections"][2]["items"][0]["id"] = "n2"; })
                                            << "sections.items.id 存在重复值: n2";
        // The message names the tab by its key, not by its id t2 or its label.
        QTest::newRow("one missing section") << Patch([](Json &d) { d["tabs"][1]["sectionKeys"].push_back("a"); })
                                             << "页签 opinion-tab 引用了不存在的分组: a";
        // Unknown keys are joined by a comma without a blank, in the order the tab lists them;
        // "notice" exists and is left out.
        QTest::newRow("two missing sections")
            << Patch([](Json &d) { d["tabs"][0]["sectionKeys"] = Json::array({"a", "notice", "b"}); })
            << "页签 all 引用了不存在的分组: a,b";
        // The first violation wins: tabs are read before sections.
        QTest::newRow("order") << Patch([](Json &d) { d["tabs"][0].erase("label"); d["sections"] = 1; })
                               << "tabs.label 不能为空";
        // Inside a section, its items come before its own fields.
        QTest::newRow("items before title")
            << Patch([](Json &d) { d["sections"][0].erase("title"); d["sections"][0]["items"][1].erase("id"); })
            << "sections.items.id 不能为空";
    }
    // QFAIL is reached when the reader accepts the document. An exception of another type is not
    // caught here and fails the test too.
    void rejectsWithTheFieldsMessage()
    {
        QFETCH(Patch, patch);
        QFETCH(QString, message);
        Json data = catalogue();
        patch(data);
        try {
            SubscriptionSettings::fromJson(data);
            QFAIL("read a malformed catalogue");
        } catch (const SubscriptionSettingsFormatError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    // The patched item n1 has a default of true, so the false rows prove that the sent value is
    // used, and the true rows prove that the spelling is accepted at all.
    void booleanTexts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("True") << R"("True")" << true;
        QTest::newRow("1 text") << R"("1")" << true;
        QTest::newRow("FALSE") << R"("FALSE")" << false;
        QTest::newRow("0 text") << R"("0")" << false;
        QTest::newRow("0") << "0" << false;
    }
    void booleanTexts()
    {
        QFETCH(QString, value);
        QFETCH(bool, expected);
        Json data = catalogue();
        data["sections"][0]["items"][0]["enabled"] = Json::parse(value.toStdString());
        QCOMPARE(SubscriptionSettings::fromJson(data).sections.at(0).items.at(0).enabled, expected);
    }

    // Both keys are set to opposite values, so the result shows which one was read. Once the
    // camelCase key is erased, the other takes over.
    void camelCasePushFlagWins()
    {
        Json data = catalogue();
        data["pushEnabled"] = false;
        data["push_enabled"] = true;
        QCOMPARE(SubscriptionSettings::fromJson(data).pushEnabled, false);
        data.erase("pushEnabled");
        QCOMPARE(SubscriptionSettings::fromJson(data).pushEnabled, true);
        // Null reads as off here, while a null "enabled" on an item is rejected.
        data["push_enabled"] = nullptr;
        QCOMPARE(SubscriptionSettings::fromJson(data).pushEnabled, false);
    }

    void withItemsEnabledChangesExactlyThoseItems()
    {
        const SubscriptionSettings s = SubscriptionSettings::fromJson(catalogue());
        // n2 is off already and o1 is on, so the call covers an item that keeps its value and one
        // that changes; n1 is not named and has to stay on.
        const SubscriptionSettings changed = s.withItemsEnabled({"n2", "o1"}, false);
        QCOMPARE(changed.findItem("n1")->enabled, true);
        QCOMPARE(changed.findItem("n2")->enabled, false);
        QCOMPARE(changed.findItem("o1")->enabled, false);
        QCOMPARE(changed.sections.at(2).count, 3); // the server's count stays
        QCOMPARE(changed.tabs, s.tabs);
        QCOMPARE(s.findItem("o1")->enabled, true); // the original is untouched
    }

    void withItemsEnabledRefusesUnknownIds()
    {
        const SubscriptionSettings s = SubscriptionSettings::fromJson(catalogue());
        try {
            // A known id goes along with the unknown one, so the error must list just "ghost", and
            // n1 must stay on in the settings the call was made on.
            s.withItemsEnabled({"n1", "ghost"}, false);
            QFAIL("accepted an unknown id");
        } catch (const SubscriptionItemsMissingError &e) {
            QCOMPARE(e.missingIds(), QSet<QString>({"ghost"}));
        }
        QCOMPARE(s.findItem("n1")->enabled, true);
        QVERIFY(!s.findItem("ghost"));
    }

    void visibleSectionsFollowTheSettingsOrder()
    {
        const SubscriptionSettings s = SubscriptionSettings::fromJson(catalogue());
        // The tab is made by hand and is not one of s.tabs. It lists "opinion" first and twice,
        // yet the result has two sections in catalogue order: notice, then opinion.
        SubscriptionTab tab{"t", "t", {"opinion", "notice", "opinion"}};
        const auto sections = s.visibleSectionsForTab(tab);
        QCOMPARE(sections.size(), 2);
        QCOMPARE(sections.at(0).key, QStringLiteral("notice"));
        QCOMPARE(sections.at(1).key, QStringLiteral("opinion"));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its generated moc code has to be included after
// it.
TVR_TEST_GUILESS_MAIN(TstSubscriptionSettings)
#include "tst_subscription_settings.moc"
