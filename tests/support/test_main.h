#pragma once

#include <QtTest>

// The test files of one folder of tests/ link into one program, which saves a
// link, a moc run and a precompiled-header load per file. Each file still
// has its own Qt Test suite, run in a process of its own: CTest starts
// `<program> <file's base name> [Qt Test arguments]`. These macros take the
// place of QTEST_MAIN and friends (and of a test's own main()).

namespace tvr::test {

using TestMain = int (*)(int argc, char *argv[]);

// Registers a test's main under the base name of its file (tst_foo for .../tst_foo.cpp).
class TestRegistration
{
public:
    TestRegistration(const char *sourceFile, TestMain main);
};

// The program's main: runs the test named by the first argument with the rest.
int runRegisteredTest(int argc, char *argv[]);

// Set-up a program needs once its application object exists. A program that
// links the client's QML module sets the client's control style and fonts
// here, so screens are tested as they are drawn (support/qml_module_import.cpp).
using ApplicationSetUp = void (*)();
class ApplicationSetUpRegistration
{
public:
    explicit ApplicationSetUpRegistration(ApplicationSetUp setUp);
};

// Runs the registered set-up, if any. Every GUI test's main calls it after
// creating its application object.
void setUpApplication();

// A program whose suites fail on QML warnings: every QML warning a test
// function prints fails it, but those `notOurs` matches (messages of Qt's own
// that no code of ours causes). A printed warning is otherwise a fault nobody
// sees. A test that expects a warning says so with QTest::ignoreMessage.
class WarningRuleRegistration
{
public:
    explicit WarningRuleRegistration(const char *notOurs);
};

// Runs a test object as QTest::qExec does, under the program's warning rule.
// Every test's main runs its object through this.
int exec(QObject *test, int argc, char *argv[]);

} // namespace tvr::test

// A test's own main(): TVR_TEST_MAIN_FUNCTION(TstFoo, argc, argv) { ... return tvr::test::exec(...); }
#define TVR_TEST_MAIN_FUNCTION(TestObject, argcName, argvName)                                                         \
    static int tvrTestMain_##TestObject(int argcName, char *argvName[]);                                               \
    static const ::tvr::test::TestRegistration tvrTestRegistration_##TestObject(__FILE__, tvrTestMain_##TestObject);   \
    static int tvrTestMain_##TestObject(int argcName, char *argvName[])

#define TVR_TEST_MAIN_WRAPPER(TestObject, ...)                                                                         \
    TVR_TEST_MAIN_FUNCTION(TestObject, argc, argv)                                                                     \
    {                                                                                                                  \
        QTest::Internal::callInitMain<TestObject>();                                                                   \
        __VA_ARGS__                                                                                                    \
        TestObject tc;                                                                                                 \
        return ::tvr::test::exec(&tc, argc, argv);                                                                     \
    }

#define TVR_TEST_MAIN(TestObject)                                                                                      \
    TVR_TEST_MAIN_WRAPPER(TestObject, QTEST_MAIN_SETUP()::tvr::test::setUpApplication();)
#define TVR_TEST_GUILESS_MAIN(TestObject) TVR_TEST_MAIN_WRAPPER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define TVR_TEST_APPLESS_MAIN(TestObject) TVR_TEST_MAIN_WRAPPER(TestObject)
