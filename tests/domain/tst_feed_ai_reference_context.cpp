/*
 * Exercises the code that turns a feed action, together with its card or its detail, into the
 * context handed to an AI conversation: an id, a label, a title and a request payload. Table rows
 * hold descriptors and details as JSON text, the helpers below parse them into domain objects, and
 * each test slot runs a builder and compares the four results. The card builder and the detail
 * builder look for ids and labels in different places, so they have separate tables. For the
 * detail builder, a further table is generated from lists of fallback links, one row per link.
 */
#include "domain/models/feed_ai_reference_context.h"
#include "support/test_main.h"

#include <QtTest>

#include <utility>
#include <vector>

using namespace tvr;

namespace {

// toStdString() yields UTF-8, which keeps the Chinese texts of the rows intact. The text must be
// valid JSON, since parse() throws on anything else and the row would stop before its comparisons.
Json referenceJson(const QString &text)
{
    return Json::parse(text.toStdString());
}

// value() demands that the descriptor was readable as an action, so rows must pass a JSON object
// here.
FeedItemAction referenceAction(const QString &descriptor)
{
    return FeedItemAction::fromJson(referenceJson(descriptor)).value();
}

// Sets just the three card fields the rows vary; the rest of the card keeps its defaults.
FeedItem referenceCard(const QString &id, const QString &title, const QString &cardType)
{
    FeedItem item;
    item.feedItemId = id;
    item.title = title;
    item.cardType = cardType;
    return item;
}

// {"title", "summary", "cardType", "ext"} as a detail's fields.
FeedDetail detail(const QString &fields)
{
    const Json map = referenceJson(fields);
    FeedDetail d;
    // value() supplies an empty string when the key is absent, so a row lists only the fields it
    // cares about. A key that is present must hold a string, because the conversion throws on
    // another type.
    d.title = toQString(map.value("title", std::string()));
    d.summary = toQString(map.value("summary", std::string()));
    d.cardType = toQString(map.value("cardType", std::string()));
    d.ext = map.value("ext", Json::object());
    return d;
}

// The payload as written, so one string checks contents and key order.
QString payloadDump(const Json &payload)
{
    // dump() without an indent writes no spaces between tokens, so expected payloads in the rows
    // have to be written just as compactly.
    return toQString(payload.dump());
}

} // namespace

// Qt Test calls each slot ending in _data first and then runs the slot of the same name once per
// row. The slot without such a partner runs once.
class TstFeedAiReferenceContext : public QObject
{
    Q_OBJECT

private slots:
    void cleansTitles_data();
    void cleansTitles();
    void buildsCardContext_data();
    void buildsCardContext();
    void idLessDiagnosisCardsShareOneReference();
    void buildsDetailContext_data();
    void buildsDetailContext();
    void detailFallbackChains_data();
    void detailFallbackChains();
};

// The rows pin two steps: the phrase 诊断链接合规 is removed wherever it stands, then the ends are
// trimmed. In the first row both copies go, which leaves " 周报 " and finally "周报".
void TstFeedAiReferenceContext::cleansTitles_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("phrase at both ends") << u"诊断链接合规 周报 诊断链接合规"_qs << u"周报"_qs;
    // Removal inside a word joins the two halves without putting a space between them.
    QTest::newRow("phrase inside a word") << u"  周报诊断链接合规摘要 "_qs << u"周报摘要"_qs;
    QTest::newRow("phrase only") << u"诊断链接合规诊断链接合规"_qs << QString();
    // Only the whole phrase counts; its first four characters alone stay in the title.
    QTest::newRow("part of the phrase kept") << u"诊断链接 周报"_qs << u"诊断链接 周报"_qs;
    QTest::newRow("plain title trimmed") << u"\t周报\n"_qs << u"周报"_qs;
    QTest::newRow("empty") << QString() << QString();
}

void TstFeedAiReferenceContext::cleansTitles()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(cleanFeedAiTitle(input), expected);
}

// The expected id is built as feed-action-<card id>-<action key>. The label comes from the card
// type or else the raw title, the title is the cleaned one, and the payload is a copy of the
// action's ext with a few changes.
void TstFeedAiReferenceContext::buildsCardContext_data()
{
    QTest::addColumn<QString>("descriptor");
    QTest::addColumn<QString>("itemId");
    QTest::addColumn<QString>("itemTitle");
    QTest::addColumn<QString>("itemCardType");
    QTest::addColumn<QString>("sourceType"); // JSON text; empty for none
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("payload");

    QTest::newRow("card id, card type, ext copied")
        << uR"({"key":"ask_ai","label":"问AI","ext":{"stock_code":"600000","agent_id":3}})"_qs
        << u"f1"_qs << u"诊断链接合规 周报"_qs << u" 风险提示 "_qs << QString()
        << u"feed-action-f1-ask_ai"_qs << u"风险提示"_qs << u"周报"_qs
        << uR"({"stock_code":"600000","agent_id":3})"_qs;
    // A card type of spaces counts as blank. The label then takes the title as it stands, outer
    // spaces and phrase included, while the title result is still cleaned.
    QTest::newRow("blank card type takes the title unchanged")
        << uR"({"key":"ask_ai"})"_qs << u"f1"_qs << u" 诊断链接合规 周报 "_qs << u"   "_qs << QString()
        << u"feed-action-f1-ask_ai"_qs << u" 诊断链接合规 周报 "_qs << u"周报"_qs << u"{}"_qs;
    QTest::newRow("card id wins over ext ids")
        << uR"({"key":"ask_ai","ext":{"feed_item_id":"x","feedItemId":"y"}})"_qs << u" f1 "_qs << u"t"_qs
        << QString() << QString() << u"feed-action-f1-ask_ai"_qs << u"t"_qs << u"t"_qs
        << uR"({"feed_item_id":"x","feedItemId":"y"})"_qs;
    // Trimming applies to the id alone: the payload still carries " f9 " with its spaces.
    QTest::newRow("id from ext feed_item_id, trimmed")
        << uR"({"key":"ask_ai","ext":{"feed_item_id":" f9 ","feedItemId":"y"}})"_qs << u"  "_qs << u"t"_qs
        << QString() << QString() << u"feed-action-f9-ask_ai"_qs << u"t"_qs << u"t"_qs
        << uR"({"feed_item_id":" f9 ","feedItemId":"y"})"_qs;
    // The blank snake-case id is passed over, and the number 42 under the camel-case key becomes
    // the text "42".
    QTest::newRow("numeric feedItemId after a blank feed_item_id")
        << uR"({"key":"ask_ai","ext":{"feed_item_id":" ","feedItemId":42}})"_qs << QString() << u"t"_qs
        << QString() << QString() << u"feed-action-42-ask_ai"_qs << u"t"_qs << u"t"_qs
        << uR"({"feed_item_id":" ","feedItemId":42})"_qs;
    // A plain "id" in the ext is not taken as a card id here, although the detail builder does
    // accept it. The empty part shows as two hyphens in a row.
    QTest::newRow("no id anywhere leaves it empty")
        << uR"({"key":"ask_ai","ext":{"id":"not-a-card-id"}})"_qs << QString() << u"t"_qs << QString()
        << QString() << u"feed-action--ask_ai"_qs << u"t"_qs << u"t"_qs << uR"({"id":"not-a-card-id"})"_qs;
    QTest::newRow("label with 问AI overrides the key")
        << uR"({"key":"custom","label":"一键问AI"})"_qs << u"f1"_qs << u"t"_qs << QString() << QString()
        << u"feed-action-f1-ask_ai"_qs << u"t"_qs << u"t"_qs << u"{}"_qs;
    // The target is compared after trimming and without regard to case, so " Chat " marks an AI
    // action and the key "custom" gives way to ask_ai.
    QTest::newRow("AI target overrides the key")
        << uR"({"key":"custom","target":" Chat "})"_qs << u"f1"_qs << u"t"_qs << QString() << QString()
        << u"feed-action-f1-ask_ai"_qs << u"t"_qs << u"t"_qs << u"{}"_qs;
    // With no ext in the descriptor the payload starts empty, so the source type 8 is its only
    // entry.
    QTest::newRow("other action keeps its trimmed key")
        << uR"({"key":" view_report ","label":"查看报告"})"_qs << u"f1"_qs << u"t"_qs << QString()
        << u"8"_qs << u"feed-action-f1-view_report"_qs << u"t"_qs << u"t"_qs << uR"({"type":8})"_qs;
    QTest::newRow("blank key falls back to ask_ai")
        << uR"({"key":"  ","label":"查看"})"_qs << u"f1"_qs << u"t"_qs << QString() << QString()
        << u"feed-action-f1-ask_ai"_qs << u"t"_qs << u"t"_qs << u"{}"_qs;
    // Replacing the value of an existing key keeps its position, so type stays ahead of id with 3
    // changed to 8. The inner ext object is left out of the request.
    QTest::newRow("source type replaces type in place, nested ext dropped")
        << uR"({"key":"ask_ai","ext":{"type":3,"ext":{"secret":1},"id":"r1"}})"_qs << u"f1"_qs << u"t"_qs
        << QString() << u"8"_qs << u"feed-action-f1-ask_ai"_qs << u"t"_qs << u"t"_qs
        << uR"({"type":8,"id":"r1"})"_qs;
    QTest::newRow("source type appended when the ext has none")
        << uR"({"key":"ask_ai","ext":{"id":"r1","title":"周报"}})"_qs << u"f1"_qs << u"t"_qs << QString()
        << uR"("report")"_qs << u"feed-action-f1-ask_ai"_qs << u"t"_qs << u"t"_qs
        << uR"({"id":"r1","title":"周报","type":"report"})"_qs;
    QTest::newRow("null source type counts as none")
        << uR"({"key":"ask_ai","ext":{"type":3}})"_qs << u"f1"_qs << u"t"_qs << QString() << u"null"_qs
        << u"feed-action-f1-ask_ai"_qs << u"t"_qs << u"t"_qs << uR"({"type":3})"_qs;
    // An inner "ext" is dropped even when it is a plain string. The other entries keep their order
    // and number form, so 1.0 must not turn into 1.
    QTest::newRow("nested ext dropped without a source type, order and types kept")
        << uR"({"key":"ask_ai","ext":{"z":[1,2],"ext":"x","a":{"b":true},"m":1.0}})"_qs << u"f1"_qs
        << u"t"_qs << QString() << QString() << u"feed-action-f1-ask_ai"_qs << u"t"_qs << u"t"_qs
        << uR"({"z":[1,2],"a":{"b":true},"m":1.0})"_qs;
}

void TstFeedAiReferenceContext::buildsCardContext()
{
    QFETCH(QString, descriptor);
    QFETCH(QString, itemId);
    QFETCH(QString, itemTitle);
    QFETCH(QString, itemCardType);
    QFETCH(QString, sourceType);

    const FeedItemAction a = referenceAction(descriptor);
    const FeedItem item = referenceCard(itemId, itemTitle, itemCardType);
    // An empty column selects the two-argument call, which covers the builder's default. The row
    // holding the text null takes the other branch and passes a JSON null explicitly; both must
    // leave an existing type alone.
    const FeedAiReferenceContext context = sourceType.isEmpty()
                                               ? buildFeedItemAiReferenceContext(a, item)
                                               : buildFeedItemAiReferenceContext(a, item, referenceJson(sourceType));

    QTEST(context.id, "id");
    QTEST(context.label, "label");
    QTEST(context.title, "title");
    QTEST(payloadDump(context.requestPayload), "payload");
    // The action itself is left as it was: its nested ext and type survive.
    QCOMPARE(a, referenceAction(descriptor));
}

// Diagnosis cards without ids all read as "diagnosis-card", so asking the AI
// about two of them stages one reference: the second replaces the first.
void TstFeedAiReferenceContext::idLessDiagnosisCardsShareOneReference()
{
    const FeedItemAction askAi = referenceAction(uR"({"key":"ask_ai","label":"问AI"})"_qs);
    const FeedAiReferenceContext first =
        buildFeedItemAiReferenceContext(askAi, referenceCard(u"diagnosis-card"_qs, u"诊断 A"_qs, QString()));
    const FeedAiReferenceContext second =
        buildFeedItemAiReferenceContext(askAi, referenceCard(u"diagnosis-card"_qs, u"诊断 B"_qs, QString()));
    // The card title has no part in the id, so cards that differ only in title end up with equal
    // ids.
    QCOMPARE(first.id, u"feed-action-diagnosis-card-ask_ai"_qs);
    QCOMPARE(second.id, first.id);
    QCOMPARE(second.title, u"诊断 B"_qs);
}

// Compared with the card table, ids and texts may also come from the detail and its ext, and a
// missing label has a fixed default. The payload is still built from the action's ext, not from
// the detail's.
void TstFeedAiReferenceContext::buildsDetailContext_data()
{
    QTest::addColumn<QString>("descriptor");
    QTest::addColumn<QString>("detailFields");
    QTest::addColumn<bool>("hasCard");
    QTest::addColumn<QString>("cardId");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("payload");

    // The card's f1 beats both the action's feed_item_id "x" and the detail's id "d1". The label
    // is the detail's card type, trimmed.
    QTest::newRow("detail with its card")
        << uR"({"key":"ask_ai","ext":{"feed_item_id":"x","stock_code":"600000"}})"_qs
        << uR"({"title":"诊断链接合规 周报","cardType":" 风险 ","ext":{"id":"d1"}})"_qs << true << u"f1"_qs
        << u"feed-action-f1-ask_ai"_qs << u"风险"_qs << u"周报"_qs
        << uR"({"feed_item_id":"x","stock_code":"600000"})"_qs;
    QTest::newRow("card with a blank id falls back to the action ext")
        << uR"({"key":"ask_ai","ext":{"feed_item_id":"f7"}})"_qs << uR"({"title":"周报"})"_qs << true
        << u"  "_qs << u"feed-action-f7-ask_ai"_qs << u"周报"_qs << u"周报"_qs << uR"({"feed_item_id":"f7"})"_qs;
    // With no title, card type or id known, the default label 信息流详情 fills the id as well, while
    // the title stays empty.
    QTest::newRow("nothing known: default label and empty title")
        << uR"({"key":"ask_ai","label":"问AI"})"_qs << uR"({"ext":{"unrelated":1}})"_qs << false << QString()
        << u"feed-action-信息流详情-ask_ai"_qs << u"信息流详情"_qs << QString() << u"{}"_qs;
    // The id and the label use the trimmed title with the phrase still in it; only the title
    // result is cleaned. Cleaning earlier would change the ids.
    QTest::newRow("id from the raw detail title, title cleaned, label uncleaned")
        << uR"({"key":"custom","label":"问AI"})"_qs << uR"({"title":" 诊断链接合规 周报 "})"_qs << false
        << QString() << u"feed-action-诊断链接合规 周报-ask_ai"_qs << u"诊断链接合规 周报"_qs << u"周报"_qs
        << u"{}"_qs;
    // The summary can stand in for the title, and through it for the id, but not for the label,
    // which goes straight to its default.
    QTest::newRow("title from the summary, label defaulted, id from the title")
        << uR"({"key":"ask_ai"})"_qs << uR"({"summary":" 一段摘要 "})"_qs << false << QString()
        << u"feed-action-一段摘要-ask_ai"_qs << u"信息流详情"_qs << u"一段摘要"_qs << u"{}"_qs;
    QTest::newRow("numeric ext id")
        << uR"({"key":"ask_ai","ext":{"id":7}})"_qs << uR"({"title":"周报"})"_qs << false << QString()
        << u"feed-action-7-ask_ai"_qs << u"周报"_qs << u"周报"_qs << uR"({"id":7})"_qs;
    // Objects and arrays are skipped instead of being turned into text. The title {"x":1} gives
    // way to the name 周报, and the id passes over the empty object and ends at that same title.
    QTest::newRow("container values are not texts")
        << uR"({"key":"ask_ai","ext":{"title":{"x":1},"name":"周报"}})"_qs
        << uR"({"ext":{"card_type":["a"],"feed_item_id":{}}})"_qs << false << QString()
        << u"feed-action-周报-ask_ai"_qs << u"周报"_qs << u"周报"_qs << uR"({"title":{"x":1},"name":"周报"})"_qs;
    // The detail's type 9 does not reach the payload; the action's own type 3 stays. The key is
    // trimmed to "explain" before it enters the id.
    QTest::newRow("no source type: ext type kept, nested ext dropped")
        << uR"({"key":" explain ","ext":{"type":3,"ext":{"a":1},"object_id":"o1"}})"_qs
        << uR"({"title":"周报","ext":{"type":9}})"_qs << false << QString() << u"feed-action-o1-explain"_qs
        << u"周报"_qs << u"周报"_qs << uR"({"type":3,"object_id":"o1"})"_qs;
}

void TstFeedAiReferenceContext::buildsDetailContext()
{
    QFETCH(QString, descriptor);
    QFETCH(QString, detailFields);
    QFETCH(bool, hasCard);
    QFETCH(QString, cardId);

    // The card carries a title and type of its own that no row expects, so a builder that took the
    // label or title from the card would fail the rows with a card.
    const std::optional<FeedItem> item =
        hasCard ? std::optional<FeedItem>(referenceCard(cardId, u"卡片标题"_qs, u"卡片类型"_qs)) : std::nullopt;
    const FeedAiReferenceContext context =
        buildFeedDetailAiReferenceContext(referenceAction(descriptor), detail(detailFields), item);

    QTEST(context.id, "id");
    QTEST(context.label, "label");
    QTEST(context.title, "title");
    QTEST(payloadDump(context.requestPayload), "payload");
}

// Each fallback list walked link by link: the row fills the links from `first`
// on (the earlier ones blank), so the value of link `first` must win.
void TstFeedAiReferenceContext::detailFallbackChains_data()
{
    QTest::addColumn<QString>("descriptor");
    QTest::addColumn<QString>("detailFields");
    QTest::addColumn<bool>("hasCard");
    QTest::addColumn<QString>("cardId");
    QTest::addColumn<QString>("field"); // id, label or title
    QTest::addColumn<QString>("expected");

    enum Where { Card, Detail, DetailExt, ActionExt };
    struct Link
    {
        Where where;
        const char *key;
    };
    struct Chain
    {
        const char *field;
        std::vector<Link> links;
    };
    // The order of links within a chain is the expected precedence. For titles and labels the
    // detail's ext comes before the action's ext; for ids the action's ext comes first within each
    // group of key names, and the card's own id leads. Changing a precedence in the builder means
    // reordering the list here.
    const std::vector<Chain> chains = {
        {"title",
         {{Detail, "title"}, {DetailExt, "title"}, {DetailExt, "name"}, {ActionExt, "title"}, {ActionExt, "name"},
          {Detail, "summary"}}},
        {"label",
         {{Detail, "cardType"}, {DetailExt, "card_type"}, {DetailExt, "cardType"}, {ActionExt, "card_type"},
          {ActionExt, "cardType"}, {Detail, "title"}, {ActionExt, "title"}, {ActionExt, "name"}}},
        {"id",
         {{Card, "feedItemId"}, {ActionExt, "feed_item_id"}, {ActionExt, "feedItemId"}, {DetailExt, "feed_item_id"},
          {DetailExt, "feedItemId"}, {ActionExt, "object_id"}, {ActionExt, "objectId"}, {DetailExt, "object_id"},
          {DetailExt, "objectId"}, {ActionExt, "id"}, {DetailExt, "id"}}},
    };
    // Indexed by Where, so the names must stay in the order of the enumerators.
    const char *whereNames[] = {"card", "detail", "detail.ext", "action.ext"};

    for (const Chain &chain : chains) {
        // Taking the title chain with first = 2, the detail's title and its ext's title are " ",
        // the ext's name is "v2" and the later links are "v3" to "v5". The expected title is "v2".
        for (size_t first = 0; first < chain.links.size(); ++first) {
            Json actionExt = Json::object();
            Json fields = {{"ext", Json::object()}};
            bool hasCard = false;
            QString cardId;
            for (size_t i = 0; i < chain.links.size(); ++i) {
                const Link &link = chain.links[i];
                // Blanks before the winner show that blank texts are skipped.
                const std::string value = i < first ? std::string(" ") : "v" + std::to_string(i);
                switch (link.where) {
                case Card:
                    // Only the id chain has a card link, so title and label rows run without a
                    // card. In id rows after the first, the card is present with a blank id.
                    hasCard = true;
                    cardId = QString::fromStdString(value);
                    break;
                case Detail:
                    fields[link.key] = value;
                    break;
                case DetailExt:
                    fields["ext"][link.key] = value;
                    break;
                case ActionExt:
                    actionExt[link.key] = value;
                    break;
                }
            }
            const Json descriptor = {{"key", "ask_ai"}, {"ext", actionExt}};
            const QString expected = QStringLiteral("v%1").arg(first);
            // An id is compared whole, so the winning value is wrapped in the prefix and the
            // ask_ai key; labels and titles are compared bare.
            const QString expectedValue = QString::fromLatin1(chain.field) == u"id"
                                              ? QStringLiteral("feed-action-%1-ask_ai").arg(expected)
                                              : expected;
            // Names such as "title from detail.ext name" tell which link was meant to win when a
            // row fails.
            const QString name = QStringLiteral("%1 from %2 %3")
                                     .arg(QLatin1String(chain.field), QLatin1String(whereNames[chain.links[first].where]),
                                          QLatin1String(chain.links[first].key));
            QTest::newRow(qPrintable(name)) << toQString(descriptor.dump()) << toQString(fields.dump())
                                            << hasCard << cardId << QString::fromLatin1(chain.field)
                                            << expectedValue;
        }
    }

    // The id's last links: the detail title, then the label (reached only when
    // no title is known).
    QTest::newRow("id from the detail title")
        << uR"({"key":"ask_ai","ext":{"name":" 标题 "}})"_qs << uR"({"cardType":"类型"})"_qs << false
        << QString() << u"id"_qs << u"feed-action-标题-ask_ai"_qs;
    QTest::newRow("id from the label")
        << uR"({"key":"ask_ai","ext":{"cardType":" 类型 "}})"_qs << u"{}"_qs << false << QString() << u"id"_qs
        << u"feed-action-类型-ask_ai"_qs;
}

void TstFeedAiReferenceContext::detailFallbackChains()
{
    QFETCH(QString, descriptor);
    QFETCH(QString, detailFields);
    QFETCH(bool, hasCard);
    QFETCH(QString, cardId);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    // The card gets an empty title and type here, leaving its id as the only value it can
    // contribute.
    const std::optional<FeedItem> item =
        hasCard ? std::optional<FeedItem>(referenceCard(cardId, QString(), QString())) : std::nullopt;
    const FeedAiReferenceContext context =
        buildFeedDetailAiReferenceContext(referenceAction(descriptor), detail(detailFields), item);
    // Each row judges only the field its chain is about; the other two results are not compared.
    const QString actual = field == u"id" ? context.id : field == u"label" ? context.label : context.title;
    QCOMPARE(actual, expected);
}

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included at the end
// of that same file for the test to link.
TVR_TEST_GUILESS_MAIN(TstFeedAiReferenceContext)
#include "tst_feed_ai_reference_context.moc"
