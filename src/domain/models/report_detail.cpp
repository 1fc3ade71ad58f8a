/*
 * Reads a report's detail reply into typed fields and decides what can be displayed. Reading never
 * rejects a reply: absent or null texts become empty and unreadable numbers become 0. The display
 * methods then choose between the inline text and the address from those fields alone.
 */
#include "domain/models/report_detail.h"

#include <cmath>

namespace tvr {

namespace {

QString reportFieldText(const Json &map, const char *key)
{
    const auto it = map.find(key);
    return it == map.end() || it->is_null() ? QString() : jsonText(*it);
}

// An integer as is, another number truncated, a text parsed as an integer; else 0.
int intOf(const Json &map, const char *key)
{
    const auto it = map.find(key);
    if (it == map.end())
        return 0;
    if (it->is_number_integer())
        return int(it->get<long long>());
    if (it->is_number_float()) {
        const double value = it->get<double>();
        // Infinity and NaN have no integer value, so they are caught before the cast. 2.9 gives 2
        // and -2.9 gives -2.
        return std::isfinite(value) ? int(std::trunc(value)) : 0;
    }
    if (it->is_string()) {
        bool ok = false;
        // The whole text must be an integer: " 2 " gives 2, but "2.5" gives 0.
        const int value = QString::fromStdString(it->get<std::string>()).trimmed().toInt(&ok);
        return ok ? value : 0;
    }
    return 0;
}

} // namespace

ReportDetail ReportDetail::fromData(const Json &data, const QString &requestedId)
{
    ReportDetail detail;
    if (!data.is_object()) {
        detail.id = requestedId;
        return detail;
    }
    const QString id = reportFieldText(data, "id").trimmed();
    detail.id = id.isEmpty() ? requestedId : id;
    detail.title = reportFieldText(data, "name");
    detail.agentId = intOf(data, "agent_id");
    detail.stockCode = reportFieldText(data, "stock_code");
    detail.content = reportFieldText(data, "content");
    detail.textType = intOf(data, "text_type");
    detail.html = reportFieldText(data, "html");
    detail.url = reportFieldText(data, "url");
    return detail;
}

QString ReportDetail::effectiveContent() const
{
    if (textType == Html)
        return html;
    if (textType == Markdown)
        return content;
    return {};
}

bool ReportDetail::shouldLoadUrl() const
{
    // The text type plays no part: HTML that is not blank rules out the address even on a Markdown
    // report.
    return html.trimmed().isEmpty() && !url.trimmed().isEmpty();
}

bool ReportDetail::hasDisplayContent() const
{
    // Either source is enough, so a Markdown report with blank content still counts when it has an
    // address and no HTML.
    return !effectiveContent().trimmed().isEmpty() || shouldLoadUrl();
}

} // namespace tvr
