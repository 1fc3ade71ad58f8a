/*
 * Checks which text a failed chat operation may show to the user. Each row names a kind of
 * failure; failureOf turns the name into a real exception pointer, and the same pointer goes
 * through the general error text and the chat request text. The two are expected to agree except
 * for an expired login, where a request shows nothing.
 */
#include "data/repositories/chat_authentication_exception.h"
#include "data/repositories/chat_repository_exception.h"
#include "common/user_safe_error_message.h"
#include "support/test_main.h"
#include "state/chat/chat_error_text.h"

#include <QtTest>

#include <stdexcept>

using namespace tvr;

namespace {

const QString kFallback = QStringLiteral("操作失败");

// Throws and catches at once, because the texts are chosen from an exception pointer that must
// carry the thrown object's real type.
std::exception_ptr failureOf(const QString &kind)
{
    try {
        if (kind == QLatin1String("repository"))
            throw ChatRepositoryException(QStringLiteral("服务繁忙"));
        if (kind == QLatin1String("repository naming a file"))
            throw ChatRepositoryException(QStringLiteral("读取 /var/lib/chat/session.db 失败"));
        if (kind == QLatin1String("authentication"))
            throw ChatAuthenticationException(QStringLiteral("登录已失效"));
        if (kind == QLatin1String("transport"))
            throw std::runtime_error("SocketException: connection refused");
        // An int does not derive from std::exception, so this covers failures that have no message
        // to read.
        throw 42;
    } catch (...) {
        return std::current_exception();
    }
}

} // namespace

class TstChatErrorText : public QObject
{
    Q_OBJECT

private slots:
    void texts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // None: an expired login shows nothing.
        QTest::addColumn<QString>("requestText");
        QTest::newRow("a chat failure shows its own text")
            << QStringLiteral("repository") << QStringLiteral("服务繁忙") << QStringLiteral("服务繁忙");
        QTest::newRow("a chat failure naming a file falls back")
            << QStringLiteral("repository naming a file") << kFallback << kFallback;
        QTest::newRow("an expired login shows nothing for a request")
            << QStringLiteral("authentication") << QStringLiteral("登录已失效") << QString();
        const QString network = QStringLiteral("网络连接异常，请稍后重试");
        // Expects the network text rather than the fallback, and nothing of the exception's own
        // words.
        QTest::newRow("transport details never show") << QStringLiteral("transport") << network << network;
        QTest::newRow("anything else falls back") << QStringLiteral("other") << kFallback << kFallback;
    }

    void texts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, requestText);
        const std::exception_ptr failure = failureOf(kind);
        QCOMPARE(userSafeErrorMessage(failure, kFallback), text);
        const std::optional<QString> shown = chatRequestErrorText(failure, kFallback);
        // A null expected text stands for no value at all. This needs its own check, since QString
        // compares null and empty as equal and the next line alone would accept an optional
        // holding an empty string.
        QCOMPARE(shown.has_value(), !requestText.isNull());
        QCOMPARE(shown.value_or(QString()), requestText);
    }
};

TVR_TEST_GUILESS_MAIN(TstChatErrorText)
#include "tst_chat_error_text.moc"
