/*
 * Fetches a report's detail and works out where its file can be downloaded. Both calls go through
 * request() to requestEnvelope. The detail is returned as an HttpResult, while the download reply
 * goes on to reportDownloadLinkFromResponse, which picks an address, strips it, makes it absolute
 * and adds a file name. An unusable download reply surfaces as a ReportDownloadException, not as a
 * failed result.
 */
#include "data/services/report_service.h"

#include "common/auth_manager.h"
#include "data/repositories/report_exception.h"

namespace tvr {

namespace {

const QString kLinkFailed = QStringLiteral("报告下载失败");
const QString kNoAddress = QStringLiteral("报告下载地址为空");
const QString kBadAddress = QStringLiteral("报告下载地址无效");

// A value that is no object, a missing key and a null all give an empty string, so callers can try
// several keys in turn and test only for empty.
QString trimmedReplyText(const Json &map, const char *key)
{
    if (!map.is_object())
        return {};
    const auto it = map.find(key);
    return it == map.end() || it->is_null() ? QString() : jsonText(*it).trimmed();
}

// Without the whitespace and quote marks a server may wrap an address in.
QString normalizeDownloadUrl(QString address)
{
    const auto wrapping = [](QChar c) {
        return c.isSpace() || c == QLatin1Char('`') || c == QLatin1Char('"') || c == QLatin1Char('\'');
    };
    // The two ends move inwards: for " `/a.pdf` " begin stops at 2 and end at 8, which leaves
    // "/a.pdf". If every character is wrapping, begin reaches the end and the result is empty.
    qsizetype begin = 0;
    qsizetype end = address.size();
    while (begin < end && wrapping(address.at(begin)))
        ++begin;
    while (end > begin && wrapping(address.at(end - 1)))
        --end;
    return address.mid(begin, end - begin);
}

// Absolute addresses as they are; a relative one on the API host's origin.
QUrl parseDownloadUri(const QString &address)
{
    // Tolerant, as servers write them: a space becomes %20.
    const QUrl url(address, QUrl::TolerantMode);
    // An address made only of quote marks passes the caller's empty test but is empty once
    // normalized, and is caught here.
    if (address.isEmpty() || !url.isValid())
        throw ReportDownloadException(kBadAddress);
    if (!url.scheme().isEmpty())
        return url;
    QUrl origin(HttpUtils::apiHost());
    // With the path reset to the root, "files/a.pdf" resolves to "/files/a.pdf" even if the API
    // host address has a path of its own.
    origin.setPath(QStringLiteral("/"));
    origin.setQuery(QString());
    origin.setFragment(QString());
    return origin.resolved(url);
}

} // namespace

ReportService::ReportService(RequestFunction request)
    : m_request(request ? std::move(request) : defaultRequest())
{
}

ReportService::RequestFunction ReportService::defaultRequest()
{
    return apiRequestFunction();
}

QCoro::Task<HttpResult> ReportService::fetchReportDetail(QString reportId, QString agentId, QString stockCode,
                                                         Json extraParams)
{
    // The extra parameters go in first, so the keys set below win over extras of the same name.
    Json params = extraParams.is_object() ? std::move(extraParams) : Json::object();
    params["id"] = toStdString(reportId);
    params["agent_id"] = toStdString(agentId);
    params["stock_code"] = toStdString(stockCode);
    // For other users an extra "version" or "from" given by the caller stays as it was.
    if (AuthManager::isInvestmentResearchAssistant()) {
        params["version"] = "v4";
        params["from"] = "tyzs";
    }
    return request(std::move(params), kDetailPath);
}

QCoro::Task<ReportDownloadLink> ReportService::fetchReportDownloadLink(QString reportId)
{
    QCoro::Task<HttpResult> pending = request(Json{{"report_id", toStdString(reportId)}}, kDownloadPath);
    const HttpResult reply = co_await std::move(pending);
    // An exception thrown here is stored in the task and comes out where the caller awaits it.
    co_return reportDownloadLinkFromResponse(reply);
}

QCoro::Task<HttpResult> ReportService::request(Json params, QString path)
{
    return requestEnvelope(m_request, std::move(path), std::move(params));
}

ReportDownloadLink reportDownloadLinkFromResponse(const HttpResult &reply)
{
    if (!reply.isSuccess() || !reply.value().is_object())
        throw ReportDownloadException(reply, kLinkFailed);
    const Json &envelope = reply.value();
    const auto dataIt = envelope.find("data");
    // A missing "data" becomes null, which trimmedReplyText treats as having no keys.
    const Json data = dataIt == envelope.end() ? Json() : *dataIt;

    QString address;
    // The first text that is not blank wins, and "data" is searched in full before the envelope: a
    // "url" in "data" beats a "download_url" beside it.
    for (const Json *source : {&data, &envelope}) {
        for (const char *key : {"download_url", "url", "file_url"}) {
            if (address.isEmpty())
                address = trimmedReplyText(*source, key);
        }
    }
    // Covers a reply whose "data" is the address itself and not an object.
    if (address.isEmpty() && data.is_string())
        address = jsonText(data).trimmed();
    if (address.isEmpty())
        throw ReportDownloadException(kNoAddress);

    ReportDownloadLink link;
    link.uri = parseDownloadUri(normalizeDownloadUrl(address));
    for (const char *key : {"title", "file_name", "fileName", "name"}) {
        if (link.fileName.isEmpty())
            link.fileName = trimmedReplyText(data, key);
    }
    // "name" is looked up in "data" only, not here. If no key gives a name, the link is still
    // returned with an empty fileName for the caller to handle.
    for (const char *key : {"title", "file_name", "fileName"}) {
        if (link.fileName.isEmpty())
            link.fileName = trimmedReplyText(envelope, key);
    }
    return link;
}

} // namespace tvr
