/*
 * Turns the business data of a push into one typed action or an error text. The go_detail text
 * picks the kind, and each kind checks only the fields its page cannot do without. Whatever action
 * comes out then passes a second check on its stock codes before the caller gets it. The JSON
 * readers answer a missing key or a wrong container with an empty value, so the rules come down to
 * tests on plain text. Nothing is kept between calls.
 */
#include "domain/use_cases/push_payload_parser.h"

#include "navigation/app_route_locations.h"

#include <QRegularExpression>

namespace tvr {

namespace {

// A missing key, a non-object map and a blank value all come back as empty text, so callers need a
// single isEmpty() test.
QString textOf(const Json &map, const char *key)
{
    if (!map.is_object())
        return {};
    const auto it = map.find(key);
    return it == map.end() ? QString() : jsonText(*it).trimmed();
}

// Only a JSON object counts; a text holding an object does not.
Json mapOf(const Json &map, const char *key)
{
    if (!map.is_object())
        return Json::object();
    const auto it = map.find(key);
    return (it != map.end() && it->is_object()) ? *it : Json::object();
}

// hasMatch() also accepts a match inside the text, so the whole-text rule rests on the \A and \z
// of the patterns passed in. A "$" in place of \z would let a trailing line break through.
bool matchesWhole(const QString &text, const QRegularExpression &pattern)
{
    return pattern.match(text).hasMatch();
}

// Compiled at the first call and shared from then on.
const QRegularExpression &digitsPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9]+\\z"));
    return pattern;
}

const QRegularExpression &interactionPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\Ahdy_[0-9]+\\z"));
    return pattern;
}

PushParseResult parseFailure(const QString &error)
{
    return PushParseResult{std::nullopt, error};
}

// Why `code` cannot go into a landing page's location (the routes' own rule),
// or nothing. The text never quotes the code: it is logged.
QString stockCodeError(const QString &code, const QString &what)
{
    // Only the pages that cannot do without a code come here; for them a missing code and a
    // malformed one are told apart in the text.
    if (code.isEmpty())
        return what + QStringLiteral("缺少股票代码");
    if (!isValidStockCode(code))
        return what + QStringLiteral("股票代码无效");
    return {};
}

PushParseResult parseAction(const RawPushEnvelope &envelope)
{
    const Json &data = envelope.businessData;
    // go_detail and go_index are read from the top level only.
    const QString goDetail = textOf(data, "go_detail");
    const QString goIndex = textOf(data, "go_index");
    if (goDetail.isEmpty())
        return parseFailure(QStringLiteral("推送缺少 go_detail"));

    // "extras" wins over the same key at the top level.
    Json merged = data.is_object() ? data : Json::object();
    // Missing or non-object extras become an empty object and change nothing. Otherwise even an
    // empty value replaces the outer one: "stock_code" of "600519" outside and "" in extras reads
    // as no code.
    const Json extras = mapOf(data, "extras");
    for (const auto &[key, value] : extras.items())
        merged[key] = value;

    const PushStockReference stock{textOf(merged, "stock_code"), textOf(merged, "stock_name")};
    const QString targetTab = textOf(merged, "target_tab");

    if (goDetail == OpenHdyDetail::routeCode) {
        // "hdy_12" passes; "12" and a bare "hdy_" do not.
        if (!matchesWhole(goIndex, interactionPattern()))
            return parseFailure(QStringLiteral("互动易详情 ID 格式错误"));
        return {OpenHdyDetail{envelope, stock, goIndex}, {}};
    }
    if (goDetail == OpenHdyList::routeCode) {
        // Here go_index is the stock code itself, so "stock_code" may be absent.
        if (const QString error = stockCodeError(goIndex, QStringLiteral("互动易列表")); !error.isEmpty())
            return parseFailure(error);
        // When both are given they must be the same text: "600519" beside "600519.SH" is refused.
        if (!stock.code.isEmpty() && stock.code != goIndex)
            return parseFailure(QStringLiteral("互动易列表股票代码不一致"));
        return {OpenHdyList{envelope, stock, goIndex}, {}};
    }
    if (goDetail == OpenIrConversation::routeCode) {
        // An agent_info in extras replaces the outer one as a whole; their fields are not mixed.
        const Json agent = mapOf(merged, "agent_info");
        const PushAgentInfo info{textOf(agent, "id"),     textOf(agent, "name"),       textOf(agent, "model_type"),
                                 textOf(agent, "plugin"), textOf(agent, "stock_code"), textOf(agent, "prompt")};
        // The agent's id and name may stay empty; the prompt, model type, plugin and stock code
        // may not.
        if (agent.empty() || info.prompt.isEmpty() || info.modelType.isEmpty() || info.plugin.isEmpty()
            || info.stockCode.isEmpty())
            return parseFailure(QStringLiteral("数字 IR 官参数不完整"));
        return {OpenIrConversation{envelope, stock, info}, {}};
    }
    if (goDetail == OpenSentimentDetail::routeCode) {
        if (!matchesWhole(goIndex, digitsPattern()))
            return parseFailure(QStringLiteral("舆情详情 ID 格式错误"));
        return {OpenSentimentDetail{envelope, stock, goIndex, targetTab}, {}};
    }
    if (goDetail == OpenSentimentMonitor::routeCode) {
        if (const QString error = stockCodeError(stock.code, QStringLiteral("舆情监控")); !error.isEmpty())
            return parseFailure(error);
        // For this kind go_index names the tab, and "target_tab" fills in only when go_index is
        // empty.
        return {OpenSentimentMonitor{envelope, stock, goIndex.isEmpty() ? targetTab : goIndex}, {}};
    }
    if (goDetail == OpenReportDetail::routeCode) {
        if (!matchesWhole(goIndex, digitsPattern()))
            return parseFailure(QStringLiteral("报告 ID 格式错误"));
        return {OpenReportDetail{envelope, stock, goIndex}, {}};
    }
    if (goDetail == OpenReportList::routeCode) {
        if (const QString error = stockCodeError(stock.code, QStringLiteral("报告列表")); !error.isEmpty())
            return parseFailure(error);
        return {OpenReportList{envelope, stock}, {}};
    }
    if (goDetail == OpenFeedCardDetail::routeCode) {
        // The one kind whose go_index may come from "extras".
        const QString feedItemId = textOf(merged, "go_index");
        const QString objectType = textOf(merged, "object_type");
        // isValidStockCode refuses the empty text too, so this kind cannot do without a code.
        if (feedItemId.isEmpty() || objectType.isEmpty() || !isValidStockCode(stock.code))
            return parseFailure(QStringLiteral("信息流卡片详情参数不完整"));
        return {OpenFeedCardDetail{envelope, stock, feedItemId, objectType}, {}};
    }
    return parseFailure(QStringLiteral("当前版本不支持推送类型：") + goDetail);
}

} // namespace

const PushPayloadParser &PushPayloadParser::shared()
{
    static const PushPayloadParser parser;
    return parser;
}

PushParseResult PushPayloadParser::parse(const RawPushEnvelope &envelope) const
{
    // A failure keeps its own, more specific text; only a parsed action goes on to the check
    // below.
    PushParseResult result = parseAction(envelope);
    if (!result.action)
        return result;
    // Every kind, before anything opens: the company a push names may be bound
    // (a company switch) or sent with a page's request, so even a kind that
    // needs none takes only a code that passes the one rule.
    QStringList codes{result.action->stock().code};
    // The agent carries a stock code of its own, which may differ from the one the push names, so
    // both are checked.
    if (const auto *conversation = result.action->as<OpenIrConversation>())
        codes << conversation->agent.stockCode;
    for (const QString &code : std::as_const(codes)) {
        // An empty code passes here because some kinds, such as the interaction detail, need none;
        // the kinds that do have refused it in parseAction.
        if (!code.isEmpty() && !isValidStockCode(code))
            return parseFailure(QStringLiteral("推送股票代码无效"));
    }
    return result;
}

} // namespace tvr
