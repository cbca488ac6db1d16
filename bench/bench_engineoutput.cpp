// Times the Engine Output window (Linux) on an engine that writes a lot: Run This Task starts an
// engine that is `cat` of a file in the engine's manner of 1 MB, 100 MB and 1 GB (or the sizes
// in megabytes given), as fast as the system moves it, and the window follows. For each: the
// engine alone with its output into a file, the first output in the window, the window showing
// all of it with the engine's end, the scan through it, the longest time the window's thread
// stayed away from its event loop meanwhile, and the peak memory added. Each size lies in a
// temporary folder (about twice the size) and is deleted after its turn. Prints numbers only;
// nothing here passes or fails.
//
//     build/bench/bench_engineoutput [MEGABYTES...]
#include "BenchSupport.h"
#include "ProbeSupport.h"
#include "platform/QtPlatform.h"
#include "ui/Form1.h"
#include "ui/PlainTextBox.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 Megabyte = 1024 * 1024;

// Every box is answered with OK: the confirmation before the run is the only one.
class ConfirmingPlatform : public QtPlatform
{
public:
    Answer showMessage(QWidget*, const Message&) override { return Answer::Ok; }
};

bool writeOutput(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && bench::writeLogLines(file, size);
}

// The engine: a program that writes the file to its standard output.
bool writeEngine(const QString& path, const QString& output)
{
    QFile engine(path);
    return engine.open(QIODevice::WriteOnly) &&
           engine.write(u"#!/bin/sh\nexec cat '%1'\n"_s.arg(output).toLocal8Bit()) > 0 &&
           engine.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

double engineAloneMilliseconds(const QString& engine, const QString& into)
{
    QProcess process;
    process.setStandardOutputFile(into);
    QElapsedTimer timer;
    timer.start();
    process.start(engine, {});
    process.waitForFinished(-1);
    const double elapsed = millisecondsSince(timer);
    QFile::remove(into);
    return elapsed;
}

void measure(qint64 megabytes)
{
    const QTemporaryDir folder;
    const QString source = folder.filePath(u"output.txt"_s);
    const QString engine = folder.filePath(u"Parchwise.exe"_s);
    const qint64 size = megabytes * Megabyte;
    if (!writeOutput(source, size) || !writeEngine(engine, source)) {
        std::printf("size %lld MB: cannot write into %s\n", megabytes, qPrintable(folder.path()));
        return;
    }
    std::printf("size %lld MB\n", megabytes);
    report("engineAloneMs", engineAloneMilliseconds(engine, folder.filePath(u"alone.txt"_s)));

    ConfirmingPlatform platform;
    Form1 form(platform, folder.path());
    form.show();
    const qint64 before = bench::statusMegabytes("VmRSS");
    bench::resetPeakResidentSize();
    PauseWatch pauses;
    QElapsedTimer clock;
    clock.start();
    form.findChild<QPushButton*>(u"btnRunTask"_s)->click();
    auto* window = form.findChild<QDialog*>(u"frmEngineOutput"_s);
    if (!window) {
        std::printf("no Engine Output window\n");
        return;
    }
    const LogDocument* document = window->findChild<PlainTextBox*>(u"txtEngineOutput"_s)->document();
    const QLabel* status = window->findChild<QLabel*>(u"lblEngineStatus"_s);
    spinUntil([&] { return document->size() > 0; });
    report("firstOutputMs", millisecondsSince(clock));
    spinUntil([&] { return document->size() == size && status->text().startsWith(u"Ended"_s); });
    report("allShownMs", millisecondsSince(clock));
    spinUntil([&] { return document->isScanned(); });
    report("scannedMs", millisecondsSince(clock));
    report("longestPauseMs", pauses.longest());
    report("peakMB", double(bench::statusMegabytes("VmHWM") - before));
    std::printf("status %s\n", qPrintable(status->text()));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QList<qint64> sizes{1, 100, 1024};
    if (argc > 1) {
        sizes.clear();
        for (const QString& argument : QCoreApplication::arguments().mid(1))
            sizes.append(argument.toLongLong());
    }
    for (const qint64 megabytes : std::as_const(sizes))
        measure(megabytes);
    return 0;
}
