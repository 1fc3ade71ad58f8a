/*
 * Builds random but repeatable feed replies for exercising JSON readers: a plausible value first,
 * damage second. A whole reply starts as data shaped for one endpoint, gets its envelope, usually
 * passes through mutated(), is dumped to text and may then be damaged once more as raw bytes.
 * mutated() swaps parts for what hostile() makes or for their own JSON text, and single cards,
 * descriptors, metrics and key lists can be had without a reply around them. The draws share one
 * random engine, so a result depends on the draws before it, and adding, dropping or reordering
 * one changes what a seed yields from there on.
 */
#include "support/feed_input_generator.h"

#include <array>
#include <limits>

namespace tvr::testing {

namespace {

// Texts the readers treat specially somewhere: numbers and booleans as text,
// limits, non-finite spellings, blanks, keys and targets the actions know.
const std::array<const char *, 44> kTexts = {
    "",
    " ",
    "\t\n",
    "0",
    "1",
    "-1",
    "true",
    "FALSE",
    "yes",
    "12",
    "12.5",
    " 12 ",
    "+7",
    "-",
    "9223372036854775807",
    "9223372036854775808",
    "-9223372036854775808",
    "-9223372036854775809",
    "18446744073709551615",
    "99999999999999999999999999",
    "1e999",
    "-inf",
    "NaN",
    "view",
    " ask_ai ",
    "download",
    "feed_detail",
    "report_preview",
    "knowledge_detail",
    "问AI",
    "feed-card/1.0",
    "feed-card/2.0",
    "research-card/1.0",
    "push-logs/1.0",
    "/api/v2/feed/detail",
    "//evil.example/x",
    "GET",
    "a, b ,c",
    ",",
    "研报 · 标题",
    "emoji \xF0\x9F\x93\x88 ok",
    "nul\0inside",
    "\xEF\xBF\xBF\xEF\xBF\xBE",
    "\"quoted\"",
};

// JSON texts the decoders may try: objects, arrays, scalars, broken ones.
const std::array<const char *, 18> kJsonTexts = {
    R"({"key":"view","label":"查看","target":"report_preview","ext":{"report_id":9}})",
    R"( {"report_id": 9, "id": 1} )",
    R"([1, "two", {"three": null}])",
    R"({"key":"ask_ai","enabled":"0","is_generating":"maybe","isGenerating":true})",
    R"({"urgent_reminder":{"title":"t","remaining_seconds":"9223372036854775808"}})",
    R"({"key":)",
    R"({"key":"vi)",
    R"([[[[)",
    R"(]]]])",
    R"({"a":1,})",
    R"("\ud800")",
    R"("\udc00\ud800")",
    R"(null)",
    R"(18446744073709551616)",
    R"(-9223372036854775809)",
    R"(1.8e308)",
    R"(1e400)",
    R"({"a":{"b":{"c":[1,2,3]}},"a":2})",
};

// Order matters: listCard() draws from the first three entries only. Those three appear twice, so
// a plain draw over the table hits one of them in 6 of 12 cases and otherwise gives an unknown
// version, a blank, a padded or upper-case spelling, or another schema.
const std::array<const char *, 12> kCardSchemas = {
    "feed-card/1.0", "feed-card/2.0", "research-card/1.0", "feed-card/1.0", "feed-card/2.0", "research-card/1.0",
    "feed-card/3.0", "", " feed-card/1.0", "FEED-CARD/1.0", "push-logs/1.0", "1",
};

// Cuts at or before `size` where no UTF-8 sequence is split: a JSON string
// value holds valid UTF-8 only, as the parser guarantees for the client.
void cutAtCharacter(std::string &text, size_t size)
{
    // A byte of the form 10xxxxxx continues a character, so a cut just before it would split one.
    // For the three bytes E9 97 AE and a size of 2, the byte at 2 is a continuation, then the byte
    // at 1 is too, and the cut ends at 0, leaving an empty text. Split characters must not get
    // into a Json string, because nlohmann's dump() throws on invalid UTF-8 by default.
    while (size > 0 && size < text.size() && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
        --size;
    // Callers pass a size below the text's length; a larger one would pad the text with NUL bytes
    // here.
    text.resize(size);
}

} // namespace

const char *feedEndpointName(FeedEndpoint endpoint)
{
    // There is no default branch, so a compiler that checks switches over enums can point out an
    // enumerator without a name. The "?" after the switch serves values that match no enumerator.
    switch (endpoint) {
    case FeedEndpoint::filterTabs:
        return "filterTabs";
    case FeedEndpoint::overviewStats:
        return "overviewStats";
    case FeedEndpoint::urgentReminder:
        return "urgentReminder";
    case FeedEndpoint::aiEntry:
        return "aiEntry";
    case FeedEndpoint::researchFeed:
        return "researchFeed";
    case FeedEndpoint::pushLogs:
        return "pushLogs";
    case FeedEndpoint::marketQuotes:
        return "marketQuotes";
    case FeedEndpoint::feedCards:
        return "feedCards";
    case FeedEndpoint::feedDetail:
        return "feedDetail";
    case FeedEndpoint::feedAction:
        return "feedAction";
    }
    return "?";
}

// The seed fixes the sequence within one build only: the algorithms of the standard distributions,
// and the order in which a call's arguments are evaluated, are left to the implementation.
FeedInputGenerator::FeedInputGenerator(std::uint64_t seed)
    : m_random(seed)
{
}

bool FeedInputGenerator::chance(double probability)
{
    // The draw lies in [0, 1), so a probability of 0 never succeeds. Each call uses up randomness
    // whatever its outcome.
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < probability;
}

int FeedInputGenerator::below(int bound)
{
    // The upper end of the distribution is inclusive, hence the minus one: below(4) gives 0 to 3.
    // The bound must be at least 1, since 0 would ask for the invalid range 0 to -1; callers that
    // pass a text's size need a text that is not empty.
    return int(std::uniform_int_distribution<int>(0, bound - 1)(m_random));
}

FeedEndpoint FeedInputGenerator::anyEndpoint()
{
    // The cast relies on the enumerators running from 0 to kFeedEndpointCount - 1 without gaps.
    return FeedEndpoint(below(kFeedEndpointCount));
}

Json FeedInputGenerator::pickScalar()
{
    // Cases 0 to 16 each come up once in twenty draws; 17, 18 and 19 fall to the default, so text
    // makes up 15 percent. Signed, unsigned and floating values are returned as distinct types
    // because the Json keeps them as different kinds of number.
    switch (below(20)) {
    case 0:
        return nullptr;
    case 1:
        return true;
    case 2:
        return false;
    case 3:
        return 0;
    case 4:
        return std::int64_t(below(2000) - 1000);
    case 5:
        return std::numeric_limits<std::int64_t>::max();
    case 6:
        return std::numeric_limits<std::int64_t>::min();
    case 7:
        return std::uint64_t(9223372036854775808ull); // 2^63
    case 8:
        return std::numeric_limits<std::uint64_t>::max();
    case 9:
        return -9223372036854775809.0; // -2^63-1, only a double can hold it
    case 10:
        // The largest finite double; 1.8e308 itself is beyond it and only
        // exists as text, which the parser refuses as a number.
        return std::numeric_limits<double>::max();
    case 11:
        return -std::numeric_limits<double>::max();
    case 12:
        // Greater than zero, yet it becomes 0 when converted to an integer.
        return std::numeric_limits<double>::denorm_min();
    case 13:
        return 12.9;
    case 14:
        return -0.5;
    case 15:
        // One past the largest int64, so a reader has to check the range before converting it: the
        // conversion itself would be undefined.
        return 9.2233720368547758e18; // just at 2^63 as a double
    case 16:
        return std::uniform_real_distribution<double>(-1e6, 1e6)(m_random);
    default:
        return plainText();
    }
}

Json FeedInputGenerator::plainText()
{
    // The table holds bare C strings without lengths, so each is read up to its first NUL.
    const char *text = kTexts[size_t(below(int(kTexts.size())))];
    // The one text with a NUL inside needs its length spelled out.
    if (std::string_view(text) == "nul")
        return std::string("nul\0inside", 10);
    return text;
}

std::string FeedInputGenerator::deepText(int depth, bool objects)
{
    // The text is put together by hand, without a Json value, so the depth costs no recursion
    // here. A depth of 3 gives [[[1]]] for arrays and {"a":{"a":{"a":1}}} for objects.
    std::string text;
    // One object level takes six characters, five to open and one to close; one array level takes
    // two. The 4 covers the innermost 1 with room to spare.
    text.reserve(size_t(depth) * (objects ? 6 : 2) + 4);
    for (int i = 0; i < depth; ++i)
        text += objects ? R"({"a":)" : "[";
    text += "1";
    for (int i = 0; i < depth; ++i)
        text += objects ? "}" : "]";
    return text;
}

std::string FeedInputGenerator::hostileText()
{
    // Cases 4 to 7 fall to the default, so half of the draws come from the fixed table and the
    // other half are about nesting depth.
    switch (below(8)) {
    case 0:
        return deepText(kDeepTextDepth, chance(0.5));
    case 1: {
        // Deep but cut off: unbalanced brackets.
        std::string text = deepText(kDeepTextDepth, chance(0.5));
        // The new size is at most one less than the old, so at least the last closing bracket is
        // lost; a draw of 0 leaves an empty text.
        cutAtCharacter(text, size_t(below(int(text.size()))));
        return text;
    }
    case 2:
        // Just inside the parser's limit, so it decodes.
        return deepText(kMaxJsonDepth - below(4) - 1, chance(0.5));
    case 3:
        // Brackets inside strings do not count as nesting.
        return R"({"t":")" + std::string(size_t(kDeepTextDepth), '[') + R"("})";
    default:
        return kJsonTexts[size_t(below(int(kJsonTexts.size())))];
    }
}

Json FeedInputGenerator::deepValue(int depth)
{
    // Built from the inside out with moves, so building recurses nowhere.
    const bool objects = chance(0.5);
    // The scalar ends up innermost, and a depth of 0 returns it bare.
    Json value = pickScalar();
    for (int i = 0; i < depth; ++i) {
        Json outer = objects ? Json::object() : Json::array();
        if (objects)
            outer["a"] = std::move(value);
        else
            outer.push_back(std::move(value));
        // Moving hands the inner tree on whole; copying it instead would walk all the levels built
        // so far on each round.
        value = std::move(outer);
    }
    return value;
}

Json FeedInputGenerator::hostile()
{
    // Four draws in twelve give a scalar and two give JSON text; the other six cases have one draw
    // each.
    switch (below(12)) {
    case 0:
    case 1:
    case 2:
    case 3:
        return pickScalar();
    case 4:
    case 5:
        return hostileText();
    case 6:
        // One time in five this goes to kMaxRealDepth, otherwise to between 1 and 40 levels.
        return deepValue(chance(0.2) ? kMaxRealDepth : below(40) + 1);
    case 7: {
        Json list = Json::array();
        for (int i = below(5); i > 0; --i)
            list.push_back(pickScalar());
        return list;
    }
    case 8: {
        // A key drawn twice overwrites its earlier value, so the object may hold fewer members
        // than the loop has rounds.
        Json map = Json::object();
        for (int i = below(4); i > 0; --i)
            map[jsonText(plainText()).toStdString()] = pickScalar();
        return map;
    }
    case 9:
        return textual(goodDescriptor());
    case 10:
        return Json::array();
    default:
        return Json::object();
    }
}

// JSON text of the value: whole, or cut short.
Json FeedInputGenerator::textual(const Json &value)
{
    // The result is a Json string that holds JSON, not the value itself. About 30 percent are cut
    // short, 21 percent (0.3 of the remaining 0.7) get blanks around them, and the rest stay as
    // dumped.
    std::string text = value.dump();
    if (chance(0.3) && !text.empty())
        cutAtCharacter(text, size_t(below(int(text.size()))));
    else if (chance(0.3))
        text = "  " + text + "\n";
    return text;
}

// Walks the value and swaps members and entries, at `rate`, for hostile
// values or for their own JSON text; keeps walking into what it keeps.
Json FeedInputGenerator::mutated(Json value, double rate, int depth)
{
    // Bounds the recursion: the value passed in is depth 0, and whatever lies below depth 8 is
    // returned as it came.
    if (depth > 8)
        return value;
    if (value.is_object()) {
        // A member is either swapped or walked into, not both, so a deeply nested value just put
        // in by hostile() is not descended into. Only objects and arrays can be swapped for their
        // own text, which happens to about a fifth of those chosen. The value passed in keeps its
        // own kind, so callers that want it replaced draw hostile() themselves.
        for (auto &[name, member] : value.items()) {
            if (chance(rate))
                member = chance(0.2) && member.is_structured() ? textual(member) : hostile();
            else
                member = mutated(std::move(member), rate, depth + 1);
        }
        // Added after the loop, since inserting during it would change the object being iterated.
        // If the drawn name is already a member, that member is replaced.
        if (chance(rate / 2))
            value[jsonText(plainText()).toStdString()] = hostile();
    } else if (value.is_array()) {
        for (Json &entry : value) {
            if (chance(rate))
                entry = chance(0.2) && entry.is_structured() ? textual(entry) : hostile();
            else
                entry = mutated(std::move(entry), rate, depth + 1);
        }
        // Also after its loop: growing the array may move its entries and invalidate the
        // iteration.
        if (chance(rate / 2))
            value.push_back(hostile());
    }
    return value;
}

Json FeedInputGenerator::goodDescriptor()
{
    // "view" is listed twice, so it comes up in a third of the draws.
    static const std::array<const char *, 6> keys = {"view", "ask_ai", "download", "favorite", "export", "view"};
    static const std::array<const char *, 6> targets = {"report_preview", "ask_ai", "download",
                                                        "feed_detail", "knowledge_detail", ""};
    Json d = Json::object();
    d["key"] = keys[size_t(below(int(keys.size())))];
    d["label"] = "操作";
    d["kind"] = "navigate";
    d["target"] = targets[size_t(below(int(targets.size())))];
    d["style"] = chance(0.3) ? "primary" : "";
    d["permission"] = "";
    // Exactly one of the two spellings is present, so a reader that knows just one of them finds
    // the flag missing in about half of the descriptors. The generating flag below varies the same
    // way.
    d[chance(0.5) ? "enabled" : "enable"] = chance(0.8);
    d["confirm"] = false;
    d["ext"] = Json{{"report_id", below(100)}, {"stock_code", "600519"}};
    d["endpoint"] = "/api/v2/feed/action";
    d["method"] = "POST";
    d[chance(0.5) ? "is_generating" : "isGenerating"] = chance(0.2);
    return d;
}

Json FeedInputGenerator::goodMetric()
{
    // The braces become a JSON object because each entry is a pair that starts with a string. The
    // value is any scalar, so even a metric that was not mutated may carry null, a boolean or an
    // extreme number.
    return Json{{"key", "pe"}, {"label", "市盈率"}, {"value", pickScalar()}, {"display_value", "12.3"},
                {"unit", "倍"}};
}

Json FeedInputGenerator::goodCard()
{
    Json c = Json::object();
    c["schema_version"] = kCardSchemas[size_t(below(int(kCardSchemas.size())))];
    c["feed_item_id"] = std::to_string(below(1'000'000));
    c["delivery_id"] = "d-1";
    c["object_type"] = chance(0.5) ? "research" : "market_alert";
    c["object_id"] = std::to_string(below(1000));
    c["item_type"] = "ai_report";
    c["content_subtype"] = "";
    c["agent_tag"] = "agent";
    // The blank code in the middle is deliberate input for readers that trim or skip empty codes.
    c["tab_codes"] = Json::array({"all", " ", "research"});
    c["company"] = Json{{"stock_code", "600519"}, {"stock_name", "贵州茅台"}, {"company_name", "公司"},
                        {"exchange", "SH"}, {"display_code", "600519.SH"}};
    c["category"] = "研报";
    c["card_type"] = "report";
    c["priority"] = "high";
    c["title"] = "标题";
    c["summary"] = "摘要";
    c["level"] = "normal";
    c["status"] = "done";
    c["score"] = below(100);
    // The stock here differs from the one under "company", so a reader that takes it from the
    // wrong place shows up.
    c["source"] = Json{{"name", "来源"}, {"credibility", "high"}, {"url", "https://example.com/a"},
                       {"stock_code", "000001"}, {"stock_name", "平安银行"}};
    Json keys = Json::array();
    Json descriptors = Json::array();
    for (int i = below(4); i > 0; --i) {
        Json d = goodDescriptor();
        // The key is copied before the descriptor may be moved away on the next line; the other
        // order would read a moved-from value.
        keys.push_back(d["key"]);
        descriptors.push_back(chance(0.15) ? Json(d.dump()) : std::move(d));
    }
    // Gives the card an action key that no descriptor of its own carries.
    if (chance(0.3))
        keys.push_back("missing");
    // One card in five has an empty key list while its descriptors stay, so the two lists need not
    // match in either direction.
    c["actions"] = chance(0.2) ? Json::array() : std::move(keys);
    c["action_descriptors"] = std::move(descriptors);
    // The four flags come in four encodings: a boolean, a text, a number and null.
    c["user_state"] = Json{{"is_read", chance(0.5)}, {"is_favorite", "1"}, {"is_dismissed", 0}, {"is_later", nullptr}};
    c["detail"] = Json{{"schema_version", "detail/1.0"}, {"endpoint", "/api/v2/feed/detail"}, {"method", "POST"},
                       {"params", Json{{"stock_code", "600519"}, {"object_id", "1"}}}};
    Json metrics = Json::array();
    for (int i = below(3); i > 0; --i)
        metrics.push_back(chance(0.2) ? Json(goodMetric().dump()) : goodMetric());
    c["metrics"] = std::move(metrics);
    // An object, an object as JSON text and a bare number side by side, so the entries of one list
    // differ in kind.
    c["content_blocks"] = Json::array({Json{{"type", "text"}, {"text", "段落"}}, R"({"type":"image"})", 3});
    c["data"] = chance(0.3) ? Json(R"({"k":"v"})") : Json{{"k", "v"}, {"n", 1.5}};
    c["report_time"] = "2026-01-01 09:30";
    c["report_title"] = "报告";
    c["payload"] = chance(0.4) ? Json(R"({"view":{"report_id":9,"id":1}})") : Json{{"view", {{"id", 3}}}};
    c["ext"] = Json::object();
    c["deeplink"] = "app://feed/1";
    c["sort_time"] = "2026-01-01T09:30:00+08:00";
    return c;
}

Json FeedInputGenerator::card()
{
    if (chance(0.03))
        return hostile();
    // One card in ten is damaged heavily, with each visited member swapped at 60 percent; the
    // others at 12 percent.
    return mutated(goodCard(), chance(0.1) ? 0.6 : 0.12);
}

Json FeedInputGenerator::listCard()
{
    // A lighter hand, so most pages reach the card reader.
    if (chance(0.01))
        return hostile();
    Json c = mutated(goodCard(), 0.05);
    // Set after the mutation, which may have replaced or broken the version. The remaining tenth
    // keeps what it had, and that may be any entry of the schema table.
    if (c.is_object() && chance(0.9))
        c["schema_version"] = kCardSchemas[size_t(below(3))];
    return c;
}

Json FeedInputGenerator::descriptor()
{
    if (chance(0.15))
        return hostile();
    Json d = mutated(goodDescriptor(), 0.2);
    // Some descriptors come as a string holding their JSON, the form goodCard() also mixes into
    // its list.
    return chance(0.15) ? Json(d.dump()) : d;
}

Json FeedInputGenerator::actionKeys()
{
    if (chance(0.1))
        return hostile();
    Json keys = Json::array();
    // Entries 23 to 26 of kTexts are "view", " ask_ai " with its blanks, "download" and
    // "feed_detail". Adding or removing a text ahead of them shifts this window, so the 23 has to
    // move along.
    for (int i = below(5); i > 0; --i)
        keys.push_back(chance(0.7) ? Json(kTexts[size_t(23 + below(4))]) : pickScalar());
    return keys;
}

Json FeedInputGenerator::metric()
{
    if (chance(0.2))
        return hostile();
    Json m = mutated(goodMetric(), 0.2);
    return chance(0.2) ? Json(m.dump()) : m;
}

Json FeedInputGenerator::goodAgentCard()
{
    Json button = Json{{"key", chance(0.5) ? "view" : ""},
                       {"label", "查阅"},
                       {"style", "primary"},
                       {"ext", Json{{"stock_code", "600519"}, {"isGenerating", "1"}}}};
    // The second button is JSON text with nothing but a key, next to a full one given as an
    // object.
    Json section = Json{{"title", "诊断"}, {"summary", "摘要"}, {"time", "09:30"},
                        {"buttons", Json::array({button, R"({"key":"x"})"})}};
    return Json{{"id", chance(0.5) ? "" : "c1"},
                {"card_key", "k"},
                {"card_title", "诊断卡"},
                {"agent", Json{{"id", "a1"}, {"name", "智能体"}, {"desc", "描述"}, {"logo", "https://example.com/l.png"}}},
                {"sections", Json::array({section})},
                {"stats", Json::array({Json{{"key", "n"}, {"label", "次数"}, {"value", 3}, {"unit", "次"}}})},
                {"tags", "a,b"},
                {"bottom", Json::object()},
                {"placeholder", false},
                {"placeholder_position", 1}};
}

Json FeedInputGenerator::goodData(FeedEndpoint endpoint)
{
    switch (endpoint) {
    case FeedEndpoint::filterTabs:
    case FeedEndpoint::overviewStats: {
        // The whole list as one comma-separated text, with a blank after one of the commas.
        if (chance(0.1))
            return "全部,研报, 公告";
        Json list = Json::array();
        for (int i = below(5); i > 0; --i) {
            // Each spelling is drawn on its own, so the entries of one list can differ in their
            // member names; three draws give eight combinations.
            Json entry = Json{{chance(0.5) ? "key" : "code", "k"}, {chance(0.5) ? "label" : "Name", "标签"},
                              {chance(0.5) ? "REQUEST_VALUE" : "value", "v"}, {"tone", "up"}};
            list.push_back(chance(0.2) ? Json(entry.dump()) : std::move(entry));
        }
        return list;
    }
    case FeedEndpoint::urgentReminder: {
        Json reminder = Json{{"title", "提醒"}, {"summary", "内容"}, {"recipientText", "张三"},
                             {"remaining_seconds", pickScalar()}, {"is_overdue", pickScalar()}};
        // The reminder varies twice over: in the spelling of its outer name, and in being an
        // object or its JSON text.
        return Json{{chance(0.5) ? "urgent_reminder" : "urgentReminder",
                     chance(0.3) ? Json(reminder.dump()) : std::move(reminder)}};
    }
    case FeedEndpoint::aiEntry:
        return Json{{"title", "问AI"}, {"placeholder", "输入"}, {"deepLink", ""}};
    case FeedEndpoint::researchFeed:
    case FeedEndpoint::pushLogs: {
        Json items = Json::array();
        for (int i = below(6); i > 0; --i)
            items.push_back(listCard());
        // The bare list stands in for the page object, so there is no version, page number or
        // has_more beside it.
        if (chance(0.3))
            return items;
        return Json{{"schema_version", chance(0.9) ? "push-logs/1.0" : "push-logs/2.0"},
                    {"items", std::move(items)},
                    {"has_more", pickScalar()},
                    {"page", 1}};
    }
    case FeedEndpoint::marketQuotes: {
        Json quote = Json{{"name", "上证指数"}, {"code", "000001"}, {"price", pickScalar()},
                          {"changeRate", pickScalar()}};
        // The same quote fills each list, so one odd price or rate appears in all of them at once.
        // The comparables are either an empty list or a single quote as text, not a list of
        // quotes.
        return Json{{"indices", Json::array({quote, quote})}, {"industries", Json::array({quote})},
                    {"comparables", chance(0.5) ? Json::array() : Json(quote.dump())}};
    }
    case FeedEndpoint::feedCards: {
        Json cards = Json::array();
        for (int i = below(4); i > 0; --i)
            cards.push_back(goodAgentCard());
        // The cards sit either directly in the data or one level down, inside a tab.
        if (chance(0.3))
            return Json{{"tabs", Json::array({Json{{"cards", std::move(cards)}}})}};
        return Json{{"cards", std::move(cards)}};
    }
    case FeedEndpoint::feedDetail:
    case FeedEndpoint::feedAction: {
        Json metrics = Json::array();
        for (int i = below(3); i > 0; --i)
            metrics.push_back(chance(0.2) ? Json(goodMetric().dump()) : goodMetric());
        Json data = Json{{"title", "详情"}, {"summary", "摘要"}, {"metrics", std::move(metrics)},
                         {"actions", Json::array({"view", "ask_ai"})},
                         {"action_descriptors", Json::array({goodDescriptor(), goodDescriptor()})},
                         {"ext", Json::object()}};
        // Half of the replies carry the text as "html", a quarter each as "markdown" and
        // "content". The format set below reads "markdown" in all three cases.
        if (chance(0.5))
            data["html"] = "<p>正文</p>";
        else
            data[chance(0.5) ? "markdown" : "content"] = "# 正文";
        data["content_format"] = "markdown";
        return data;
    }
    }
    // Reached only by a value that matches no enumerator.
    return Json::object();
}

Json FeedInputGenerator::envelope(FeedEndpoint endpoint)
{
    if (chance(0.03))
        return hostile();
    Json e = Json::object();
    // The state and message may already be odd here, so a reply that skips mutation below is not
    // necessarily a plain success.
    e["state"] = chance(0.85) ? Json(1) : pickScalar();
    e["msg"] = chance(0.8) ? Json("ok") : pickScalar();
    e["data"] = goodData(endpoint);
    if (endpoint == FeedEndpoint::pushLogs && chance(0.5))
        e["schema_version"] = "push-logs/1.0";
    if (endpoint == FeedEndpoint::feedDetail && chance(0.3)) {
        e["result_code"] = pickScalar();
        e["request_id"] = pickScalar();
    }
    // Three replies in ten stay as built. Of the others a fifth are damaged at a rate of 0.4,
    // about 14 percent of the total, and the rest at 0.08.
    return chance(0.3) ? e : mutated(std::move(e), chance(0.2) ? 0.4 : 0.08);
}

QByteArray FeedInputGenerator::body(FeedEndpoint endpoint)
{
    const Json value = envelope(endpoint);
    // The damage below is done on the dumped bytes because a Json value cannot express it: cut
    // tokens, invalid UTF-8 or numbers out of range. Five of the eleven draws pick a kind of
    // damage, and six leave the text alone.
    std::string text = value.dump();
    switch (below(11)) {
    case 0:
        // Unlike cutAtCharacter(), this may split a UTF-8 sequence. The plus one lets the full
        // length be drawn too, which leaves the text whole.
        text.resize(size_t(below(int(text.size()) + 1)));
        break;
    case 1: {
        // Bytes that are no UTF-8, inside a string and outside one.
        const size_t at = text.find("\"ok\"");
        // One past the opening quote lands inside the message string. Where no "ok" is left in the
        // text, the bytes go into the middle, wherever that falls.
        text.insert(at == std::string::npos ? text.size() / 2 : at + 1, chance(0.5) ? "\xC3\x28" : "\xFF\xFE");
        break;
    }
    case 2:
        text = std::string(size_t(kDeepTextDepth), '[') + text + std::string(size_t(kDeepTextDepth), ']');
        break;
    case 4: {
        // A number beyond the double range: the parser refuses the whole text.
        const size_t at = text.find("\"ok\"");
        // The four bytes replaced include both quotes, so "msg":"ok" turns into "msg":1.8e308, a
        // bare number and not a text. Without an "ok" the body goes out unchanged.
        if (at != std::string::npos)
            text.replace(at, 4, chance(0.5) ? "1.8e308" : "-1e400");
        break;
    }
    case 3:
        // A reply that is itself quoted JSON.
        text = Json(text).dump();
        break;
    default:
        break;
    }
    return QByteArray::fromStdString(text);
}

} // namespace tvr::testing
