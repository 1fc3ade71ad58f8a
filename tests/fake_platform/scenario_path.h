#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace tvr::fake {

// A file of the scenario folder, for the programs that start the fake
// platform themselves (the developer tools, the benchmarks): the folder
// TVR_SCENARIOS_DIR names, else the one the build names relative to the
// program (see tvr_find_scenarios_from_program). A checkout path compiled in
// would differ from folder to folder, so ccache never hit another checkout.
inline QString scenarioPath(const QString &fileName)
{
    QString folder = qEnvironmentVariable("TVR_SCENARIOS_DIR");
#ifdef TVR_SCENARIOS_DIR_FROM_PROGRAM
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/" TVR_SCENARIOS_DIR_FROM_PROGRAM);
#endif
    return QDir::cleanPath(folder + QLatin1Char('/') + fileName);
}

} // namespace tvr::fake
