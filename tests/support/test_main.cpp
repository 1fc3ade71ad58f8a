#include "support/test_main.h"

#include <QCoreApplication>
#include <QString>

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

} // namespace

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
    return found->second(argc - 1, argv + 1);
}

} // namespace tvr::test

int main(int argc, char *argv[])
{
    return tvr::test::runRegisteredTest(argc, argv);
}
