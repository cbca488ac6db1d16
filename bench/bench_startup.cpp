// Times how long the main window takes to appear, whole process, against a minimal Qt
// Widgets program with one window (offscreen, median of 15 each, run in turns), and how
// long the style sheets of a program folder with 10,000 files take to list. Prints
// numbers only; nothing here passes or fails.
#include "Timing.h"
#include "core/TaskSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Milliseconds from starting the program to its "shown"; negative when it never says so.
double timeToWindow(const QString& program)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    while (process.waitForReadyRead(10000)) {
        if (process.readAll().contains("shown")) {
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            process.waitForFinished(10000);
            return ms;
        }
    }
    process.kill();
    process.waitForFinished();
    return -1;
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void benchStartup(const QString& folder)
{
    const QString program = QDir(folder).filePath(u"startup_program"_s);
    const QString minimal = QDir(folder).filePath(u"startup_minimal"_s);
    timeToWindow(program); // warm the disk cache for both
    timeToWindow(minimal);
    std::vector<double> programTimes;
    std::vector<double> minimalTimes;
    for (int run = 0; run < 15; ++run) {
        programTimes.push_back(timeToWindow(program));
        minimalTimes.push_back(timeToWindow(minimal));
    }
    const double programMs = median(programTimes);
    const double minimalMs = median(minimalTimes);
    std::printf("time to window (median of 15): main window %.1f ms, minimal Qt window %.1f ms, ratio %.2f\n",
                programMs, minimalMs, programMs / minimalMs);
}

void benchStyleSheetListing()
{
    const QTemporaryDir appFolder;
    for (int n = 0; n < 10000; ++n) {
        const QString name = n % 100 == 0 ? u"sheet%1.css"_s.arg(n) : u"file%1.dat"_s.arg(n);
        QFile(appFolder.filePath(name)).open(QIODevice::WriteOnly);
    }
    StyleSheetList list;
    const double ms = medianMilliseconds(15, [&] { FillStyleSheetList(list, appFolder.path()); });
    std::printf("style sheets of a program folder with 10,000 files: %.2f ms (%lld rows)\n", ms,
                qlonglong(list.rows.size()));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    benchStartup(QCoreApplication::applicationDirPath());
    benchStyleSheetListing();
    return 0;
}
