/*
 * Checks how the loosely typed JSON of a feed item is read into the data of a workbench card:
 * header, narrative, site and material list. readWorkbench() wraps JSON text in a FeedItem for the
 * tests that need the whole card, while the paging, filter and status tests call the reader of one
 * part directly. Most expectations concern fallbacks: odd types, blanks and absent keys lead to
 * defaults or empty fields rather than to an error. Functions ending in _data supply rows to the
 * test of the same name.
 */
#include "domain/models/value_communication_workbench_data.h"
#include "support/test_main.h"

#include <QtTest>

using namespace tvr;

namespace {

// Takes a QString so that table columns and raw literals can both be passed.
Json workbenchJson(const QString &json)
{
    return Json::parse(json.toStdString());
}

// Summary and agent tag sit beside the JSON in the feed item, and the reader falls back on them
// for the title and the tag. Left at their defaults they are empty, which exposes the built-in
// texts.
ValueCommunicationWorkbenchData readWorkbench(const QString &data, const QString &summary = {}, const QString &agentTag = {})
{
    FeedItem item;
    item.data = workbenchJson(data);
    item.summary = summary;
    item.agentTag = agentTag;
    return ValueCommunicationWorkbenchData::fromFeedItem(item);
}

} // namespace

class TstValueCommunicationWorkbenchData : public QObject
{
    Q_OBJECT

private slots:
    // An empty object is the extreme case: the title comes from the summary, and the other header
    // texts are built-in defaults.
    void emptyData()
    {
        const ValueCommunicationWorkbenchData data = readWorkbench("{}", QStringLiteral("价值传播工作台"));
        QCOMPARE(data.tag, QStringLiteral("价值传播"));
        QCOMPARE(data.title, QStringLiteral("价值传播工作台"));
        QCOMPARE(data.updateMode, QStringLiteral("定期更新 / 实时事件更新"));
        QCOMPARE(data.status.displayText(), QStringLiteral("运行中"));
        // lit is an optional flag, so "not stated" differs from false; the default status states
        // true.
        QCOMPARE(data.status.lit, std::optional<bool>(true));
        QCOMPARE(data.narrativeTitle, QStringLiteral("叙事建议"));
        QVERIFY(data.site.channels.isEmpty());
        QCOMPARE(data.site.url, QString());
        QCOMPARE(data.materials.filterValue, QStringLiteral("all"));
        // Even without a filter in the data there is one option, the one standing for all types.
        QCOMPARE(data.materials.filterOptions.size(), 1);
        QCOMPARE(data.materials.selectedLabel(), QStringLiteral("全部类型"));
        QCOMPARE(data.materials.page, 1);
        QVERIFY(data.materials.items.isEmpty());
        // The item's agent tag replaces the built-in one, with its outer blanks removed.
        QCOMPARE(readWorkbench("{}", {}, QStringLiteral(" 传播 ")).tag, QStringLiteral("传播"));
    }

    // The rows fix the limits: a page lies between 1 and 999, a page size of 50 becomes 20, and an
    // absent or unreadable size becomes 4. The last column is the page count derived from the
    // others.
    void materialPaging_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<int>("pageCount");
        QTest::newRow("page 0") << R"({"page":0})" << 1 << 4 << qint64(0) << false << 1;
        QTest::newRow("page 1200 as text") << R"({"page":"1200"})" << 999 << 4 << qint64(0) << false << 999;
        // The fraction is cut off, not rounded.
        QTest::newRow("page 2.9") << R"({"page":2.9})" << 2 << 4 << qint64(0) << false << 2;
        QTest::newRow("size 50") << R"({"page_size":50})" << 1 << 20 << qint64(0) << false << 1;
        QTest::newRow("size abc") << R"({"page_size":"abc"})" << 1 << 4 << qint64(0) << false << 1;
        // A negative total is kept as sent, and the page count still does not drop below 1.
        QTest::newRow("negative total") << R"({"total":-5})" << 1 << 4 << qint64(-5) << false << 1;
        // Nine items at four to a page fill two pages and start a third.
        QTest::newRow("total 9 size 4") << R"({"total":9,"page_size":4})" << 1 << 4 << qint64(9) << false << 3;
        // The total of 0 would allow one page, but a further page is promised, so the count is the
        // current page plus one: 4.
        QTest::newRow("has more from page 3") << R"({"page":3,"has_more":"1"})" << 3 << 4 << qint64(0) << true << 4;
        QTest::newRow("has more TRUE with a blank") << R"({"page":3,"has_more":"TRUE "})" << 3 << 4 << qint64(0) << true << 4;
        // "yes" does not count as true. The count is then the current page, 3, and not the 1 that
        // a total of 0 would give.
        QTest::newRow("has more yes") << R"({"page":3,"has_more":"yes"})" << 3 << 4 << qint64(0) << false << 3;
        // At one item to a page this would make 99999 pages; the count stops at 999.
        QTest::newRow("huge total") << R"({"total":99999,"page_size":1})" << 1 << 1 << qint64(99999) << false << 999;
    }

    void materialPaging()
    {
        QFETCH(QString, section);
        // QFETCH already declares a variable named after the column, hence the different name for
        // the result.
        const ValueCommunicationMaterialSectionData read_section =
            ValueCommunicationMaterialSectionData::fromJson(workbenchJson(section));
        // QTEST compares a value with the column of the given name in the current row.
        QTEST(read_section.page, "page");
        QTEST(read_section.pageSize, "pageSize");
        QTEST(read_section.total, "total");
        QTEST(read_section.hasMore, "hasMore");
        QTEST(read_section.pageCount(), "pageCount");
    }

    void filterAndActions()
    {
        // A blank filter value becomes "all". Both options lack a usable label and are dropped, so
        // the single option left is the built-in one.
        const ValueCommunicationMaterialSectionData noLabels = ValueCommunicationMaterialSectionData::fromJson(
            workbenchJson(R"({"filter":{"value":"  ","options":[{"value":"a"},{"value":"b","label":""}]}})"));
        QCOMPARE(noLabels.filterValue, QStringLiteral("all"));
        QCOMPARE(noLabels.filterOptions.size(), 1);
        QCOMPARE(noLabels.filterOptions.first().label, QStringLiteral("全部类型"));

        const ValueCommunicationMaterialSectionData section = ValueCommunicationMaterialSectionData::fromJson(workbenchJson(
            R"({"filter":{"value":"video","options":[{"value":"text","label":"图文"}]},
                "items":[{"id":"m1","title":"T","report_type":"3","actions":[
                  {"key":"ask_ai","label":"问AI","enabled":"yes"},{"key":"push","enabled":"0","params":{"a":1}},"x"]},
                 "not an object"]})"));
        QCOMPARE(section.selectedLabel(), QStringLiteral("video")); // no option matches
        // The text entry is kept as an empty material rather than skipped, so the others keep
        // their positions. The same holds for the action "x" below.
        QCOMPARE(section.items.size(), 2);
        const ValueCommunicationMaterial &material = section.items.first();
        // The report type was sent as the text "3".
        QCOMPARE(material.reportType, qint64(3));
        QCOMPARE(material.actions.size(), 3);
        QVERIFY(material.actions[0].enabled); // "yes" keeps the default
        QVERIFY(!material.actions[1].enabled);
        // Parameters are handed on as the JSON that was sent.
        QCOMPARE(material.actions[1].params, workbenchJson(R"({"a":1})"));
        QCOMPARE(material.actions[2].key, QString());
        QCOMPARE(section.items[1].id, QString());
    }

    // Each row gives the card's JSON, the expected site title and the titles of the expected
    // channels. The competing sources carry different texts, so the result tells which one was
    // used.
    void siteSource_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("channels");
        // The station's "name" becomes the site title.
        QTest::newRow("value station wins")
            << R"({"multimodal_communication":{"value_station":{"name":"站"}},"communication_site":{"title":"旧"}})"
            << "站" << QStringList{};
        // An empty object counts as no station at all.
        QTest::newRow("empty value station falls back")
            << R"({"multimodal_communication":{"value_station":{}},"communication_site":{"title":"旧"}})" << "旧"
            << QStringList{};
        // The list is taken from the items when the site's own one is empty. "C" is not an object,
        // so it yields a channel with an empty title.
        QTest::newRow("empty channels fall back to items")
            << R"({"communication_site":{"title":"s","channels":[]},
                  "multimodal_communication":{"items":[{"title":"A"},{"title":"B"},"C"]}})"
            << "s" << QStringList{"A", "B", ""};
        // The site has no title here, and none is borrowed from the items.
        QTest::newRow("channels not a list fall back")
            << R"({"communication_site":{"channels":"x"},"multimodal_communication":{"items":[{"title":"A","url":"u"}]}})"
            << "" << QStringList{"A"};
        QTest::newRow("own channels") << R"({"communication_site":{"channels":[{"title":"自"}]},
                  "multimodal_communication":{"items":[{"title":"A"}]}})"
                                      << "" << QStringList{"自"};
    }

    void siteSource()
    {
        QFETCH(QString, data);
        QFETCH(QStringList, channels);
        const ValueCommunicationWorkbenchData read_data = readWorkbench(data);
        QTEST(read_data.site.title, "title");
        // Only the titles are gathered, which is enough to tell the two channel sources apart.
        QStringList titles;
        for (const auto &channel : read_data.site.channels)
            titles.append(channel.title);
        QCOMPARE(titles, channels);
    }

    void statuses()
    {
        // The presence of "running" decides, not its value: its null hides the usable "published"
        // beside it.
        const ValueCommunicationSiteData nullRunning = ValueCommunicationSiteData::fromJson(
            workbenchJson(R"({"running":null,"status":"published"})"), Json::object());
        QVERIFY(nullRunning.runStatus.isEmpty());

        // The separate status text wins over the status object. The value stays, the text is
        // trimmed, and the object's lit flag is dropped instead of being kept for a text it did
        // not come with.
        const ValueCommunicationSiteData overridden = ValueCommunicationSiteData::fromJson(
            workbenchJson(R"({"status":{"status":"published","lit":true},"status_text":" 已发布 ",
                       "geo_status":{"value":"opt","text":"优化中","lit":"false"}})"),
            Json::object());
        QCOMPARE(overridden.runStatus.value, QStringLiteral("published"));
        QCOMPARE(overridden.runStatus.text, QStringLiteral("已发布"));
        QCOMPARE(overridden.runStatus.lit, std::optional<bool>());
        QCOMPARE(overridden.geoStatus.text, QStringLiteral("优化中"));
        // The flag was sent as the text "false" and still reads as a stated false.
        QCOMPARE(overridden.geoStatus.lit, std::optional<bool>(false));

        // A bare value serves as both value and text, so true becomes "true" twice.
        const ValueCommunicationSiteStatus scalar = ValueCommunicationSiteStatus::fromValue(Json(true));
        QCOMPARE(scalar.value, QStringLiteral("true"));
        QCOMPARE(scalar.text, QStringLiteral("true"));

        const ValueCommunicationSiteChannel fromText = ValueCommunicationSiteChannel::fromJson(Json::object());
        QVERIFY(fromText.id.isEmpty() && fromText.title.isEmpty() && fromText.status.isEmpty() && fromText.color.isEmpty());
    }

    // An address is accepted when it has an http or https scheme and a host; anything else gives
    // no URL.
    void siteAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        // Outer blanks are tolerated.
        QTest::newRow("https with host") << " https://ir.yunling.example/site " << true;
        QTest::newRow("capital scheme") << "HTTP://ir.yunling.example" << true;
        // Without a scheme the name is not taken for a host, and no scheme is added.
        QTest::newRow("bare host") << "ir.yunling.example" << false;
        QTest::newRow("ftp") << "ftp://ir.yunling.example" << false;
        QTest::newRow("mailto") << "mailto:ir@yunling.example" << false;
        // The scheme is fine, but the third slash starts the path and leaves the host empty.
        QTest::newRow("https without host") << "https:///path/only" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("empty") << "" << false;
    }

    void siteAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        const std::optional<QUrl> url = communicationSiteUri(address);
        QCOMPARE(url.has_value(), allowed);
        if (url)
            QVERIFY(!url->host().isEmpty());
    }

    // The label and title in the data win over the built-in tag and the summary. The narrative
    // title is a single blank, so the default is used, while its other fields are read as sent.
    void narrativeAndHeader()
    {
        const ValueCommunicationWorkbenchData data = readWorkbench(
            R"({"agent_label":"传播","agent_title":"价值传播智能体","update_mode_text":"每日","narrative_reconstruction":
                {"title":" ","feed_item_id":"n1","content":"内容","updated_at":"2026-12-15 09:00"}})",
            QStringLiteral("摘要"));
        QCOMPARE(data.tag, QStringLiteral("传播"));
        QCOMPARE(data.title, QStringLiteral("价值传播智能体"));
        QCOMPARE(data.updateMode, QStringLiteral("每日"));
        QCOMPARE(data.narrativeTitle, QStringLiteral("叙事建议"));
        QCOMPARE(data.narrativeFeedItemId, QStringLiteral("n1"));
        QCOMPARE(data.narrativeUpdatedAt, QStringLiteral("2026-12-15 09:00"));
    }
};

TVR_TEST_APPLESS_MAIN(TstValueCommunicationWorkbenchData)
#include "tst_value_communication_workbench_data.moc"
