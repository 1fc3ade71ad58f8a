/*
 * Filters a tapped link and opens it through a caller's function. target admits mail and web
 * addresses, and open applies it twice, before and after the address is resolved, so the opener
 * gets nothing unchecked.
 */
#include "views_models/chat/answer_link.h"

#include "common/oss_url_signing.h"
#include "common/web_address.h"

namespace tvr {

std::optional<QUrl> AnswerLink::target(const QString &href)
{
    const QString trimmed = href.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return url.path().isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    if (isWebAddress(url))
        return url;
    return std::nullopt;
}

QCoro::Task<QString> AnswerLink::open(QString href, UrlOpener opener, HttpRequestFunction request)
{
    const std::optional<QUrl> checked = target(href);
    if (!checked)
        co_return kInvalidMessage;
    QString resolved;
    try {
        const QString address = checked->toString(QUrl::FullyEncoded);
        QCoro::Task<QString> resolving = resolveUrlForLoading(address, std::move(request));
        resolved = co_await std::move(resolving);
    } catch (const RequestCancelledException &) {
        throw;
    } catch (const std::exception &) {
        co_return kOpenFailedMessage;
    }
    // The signed address must be a web address as well.
    const std::optional<QUrl> signedTarget = target(resolved);
    // An empty opener is tested before the call, since calling an empty std::function throws.
    if (!signedTarget || !opener || !opener(*signedTarget))
        co_return kOpenFailedMessage;
    co_return QString();
}

} // namespace tvr
