#include "common/web_text.h"

#include "common/http_utils.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace tvr {

namespace {

// Bodies from this size on are decoded on a worker thread.
constexpr qsizetype kDecodeWorkerThreshold = 64 * 1024;

} // namespace

std::optional<QString> decodeStrictUtf8(const QByteArray &bytes)
{
    // Stateless: bytes cut off inside a sequence count as malformed too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QCoro::Task<QString> fetchWebText(QUrl url, std::chrono::milliseconds limit, qint64 maxBytes)
{
    QNetworkReply *reply = HttpUtils::sharedClient()->get(QNetworkRequest(url));
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(
        reply, [](QNetworkReply *r) { r->deleteLater(); });

    // abort() finishes the reply and resumes this coroutine inside the timer's
    // slot, which may end the frame: the timer belongs to the reply.
    bool timedOut = false;
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    timer->start(std::max(limit, std::chrono::milliseconds{0}));
    bool tooLarge = false;
    if (maxBytes >= 0) {
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [reply, &tooLarge, maxBytes](qint64 received, qint64) {
                             if (received > maxBytes && !tooLarge) {
                                 tooLarge = true;
                                 reply->abort();
                             }
                         });
    }
    co_await reply;
    timer->stop();

    if (timedOut)
        throw WebTextException(0, true);
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.toInt();
    if (statusAttribute.isValid() && (status < 200 || status > 299))
        throw WebTextException(status, false);
    // No status, or a 2xx body that broke off.
    if (!statusAttribute.isValid() || reply->error() != QNetworkReply::NoError)
        throw WebTextException(0, false);

    const QByteArray body = reply->readAll();
    if (tooLarge || (maxBytes >= 0 && body.size() > maxBytes))
        throw WebTextException(0, false);
    std::optional<QString> text;
    if (body.size() < kDecodeWorkerThreshold) {
        text = decodeStrictUtf8(body);
    } else {
        QFuture<std::optional<QString>> decoding = QtConcurrent::run(&decodeStrictUtf8, body);
        text = co_await std::move(decoding);
    }
    if (!text)
        throw WebTextException(0, false);
    co_return *text;
}

} // namespace tvr
