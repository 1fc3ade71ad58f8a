#include "support/test_main.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace tvr::test {
namespace {

std::map<std::string, TestMain> &registry()
{
    static std::map<std::string, TestMain> tests;
    return tests;
}

std::string baseName(const char *path)
{
    std::string name(path);
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

ApplicationSetUp &applicationSetUp()
{
    static ApplicationSetUp setUp = nullptr;
    return setUp;
}

struct WarningRule
{
    bool installed = false;
    QRegularExpression failing;
    bool ran = false;            // a test object ran under it
    QtMessageHandler testLog = nullptr;
    QByteArray armedFor;         // the test function and data row the rule is armed for
};

WarningRule &warningRule()
{
    static WarningRule rule;
    return rule;
}

// Qt Test forgets its fail-on-warning patterns after every test function and
// data row, and no hook runs before each: the rule is armed again for the
// function that prints the first warning, before Qt Test's own log sees it.
void armWarningRule()
{
    WarningRule &rule = warningRule();
    const char *function = QTest::currentTestFunction();
    if (!function)
        return;
    const char *tag = QTest::currentDataTag();
    const QByteArray row = QByteArray(function) + '/' + (tag ? tag : "");
    if (row == rule.armedFor)
        return;
    rule.armedFor = row;
    QTest::failOnWarning(rule.failing);
}

void warningRuleHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Qt Test's pattern list belongs to the main thread; warnings of other
    // threads meet the rule once the function armed it.
    if (type == QtWarningMsg && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread())
        armWarningRule();
    warningRule().testLog(type, context, message);
}

} // namespace

WarningRuleRegistration::WarningRuleRegistration(const char *notOurs)
{
    WarningRule &rule = warningRule();
    rule.installed = true;
    // A QML warning (it names its document, or the expression it could not
    // evaluate) that contains no named message.
    const QString named = QString::fromUtf8(notOurs);
    rule.failing = QRegularExpression(QStringLiteral("^%1(?:qrc:/|file:/|QQmlExpression: )")
                                          .arg(named.isEmpty() ? QString() : QStringLiteral("(?!.*(?:%1))").arg(named)),
                                      QRegularExpression::DotMatchesEverythingOption);
}

int exec(QObject *test, int argc, char *argv[])
{
    WarningRule &rule = warningRule();
    rule.ran = true;
    if (!rule.installed)
        return QTest::qExec(test, argc, argv);
    // As QTest::qExec, with the rule's handler in front of the log Qt Test installs.
    QTest::qInit(test, argc, argv);
    rule.testLog = qInstallMessageHandler(warningRuleHandler);
    const int failures = QTest::qRun();
    qInstallMessageHandler(rule.testLog);
    QTest::qCleanup();
    return failures;
}

ApplicationSetUpRegistration::ApplicationSetUpRegistration(ApplicationSetUp setUp)
{
    applicationSetUp() = setUp;
}

void setUpApplication()
{
    if (const ApplicationSetUp setUp = applicationSetUp())
        setUp();
}

TestRegistration::TestRegistration(const char *sourceFile, TestMain main)
{
    const auto [_, added] = registry().emplace(baseName(sourceFile), main);
    if (!added) {
        std::fprintf(stderr, "two tests are named %s\n", baseName(sourceFile).c_str());
        std::abort();
    }
}

int runRegisteredTest(int argc, char *argv[])
{
    const auto found = argc >= 2 ? registry().find(argv[1]) : registry().end();
    if (found == registry().end()) {
        std::fprintf(stderr, "usage: %s <test> [Qt Test arguments]\ntests:\n", argc > 0 ? argv[0] : "tests");
        for (const auto &[name, _] : registry())
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    // As when each test was a program of its own: settings and standard
    // locations are named after the test, so tests run in parallel stay apart.
    QCoreApplication::setApplicationName(QString::fromStdString(found->first));
    // The test sees its own arguments, as if it had been started alone.
    argv[1] = argv[0];
    const int result = found->second(argc - 1, argv + 1);
    if (warningRule().installed && !warningRule().ran) {
        std::fprintf(stderr, "%s ran without the program's warning rule: run its object with tvr::test::exec\n",
                     found->first.c_str());
        return 1;
    }
    return result;
}

} // namespace tvr::test

int main(int argc, char *argv[])
{
    return tvr::test::runRegisteredTest(argc, argv);
}
