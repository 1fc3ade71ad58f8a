/*
 * Turns a loosely typed reply into comparable companies and the counts of their pool. The envelope
 * reader passes each "data" entry to fromMap, which picks every field from several key spellings,
 * and drops what comes back as nothing. Flags and counts go through tolerant readers that fall
 * back to false or 0 instead of failing.
 */
#include "domain/models/comparable_company.h"

#include "domain/models/comparable_company_list_result.h"
#include "domain/models/market_json_reader.h"

#include <cmath>
#include <limits>

namespace tvr {

bool ComparableCompany::readFlag(const Json *value)
{
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number())
        return value->get<double>() == 1.0;
    const QString text = jsonText(*value).trimmed().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("yes");
}

int ComparableCompany::readCount(const Json *value)
{
    if (!value || value->is_null())
        return 0;
    if (value->is_number_integer()) {
        const auto n = value->get<long long>();
        // Clamped before narrowing, so 3000000000 becomes 2147483647 instead of wrapping.
        return int(std::clamp<long long>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    if (value->is_number()) {
        const double n = value->get<double>();
        // NaN would pass through the clamp unchanged, and casting it to int is undefined.
        if (!std::isfinite(n))
            return 0;
        return int(std::clamp<double>(std::trunc(n), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    if (!value->is_string())
        return 0;
    bool ok = false;
    // Text is neither truncated nor clamped: "12.7" and digits beyond the int range fail to parse
    // and give 0.
    const int n = jsonText(*value).trimmed().toInt(&ok);
    return ok ? n : 0;
}

std::optional<ComparableCompany> ComparableCompany::fromMap(const Json &map)
{
    if (!map.is_object())
        return std::nullopt;
    ComparableCompany company;
    company.id = market::textValue(map, {"id", "comparable_id"});
    company.stockCode = market::textValue(map, {"stock_code", "stockCode", "sec_code", "code"});
    company.stockName = market::textValue(map, {"stock_name", "stockName", "sec_name", "name"});
    company.showChart = readFlag(market::firstPresent(map, {"is_show_chart", "isShowChart", "show_chart"}));
    // One of the three is enough to keep an entry; a chart flag alone is not.
    if (company.id.isEmpty() && company.stockCode.isEmpty() && company.stockName.isEmpty())
        return std::nullopt;
    return company;
}

ComparableCompanyListResult ComparableCompanyListResult::fromEnvelope(const Json &envelope)
{
    ComparableCompanyListResult result;
    if (!envelope.is_object())
        return result;
    if (const auto data = envelope.find("data"); data != envelope.end() && data->is_array()) {
        for (const Json &entry : *data) {
            if (auto company = ComparableCompany::fromMap(entry))
                result.companies.append(std::move(*company));
        }
    }
    // Both counts are read even when "data" is missing, and they come from the reply, so they need
    // not match the length of companies.
    result.maxCount = ComparableCompany::readCount(market::firstPresent(envelope, {"max_num"}));
    result.existCount = ComparableCompany::readCount(market::firstPresent(envelope, {"exist_num"}));
    return result;
}

} // namespace tvr
