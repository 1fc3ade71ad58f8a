// Start-up cost of the client against a bare Qt Quick Controls window, in the
// same run and on the same platform: the time from process start to the first
// frame of the login page, and the memory (PSS) of the process and all its
// descendants 3 s after that frame. Median of --runs runs each (default 3).
//
//   bench_startup [--runs N] [--client PATH] [--bare PATH]
//
// Each run gets a throw-away HOME and XDG folders, so no stored session is
// found and the client shows its login page. Without a display the programs
// run on the offscreen platform.
//
// The PSS is also given by what the pages belong to (the font files, the TLS
// libraries, the program's own file, the heap and other anonymous memory...),
// so that the difference to the bare window reads as its causes.
#include "bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace {

// What a process's pages belong to, by the mapping's name: the program's own
// file, or the first share below that holds it.
struct Share
{
    const char *name;
    bool (*holds)(const QByteArray &mapping);
};

const std::array kShares{
        Share{"font files", [](const QByteArray &m) { return m.startsWith("/usr/share/fonts/"); }},
        Share{"TLS libraries",
              [](const QByteArray &m) {
                  return m.contains("/libssl.so") || m.contains("/libcrypto.so") || m.contains("/tls/");
              }},
        Share{"GL driver",
              [](const QByteArray &m) {
                  return m.contains("_dri.so") || m.contains("/libLLVM") || m.contains("/libgallium")
                          || m.contains("/libGL") || m.contains("/libEGL") || m.contains("/libglapi");
              }},
        Share{"Qt libraries and plugins",
              [](const QByteArray &m) { return m.contains("/libQt6") || m.contains("/qt6/"); }},
        Share{"heap, stacks, anonymous",
              [](const QByteArray &m) { return m.isEmpty() || m.startsWith('[') || m.startsWith("memfd:"); }},
        Share{"other files", [](const QByteArray &) { return true; }},
};
// After the shares above.
constexpr size_t kProgramShare = kShares.size();

using Shares = std::array<double, kShares.size() + 1>;

const char *shareName(size_t share)
{
    return share == kProgramShare ? "the program's own file" : kShares[share].name;
}

struct Sample
{
    double firstFrameMs = 0;  // measured here, from QProcess::start to the line
    double reportedMs = 0;    // the program's own figure, since the kernel started it
    double pssMb = 0;
    Shares sharesMb{};  // of the process itself (its descendants are in pssMb only)
};

// The figure of a "Pss:" line of smaps or smaps_rollup, in kB.
double pssKilobytes(const QByteArray &line)
{
    return line.mid(4).simplified().split(' ').value(0).toDouble();
}

// The process's PSS by what its pages belong to.
Shares pssShares(qint64 pid)
{
    Shares mb{};
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return mb;
    const QByteArray program = QFile::encodeName(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget());
    // "start-end perms offset device inode [name]"
    static const QRegularExpression mapping(QStringLiteral("^[0-9a-f]+-[0-9a-f]+ \\S+ \\S+ \\S+ \\S+ *(.*)$"));
    size_t share = 0;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        if (line.startsWith("Pss:")) {
            mb[share] += pssKilobytes(line) / 1024.0;
            continue;
        }
        const QRegularExpressionMatch header = mapping.match(QString::fromUtf8(line));
        if (!header.hasMatch())
            continue;
        const QByteArray name = header.captured(1).toUtf8();
        share = name == program ? kProgramShare
                                : size_t(std::find_if(kShares.begin(), kShares.end(),
                                                      [&](const Share &each) { return each.holds(name); })
                                         - kShares.begin());
    }
    return mb;
}

double pssMegabytes(qint64 pid)
{
    double kb = 0;
    for (qint64 each : tvr::bench::processTree(pid)) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(each));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:"))
                kb += pssKilobytes(line);
        }
    }
    return kb / 1024.0;
}

std::optional<Sample> measure(const QString &program)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString dir = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(dir);
        env.insert(QString::fromLatin1(name), dir);
    }
    // The agreement was accepted on an earlier run; the first-run gate is not measured.
    const QString settingsDir = home.filePath(QStringLiteral("XDG_CONFIG_HOME/durevarir"));
    QDir().mkpath(settingsDir);
    QFile settings(settingsDir + QStringLiteral("/tvr-terminal.conf"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[General]\ntvr_user_agreement_accepted=1\n");
    settings.close();
    env.insert(QStringLiteral("TVR_BENCH_FIRST_FRAME"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return std::nullopt;
    }
    Sample sample;
    QByteArray out;
    bool seen = false;
    while (!seen && clock.elapsed() < 60000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(50);
        out += process.readAllStandardOutput();
        for (const QByteArray &line : out.split('\n')) {
            if (line.startsWith("first-frame ") && !seen) {
                seen = true;
                sample.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
                sample.reportedMs = line.mid(12).toDouble();
            }
        }
    }
    if (!seen) {
        std::fprintf(stderr, "%s showed no first frame\n", qPrintable(program));
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000) {
        process.waitForReadyRead(100);
        process.readAllStandardOutput();
    }
    sample.pssMb = pssMegabytes(process.processId());
    sample.sharesMb = pssShares(process.processId());
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
    return sample;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString here = QCoreApplication::applicationDirPath();
    QString client = QDir(here).filePath(QStringLiteral("../src/tvr-terminal"));
    QString bare = QDir(here).filePath(QStringLiteral("tvr-bench-bare-window"));
    int runs = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--runs"))
            runs = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--client"))
            client = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--bare"))
            bare = args.at(i + 1);
    }

    QList<Sample> clientSamples, bareSamples;
    for (int run = 0; run < runs; ++run) {
        // Alternating, so both see the same machine state.
        for (auto [program, samples] : {std::pair{bare, &bareSamples}, std::pair{client, &clientSamples}}) {
            const auto sample = measure(program);
            if (!sample)
                return 1;
            samples->append(*sample);
            std::printf("run %d %-6s first frame %7.1f ms (own clock %7.1f ms), PSS %7.1f MB\n", run + 1,
                        samples == &bareSamples ? "bare" : "client", sample->firstFrameMs, sample->reportedMs,
                        sample->pssMb);
        }
    }
    const auto pick = [](const QList<Sample> &samples, double Sample::*field) {
        QList<double> values;
        for (const Sample &s : samples)
            values << s.*field;
        return median(values);
    };
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM",
                                                  qEnvironmentVariableIsSet("DISPLAY") ? QStringLiteral("xcb (DISPLAY)")
                                                                                      : QStringLiteral("offscreen"));
    const double clientFrame = pick(clientSamples, &Sample::firstFrameMs);
    const double bareFrame = pick(bareSamples, &Sample::firstFrameMs);
    const double clientPss = pick(clientSamples, &Sample::pssMb);
    const double barePss = pick(bareSamples, &Sample::pssMb);
    std::printf("\nplatform %s, median of %d runs\n", qPrintable(platform), runs);
    std::printf("%-8s %14s %10s\n", "", "first frame", "PSS");
    std::printf("%-8s %11.1f ms %7.1f MB\n", "client", clientFrame, clientPss);
    std::printf("%-8s %11.1f ms %7.1f MB\n", "bare", bareFrame, barePss);
    std::printf("%-8s %13.2fx %9.2fx\n", "ratio", clientFrame / bareFrame, clientPss / barePss);
    // Both processes map the software GL driver's large library, whose resident share follows
    // the page cache: the ratio moves with it, the difference much less.
    std::printf("%-8s %+11.1f ms %+7.1f MB\n", "above", clientFrame - bareFrame, clientPss - barePss);

    std::printf("\nPSS of the process itself by what its pages belong to, medians (MB)\n");
    std::printf("%-26s %8s %8s %8s\n", "", "client", "bare", "above");
    for (size_t i = 0; i <= kProgramShare; ++i) {
        const auto share = [i](const QList<Sample> &samples) {
            QList<double> values;
            for (const Sample &s : samples)
                values << s.sharesMb[i];
            return median(values);
        };
        const double c = share(clientSamples), b = share(bareSamples);
        std::printf("%-26s %8.1f %8.1f %+8.1f\n", shareName(i), c, b, c - b);
    }
    return 0;
}
