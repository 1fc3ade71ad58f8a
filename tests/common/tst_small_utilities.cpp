/*
 * Exercises small independent helpers: error texts for users, the composing state of a text input,
 * measuring and clearing the cache, JSON limits, and what push handling logs. Pure functions are
 * fed from data tables. The cache tests build real folder trees in temporary directories, and
 * those that clear also point the shared Preferences at a file in there before they touch a key.
 * Asynchronous calls are run to their end with QCoro::waitFor. The push test swaps the
 * process-wide message handler and must put it back.
 */
#include "common/auth_manager.h"
#include "common/cache_manager.h"
#include "common/json.h"
#include "common/jpush_service.h"
#include "common/preferences.h"
#include "common/text_input_composition.h"
#include "common/user_safe_error_message.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace tvr;

namespace {

// Creates the missing parent folders, then a file of exactly the given size. A failing QVERIFY
// returns from this helper only: the failure is recorded, but the calling test goes on.
void writeFile(const QString &path, qsizetype bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is closed, and so flushed, when it goes out of scope, which lets callers measure it
    // straight away.
    file.write(QByteArray(bytes, 'x'));
}

// Whether clearing threw; QCoro::waitFor does not carry exceptions out of a task.
bool clearFails(const QStringList &folders)
{
    // The list is a by-value parameter, so the coroutine owns its copy across suspensions.
    auto guarded = [](QStringList f) -> QCoro::Task<bool> {
        try {
            co_await CacheManager::clearCache(std::move(f));
        } catch (const CacheClearException &) {
            // Only CacheClearException counts as a failed clearing; another type is not turned
            // into a result here.
            co_return true;
        }
        co_return false;
    };
    return QCoro::waitFor(guarded(folders));
}

} // namespace

// The cache, the input-method composition test and safe error messages.
class TstSmallUtilities : public QObject
{
    Q_OBJECT

private slots:
    void safeErrorMessages_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("expected");
        const QString network = QStringLiteral("网络连接异常，请稍后重试");
        QTest::newRow("exception prefix") << "Exception: 报告不存在" << "报告不存在";
        // Prefixes are stripped one after the other: "Exception: " goes first, then
        // "FormatException: ", which leaves "bad".
        QTest::newRow("both prefixes") << "Exception: FormatException: bad" << "bad";
        QTest::newRow("format prefix alone") << "FormatException:\tbad" << "bad";
        QTest::newRow("prefix is case-sensitive") << "exception: x" << "exception: x";
        QTest::newRow("host lookup") << "SocketException: Failed host lookup: 'api.example.test'" << network;
        QTest::newRow("connection refused") << "Connection refused" << network;
        // A web address yields the network text, whereas the file, ftp and unknown schemes further
        // down yield the fallback.
        QTest::newRow("address") << "加载失败 https://api.example.test/x" << network;
        QTest::newRow("client exception") << "ClientException: closed" << network;
        QTest::newRow("xmlhttprequest") << "XMLHttpRequest error." << network;
        QTest::newRow("file path") << "无法读取 /data/x.json" << "兜底";
        QTest::newRow("path at the start") << "/tmp/cache 已满" << "兜底";
        // A slash alone does not make a path. This row, the next one, the fraction and the date
        // guard against hiding harmless text.
        QTest::newRow("short slash word") << "A/B 测试" << "A/B 测试";
        QTest::newRow("two letters after slash") << "比例 /ab" << "比例 /ab";
        // Nothing remains after the prefix is stripped, so the fallback is used instead of an
        // empty message.
        QTest::newRow("prefix alone") << "Exception:" << "兜底";
        QTest::newRow("blank") << "   " << "兜底";
        QTest::newRow("trimmed") << "  请重试  " << "请重试";
        QTest::newRow("windows path") << "无法写入 D:\\报告\\季报.pdf" << "兜底";
        QTest::newRow("windows path, forward slash") << "Cannot open c:/Users/x/a.txt" << "兜底";
        QTest::newRow("windows path at the start") << "X:\\data 已满" << "兜底";
        QTest::newRow("network share") << "无法访问 \\\\fileserver\\share" << "兜底";
        QTest::newRow("file address") << "打开失败 file:///etc/passwd" << "兜底";
        QTest::newRow("other scheme") << "x://internal.example/a 不可用" << "兜底";
        QTest::newRow("ftp address") << "ftp://files.example.test/a.pdf 下载失败" << "兜底";
        // No space precedes the slash here, so a path must be found in the middle of a word as
        // well.
        QTest::newRow("path inside a word") << "读取失败3/v/v" << "兜底";
        QTest::newRow("path after Chinese text") << "读取失败/data/x.json" << "兜底";
        QTest::newRow("relative path with a name") << "missing api/v2/feed" << "兜底";
        QTest::newRow("fraction") << "已完成 1/2" << "已完成 1/2";
        // Two slashes, as in the relative path above, but between digits only, so the text is
        // kept.
        QTest::newRow("date with slashes") << "有效期至 2026/12/15" << "有效期至 2026/12/15";
        QTest::newRow("time with a colon") << "请于 10:30 后重试" << "请于 10:30 后重试";
        // A letter or word before a colon must not be taken for a drive or a scheme when no slash
        // follows.
        QTest::newRow("label with a colon") << "错误:余额不足" << "错误:余额不足";
        QTest::newRow("English with a colon") << "Error: quota exceeded" << "Error: quota exceeded";
    }

    void safeErrorMessages()
    {
        QFETCH(QString, error);
        QFETCH(QString, expected);
        // The fallback is a recognisable word, so a row expecting it cannot be confused with text
        // kept from the input.
        QCOMPARE(userSafeErrorMessage(error, QStringLiteral("兜底")), expected);
    }

    void safeErrorMessageOfExceptions()
    {
        // The exception's own message passes through the same prefix stripping as a plain string.
        QCOMPARE(userSafeErrorMessage(std::runtime_error("Exception: 登录失败"), QStringLiteral("兜底")),
                 QStringLiteral("登录失败"));
        // An int carries no message to read, so only the fallback can come out of this exception
        // pointer.
        std::exception_ptr unknown;
        try {
            throw 42;
        } catch (...) {
            unknown = std::current_exception();
        }
        QCOMPARE(userSafeErrorMessage(unknown, QStringLiteral("兜底")), QStringLiteral("兜底"));
    }

    void composingRegion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("active");
        QTest::newRow("empty range") << "abc" << 2 << 2 << false;
        QTest::newRow("whole text") << "abc" << 0 << 3 << true;
        // The text has 3 characters, so an end of 4 lies outside it and the region is inactive,
        // while an end of 3 is still valid.
        QTest::newRow("past the end") << "abc" << 0 << 4 << false;
        QTest::newRow("none") << "abc" << -1 << -1 << false;
        // Start and end may come in either order: 2 to 1 spans one character and counts as active.
        QTest::newRow("reversed") << "abc" << 2 << 1 << true;
    }

    void composingRegion()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, active);
        QCOMPARE(hasActiveComposingRegion(TextEditingValue{text, start, end}), active);
    }

    void composingTextInput()
    {
        // A bare QObject is enough, because setProperty creates dynamic properties for names the
        // class does not declare. Without either property the input counts as not composing.
        QObject input;
        QVERIFY(!hasActiveComposingRegion(&input));
        input.setProperty("preeditText", QStringLiteral("zhong"));
        QVERIFY(hasActiveComposingRegion(&input));
        // The preedit text is emptied first, so that the next check rests on inputMethodComposing
        // alone.
        input.setProperty("preeditText", QString());
        input.setProperty("inputMethodComposing", true);
        QVERIFY(hasActiveComposingRegion(&input));
    }

    void cacheSizeCountsFilesWithoutFollowingLinks()
    {
        QTemporaryDir root;
        const QString a = root.filePath("a");
        const QString b = root.filePath("b");
        writeFile(a + "/one.bin", 100);
        writeFile(a + "/nested/two.bin", 50);
        // Far larger than the other files together, so following either link would show clearly in
        // the sum.
        writeFile(root.filePath("outside/big.bin"), 10'000);
        QVERIFY(QFile::link(root.filePath("outside"), a + "/dir-link"));
        QVERIFY(QFile::link(root.filePath("outside/big.bin"), a + "/file-link"));
        writeFile(b + "/three.bin", 7);

        // 100 + 50 + 7 = 157: nested files count, the missing folder adds nothing, and neither
        // link adds the 10,000 bytes behind it.
        QCOMPARE(QCoro::waitFor(CacheManager::computeCacheBytes({a, b, root.filePath("missing")})), qint64(157));
        QCOMPARE(QCoro::waitFor(CacheManager::computeCacheBytes({root.filePath("missing")})), qint64(0));
    }

    void clearingEmptiesFoldersAndCacheKeysOnly()
    {
        QTemporaryDir root;
        // Comes before the first use of the instance in this test, so the keys below are written
        // to the temporary file.
        Preferences::useFile(root.filePath("prefs.ini"));
        auto &prefs = Preferences::instance();
        // The four keys mark out the rule: it is the prefix "cache_" that counts, so the bare
        // prefix is removed too, while "my_cache_x", which merely contains it, stays.
        prefs.setString("cache_size", "1");
        prefs.setString("cache_", "2");
        prefs.setString("app_theme_mode", "dark");
        prefs.setString("my_cache_x", "3");

        const QString a = root.filePath("a");
        writeFile(a + "/one.bin", 10);
        writeFile(a + "/nested/two.bin", 10);
        writeFile(root.filePath("outside/keep.bin"), 10);
        QVERIFY(QFile::link(root.filePath("outside"), a + "/dir-link"));

        // The missing folder in the list is not an error and does not stop the other one from
        // being cleared.
        QVERIFY(!clearFails({a, root.filePath("missing")}));
        // The folder's contents go, but the folder itself stays.
        QVERIFY(QDir(a).exists());
        // Hidden and System widen the filter, so that a leftover dot file or dangling link would
        // also make the folder count as not empty.
        QVERIFY(QDir(a).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        QVERIFY(QFile::exists(root.filePath("outside/keep.bin"))); // a link's target survives
        QCOMPARE(prefs.keys().contains("cache_size"), false);
        QCOMPARE(prefs.keys().contains("cache_"), false);
        QCOMPARE(prefs.string("app_theme_mode"), std::optional<QString>("dark"));
        QCOMPARE(prefs.string("my_cache_x"), std::optional<QString>("3"));
    }

    void clearingMissingFoldersStillRemovesKeys()
    {
        QTemporaryDir root;
        Preferences::useFile(root.filePath("prefs.ini"));
        Preferences::instance().setString("cache_a", "1");
        // With no folder to clear, the call still succeeds and goes on to the preference keys.
        QVERIFY(!clearFails({root.filePath("none")}));
        QVERIFY(!Preferences::instance().contains("cache_a"));
    }

    void failingDeletionReachesTheCaller()
    {
        // Root may delete regardless of permission bits, so the failure this test needs would not
        // occur.
        if (geteuid() == 0)
            QSKIP("permissions do not stop root");
        QTemporaryDir root;
        Preferences::useFile(root.filePath("prefs.ini"));
        Preferences::instance().setString("cache_a", "1");
        const QString locked = root.filePath("a/locked");
        writeFile(locked + "/f.bin", 1);
        // Deleting an entry needs write permission on the folder that holds it. Read and execute
        // still allow listing, so f.bin can be found but not removed.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Kept in a variable instead of being checked at once: a failing QVERIFY would return
        // before the permissions are restored, and QTemporaryDir could not then remove the tree.
        const bool failed = clearFails({root.filePath("a")});
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(failed);
        QVERIFY(Preferences::instance().contains("cache_a")); // keys stay when the folders could not be cleared
    }

    void defaultFoldersAreTheApplicationsOwn()
    {
        // Both names are set before the folders are asked for, as the checks below look for the
        // application name in each path.
        QCoreApplication::setOrganizationName(QStringLiteral("TvrTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_small_utilities"));
        const QStringList folders = CacheManager::defaultFolders();
        QCOMPARE(folders.size(), 2);
        for (const QString &folder : folders) {
            QVERIFY2(folder.contains(QStringLiteral("tst_small_utilities")), qPrintable(folder));
            // The shared temporary folder itself must not be listed, as clearing it would delete
            // other programs' files.
            QVERIFY(folder != QDir::cleanPath(QDir::tempPath()));
        }
        QVERIFY(folders.at(1).endsWith(QStringLiteral("/cache")));
    }

    // The one JSON entry point refuses hostile nesting, and only that.
    void jsonDepthLimit_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        // Builds balanced nesting: a depth of 3 gives [[[]]].
        const auto arrays = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
        // Each round opens one more object under "data", and the closing braces follow after the
        // innermost 1. Two levels would read {"data":{"data":1}}.
        QByteArray objects;
        for (int i = 0; i < kMaxJsonDepth; ++i)
            objects += "{\"data\":";
        objects += "1" + QByteArray(kMaxJsonDepth, '}');
        QTest::newRow("arrays at the limit") << arrays(kMaxJsonDepth) << true;
        QTest::newRow("arrays one past the limit") << arrays(kMaxJsonDepth + 1) << false;
        QTest::newRow("objects at the limit") << objects << true;
        // One array around objects already at the limit goes over it, so both kinds of bracket
        // share one count.
        QTest::newRow("objects one past the limit") << "[" + objects + "]" << false;
        QTest::newRow("58,000 levels") << arrays(58'000) << false;
        // The escaped quote in the middle does not end the string; a count that took it for the
        // end would see the 2,000 braces after it as nesting.
        QTest::newRow("brackets inside strings do not count")
            << "[\"" + QByteArray(2000, '[') + "\\\"" + QByteArray(2000, '{') + "\"]" << true;
        // 20,001 sibling arrays but only two levels: the depth has to fall again at each closing
        // bracket.
        QTest::newRow("many siblings, shallow") << "[" + QByteArray("[],").repeated(20'000) + "[]]" << true;
        QTest::newRow("malformed stays malformed") << QByteArray("{oops") << false;
    }

    void jsonDepthLimit()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        // The size is passed explicitly, so the view covers exactly the bytes of the row.
        QCOMPARE(parseJson(std::string_view(text.constData(), size_t(text.size()))).has_value(), accepted);
    }

    // A number beyond the range of a double reads as null wherever it stands;
    // the rest of the document is kept, and text that only looks like such a
    // number is left alone.
    void numbersBeyondDoubleRange_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected"); // the parsed document's dump; empty: refused

        // The largest double is about 1.7977e308, so -1.8e308 is just out of range; the
        // neighbouring key is kept.
        QTest::newRow("in an object") << QByteArray(R"({"a":-1.8e308,"b":1})") << QByteArray(R"({"a":null,"b":1})");
        QTest::newRow("in an array") << QByteArray("[1,1e400,2]") << QByteArray("[1,null,2]");
        QTest::newRow("nested, several")
            << QByteArray(R"({"data":{"list":[{"v":1e309},{"v":[2,-1e400]}],"total":3}})")
            << QByteArray(R"({"data":{"list":[{"v":null},{"v":[2,null]}],"total":3}})");
        // The exponent alone does not decide: 0.1e310 is 1e309, and 179769313486231590000e288 is
        // 1.7976931348623159e308, slightly above the largest double.
        QTest::newRow("exponent forms")
            << QByteArray("[1E400,1e+400,-2.5E+308,0.1e310,179769313486231590000e288]")
            << QByteArray("[null,null,null,null,null]");
        // A 1 followed by 400 zeros is 1e400 written without an exponent, so plain digits need the
        // same treatment.
        QTest::newRow("digits only")
            << QByteArray("[1" + QByteArray(400, '0') + "]") << QByteArray("[null]");
        QTest::newRow("the largest double stays")
            << QByteArray("[1.7976931348623157e308,-1.7976931348623157e308]")
            << QByteArray("[1.7976931348623157e+308,-1.7976931348623157e+308]");
        // Too small is not too large: the value becomes 0.0 and not null.
        QTest::newRow("underflow reads as zero") << QByteArray("[1e-400]") << QByteArray("[0.0]");
        QTest::newRow("whitespace around")
            << QByteArray("{ \"a\" : 1e400 ,\n\"b\":\t[ 1e400 ] }") << QByteArray(R"({"a":null,"b":[null]})");
        // Plain literals: moc misreads a raw string holding \" and \\.
        QTest::newRow("strings untouched")
            << QByteArray("{\"s\":\"1e400\",\"t\":\"x\\\"1e400\",\"u\":\"\\\\\",\"v\":1e400}")
            << QByteArray("{\"s\":\"1e400\",\"t\":\"x\\\"1e400\",\"u\":\"\\\\\",\"v\":null}");
        // The key has the same characters as the value, but only the value is a number.
        QTest::newRow("key that looks like one") << QByteArray(R"({"1e400":1e400})")
                                                 << QByteArray(R"({"1e400":null})");
        QTest::newRow("the whole document") << QByteArray("-1e400") << QByteArray("null");
        // Replacing the number must not make the document acceptable: the trailing comma still
        // gets it refused.
        QTest::newRow("malformed besides") << QByteArray(R"({"a":1e400,})") << QByteArray();
        QTest::newRow("unterminated besides") << QByteArray("[1e400") << QByteArray();
        // An exponent without digits is a syntax error, not an oversized number, so it is refused
        // and not read as null.
        QTest::newRow("broken number") << QByteArray("[1e]") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("<html>1e400</html>") << QByteArray();
    }

    void numbersBeyondDoubleRange()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        const std::optional<Json> parsed = parseJson(std::string_view(text.constData(), size_t(text.size())));
        QCOMPARE(parsed.has_value(), !expected.isEmpty());
        // A refused row has nothing to dump, and an empty optional must not be dereferenced.
        if (parsed)
            QCOMPARE(QByteArray::fromStdString(parsed->dump()), expected);
    }

    // Stored preferences JSON goes through the same limit.
    void hostileStoredJsonReadsAsAbsent()
    {
        // Balanced and well formed, so the text is not refused for broken syntax.
        const QString deep = QString(58'000, QLatin1Char('[')) + QString(58'000, QLatin1Char(']'));
        QVERIFY(AuthManager::decodeUserProfile(QStringLiteral("{\"a\":") + deep + QLatin1Char('}')).empty());
        QVERIFY(AuthManager::decodeCommonAgents(deep).isEmpty());
    }

    // Push diagnostics name the kind of open and its id, never the user's content.
    void pushLogsCarryNoContent()
    {
        // A Qt message handler is a plain function pointer, so the lambda below cannot capture; a
        // static list can be used without capturing. It is cleared because it outlives one run of
        // the test.
        static QStringList captured;
        captured.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { captured << message; });

        auto &push = JPushService::instance();
        int opened = 0;
        // The service is a shared instance that outlives this test, and the handler refers to a
        // local counter, so it has to be replaced before the test returns.
        push.setOpenHandler([&opened](JPushNotificationPayload) -> QCoro::Task<void> {
            ++opened;
            co_return;
        });
        JPushNotificationPayload payload;
        // Title, body and business data carry distinctive words that are searched for in the log;
        // the message id is the one value expected there.
        payload.source = QStringLiteral("notification");
        payload.messageId = QStringLiteral("msg-4711");
        payload.title = QStringLiteral("机密标题 Quarterly");
        payload.body = QStringLiteral("正文内容 body-text");
        payload.businessData = Json{{"stock_name", "商业数据"}, {"report", "report-body"}};
        push.notificationOpened(payload);
        // Waits for the delivery of the opened notification, so the count and the log are complete
        // when they are checked.
        QCoro::waitFor(push.flushPendingNotificationOpen());
        // Setting and clearing the alias run while messages are still captured, so their log lines
        // are checked for content too.
        QCoro::waitFor(push.syncAliasFromUserProfile(Json{{"uid", "88"}}));
        QCoro::waitFor(push.clearUserAlias());
        push.setOpenHandler({});
        // Restored before the first check, because a failing check returns at once and would leave
        // later messages going to the list.
        qInstallMessageHandler(previous);

        // Exactly one call: opening and then flushing must not deliver the same notification
        // twice.
        QCOMPARE(opened, 1);
        const QString log = captured.join(QLatin1Char('\n'));
        // Finding the id proves that logging was captured; with an empty log the checks below
        // would pass without showing anything.
        QVERIFY2(log.contains(QLatin1String("msg-4711")), qPrintable(log));
        for (const char *content : {"机密标题", "Quarterly", "正文内容", "body-text", "商业数据", "report-body"})
            QVERIFY2(!log.contains(QString::fromUtf8(content)), content);
    }
};

TVR_TEST_GUILESS_MAIN(TstSmallUtilities)
#include "tst_small_utilities.moc"
