/*
 * Pairs each landing page query with a fixed path and its parameters, then passes both to send(),
 * which fills an HttpRequest and returns the request function's task. No reply is awaited or
 * checked here, so callers receive results just as the request function delivers them.
 */
#include "data/services/push_target_service.h"

namespace tvr {

PushTargetService::PushTargetService(RequestFunction request)
    : m_request(request ? std::move(request) : apiRequestFunction())
{
}

QCoro::Task<HttpResult> PushTargetService::fetchReportList(QString stockCode)
{
    return send(QStringLiteral("/index_new/ai_visual_list"),
                Json{{"stock_code", toStdString(stockCode)}, {"type", ""}, {"page", 1}, {"page_size", kPageSize}});
}

QCoro::Task<HttpResult> PushTargetService::fetchReportDetail(QString reportId)
{
    return send(QStringLiteral("/agent_output/get_report_html"), Json{{"id", toStdString(reportId)}}, true);
}

// The tab becomes zf_type without a check, so an empty one is sent as an empty string and the key
// stays.
QCoro::Task<HttpResult> PushTargetService::fetchSentimentList(QString stockCode, QString tab)
{
    return send(QStringLiteral("/index_new/chat_list"), Json{{"stock_code", toStdString(stockCode)},
                                                             {"page", 1},
                                                             {"page_size", kPageSize},
                                                             {"tid", -2},
                                                             {"zf_type", toStdString(tab)},
                                                             {"important", 0}});
}

QCoro::Task<HttpResult> PushTargetService::fetchSentimentDetail(QString articleId)
{
    // The article id travels as go_index, and is_foreign is the text "0", not a number.
    return send(QStringLiteral("/event_analyse_new/get_article_detail"),
                Json{{"go_index", toStdString(articleId)}, {"is_foreign", "0"}});
}

QCoro::Task<HttpResult> PushTargetService::fetchHdyList(QString stockCode)
{
    return send(QStringLiteral("/other_new/hdy_list"),
                Json{{"stock_code", toStdString(stockCode)}, {"page", 1}, {"page_size", kPageSize}});
}

QCoro::Task<HttpResult> PushTargetService::fetchHdyDetail(QString questionId)
{
    // The id is sent unchanged, unlike in KnowledgeSourceService::fetchHdyDetail, which adds the
    // prefix for the same path.
    return send(QStringLiteral("/other_new/hdy_detail"), Json{{"id", toStdString(questionId)}});
}

// Not a coroutine: the arguments are moved into the request and the task is handed straight back,
// so no code of this class runs once the reply arrives.
QCoro::Task<HttpResult> PushTargetService::send(QString path, Json params, bool returnWhole)
{
    HttpRequest request;
    request.url = std::move(path);
    request.params = std::move(params);
    request.returnWhole = returnWhole;
    return m_request(std::move(request));
}

} // namespace tvr
