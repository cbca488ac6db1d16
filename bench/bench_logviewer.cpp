// Times the log viewer as a user meets it, in a process of its own (logviewer_probe) for each
// log, offscreen and, when a display is there (run it under xvfb-run), on that display: on logs
// of 1 MB, 100 MB, 1 GB and 4 GB written into a temporary folder and deleted afterwards, beside
// one pass of cat over the same file. For each: the first screen of text after the click on
// View Logfile, the status line, the viewer's own peak memory, the longest answer to Page
// Down, Ctrl+End, a drag of the scroll bar, a typed character and a screen reader's questions
// right after the first screen (while a large log is still being scanned), and, for 1 GB and
// 4 GB, searches through the whole log for what it does not hold: Find's plain text and
// Pattern, with and without Match case, beside GNU grep (-c -F, -c -E, and each with -i, in
// whichever of the C and C.UTF-8 locales it is faster) on the same file with the same text and
// pattern, and the ratios to cat's pass and to grep's time. Each search, cat's pass and grep's
// are the best of three runs. Then the viewer following a log of 1 MB (Follow the Log) while
// about 100 MB more is appended in bursts of 64 KB to 1 MB, some cutting a character: how long
// a burst takes to be shown (median and worst), when the status line says "Yes" after the
// completion marker, the peak memory added against the text appended, and the CPU time over
// 5 s while the log does not grow.
// Prints numbers only; nothing here passes or fails.
//
//     build/bench/bench_logviewer                                   # offscreen
//     build/bench/bench_logviewer following                         # following alone
//     xvfb-run -a sh -c 'openbox & sleep 1; build/bench/bench_logviewer'   # and on Xvfb
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <span>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 Megabyte = 1024 * 1024;

struct Size
{
    const char* label;
    qint64 bytes;
};

// A log in the engine's manner of about size bytes, its duration sentence and completion marker
// at its end, written a block at a time.
bool writeLog(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !bench::writeLogLines(file, size))
        return false;
    return file.write(bench::completionLines) > 0;
}

// How long a program takes over the file, its output thrown away.
double runMilliseconds(const QString& program, const QStringList& arguments, const QString& locale = u"C"_s)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, locale);
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e6;
}

// The best of a few runs: what the machine does at most, where other work may get in the way.
double bestMilliseconds(const QString& program, const QStringList& arguments, const QString& locale = u"C"_s)
{
    double best = runMilliseconds(program, arguments, locale);
    for (int run = 1; run < 3; ++run)
        best = std::min(best, runMilliseconds(program, arguments, locale));
    return best;
}

double catMilliseconds(const QString& path)
{
    return bestMilliseconds(u"cat"_s, {path});
}

// The program's searches beside grep's with the same text or pattern, and the ratios to the
// goals: plain text within twice cat's pass, a pattern within grep -E's time.
void printSearches(const QMap<QString, QString>& opened, const QString& path, double cat)
{
    const QString text = u"no such text in the log"_s;
    const QString pattern = u"NEE.LE-in"_s;
    struct Row
    {
        const char* what;
        const char* probe;
        QStringList grep;
        bool pattern;
    };
    const Row rows[] = {
        {"plain text, Match case", "searchTextMs", {u"-c"_s, u"-F"_s, text, path}, false},
        {"plain text", "searchTextCaselessMs", {u"-c"_s, u"-i"_s, u"-F"_s, text, path}, false},
        {"Pattern, Match case", "searchPatternMs", {u"-c"_s, u"-E"_s, pattern, path}, true},
        {"Pattern", "searchPatternCaselessMs", {u"-c"_s, u"-i"_s, u"-E"_s, pattern, path}, true},
    };
    for (const Row& row : rows) {
        const double program = opened.value(QString::fromLatin1(row.probe)).toDouble();
        // grep's faster locale: bytes (C) or UTF-8 characters.
        const double grep =
            std::min(bestMilliseconds(u"grep"_s, row.grep), bestMilliseconds(u"grep"_s, row.grep, u"C.UTF-8"_s));
        std::printf("%-6s %-9s search, %-22s %7.1f ms | grep %-8s %7.1f ms | x cat %5.2f | x grep %5.2f%s\n", "", "",
                    row.what, program, qPrintable(row.grep.mid(0, row.grep.size() - 2).join(u' ')), grep, program / cat,
                    program / grep, row.pattern ? " (goal: x grep <= 1)" : " (goal: x cat <= 2)");
    }
}

// The probe's "name value" lines.
QMap<QString, QString> probe(const QString& platform, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, platform);
    process.setProcessEnvironment(environment);
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(u"logviewer_probe"_s), arguments);
    process.waitForFinished(-1);
    QMap<QString, QString> values;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            values.insert(QString::fromUtf8(line.first(space)), QString::fromUtf8(line.mid(space + 1)));
    }
    return values;
}

void loadAverage(const char* when)
{
    QFile load(u"/proc/loadavg"_s);
    if (load.open(QIODevice::ReadOnly))
        std::printf("load average %s: %s", when, load.readAll().constData());
}

// The viewer following a log of 1 MB while about 100 MB more is appended in bursts.
void benchFollowing(const QString& folder, const QStringList& platforms)
{
    const QString path = QDir(folder).filePath(u"Following.log"_s);
    for (const QString& platform : platforms) {
        QFile log(path);
        if (!log.open(QIODevice::WriteOnly) || !bench::writeLogLines(log, Megabyte)) {
            std::printf("following cannot write the log\n");
            return;
        }
        log.close();
        const auto followed = probe(platform, {path, u"follow"_s});
        const auto figure = [&followed](const char* name) {
            return followed.value(QString::fromLatin1(name)).toDouble();
        };
        std::printf("following %-9s %.0f of %.0f bursts shown (%.1f MB): median %.1f ms, worst %.1f ms (goal: <= 500) "
                    "| \"Yes\" %.1f ms after the completion marker | longest pause %.1f ms | read as UTF-8: %s\n",
                    qPrintable(platform), figure("burstsShown"), figure("bursts"), figure("appendedMB"),
                    figure("shownMedianMs"), figure("shownWorstMs"), figure("completedMs"), figure("followPauseMs"),
                    figure("readAsUtf8") == 1 ? "yes" : "no");
        std::printf("%-9s %-9s peak +%.0f MB = %.1f %% of the text appended (goal: index share 5 %%) | CPU over 5 s "
                    "without growth %.1f ms (%s)\n",
                    "", "", figure("followPeakMB"), 100 * figure("followPeakMB") / figure("appendedMB"),
                    figure("idleCpuMs"), figure("polls") == 1 ? "polling" : "file-change notification");
        QFile::remove(path);
    }
}

void benchSize(const Size& size, const QString& folder, const QStringList& platforms)
{
    const QString path = QDir(folder).filePath(u"Bench.log"_s);
    if (!writeLog(path, size.bytes)) {
        std::printf("%-6s cannot write the log\n", size.label);
        return;
    }
    catMilliseconds(path); // the file is in the page cache for cat and the viewer alike
    const double cat = catMilliseconds(path);
    for (const QString& platform : platforms) {
        QStringList open{path, u"open"_s};
        if (size.bytes >= 1024 * Megabyte)
            open.append(u"search"_s);
        const auto opened = probe(platform, open);
        const auto answers = probe(platform, {path, u"answers"_s});
        std::printf("%-6s %-9s first screen %7s ms | status line %7s ms | peak +%5s MB | cat %7.1f ms | longest "
                    "pause %6s ms\n",
                    size.label, qPrintable(platform), qPrintable(opened.value(u"firstScreenMs"_s)),
                    qPrintable(opened.value(u"statusMs"_s)), qPrintable(opened.value(u"peakMB"_s)), cat,
                    qPrintable(opened.value(u"longestPauseMs"_s)));
        std::printf("%-6s %-9s answers%s: Page Down %s ms, Ctrl+End %s ms, scroll-bar drag %s ms, typed "
                    "character %s ms, longest screen-reader question %s ms\n",
                    "", "", answers.value(u"answeredWhileScanning"_s) == u"1.0"_s ? " while scanning" : "",
                    qPrintable(answers.value(u"pageDownMs"_s)), qPrintable(answers.value(u"ctrlEndMs"_s)),
                    qPrintable(answers.value(u"dragMs"_s)), qPrintable(answers.value(u"keyMs"_s)),
                    qPrintable(answers.value(u"accessibleMs"_s)));
        if (opened.contains(u"searchTextMs"_s)) {
            printSearches(opened, path, cat);
            std::printf("%-6s %-9s searches: longest pause of the window meanwhile %s ms\n", "", "",
                        qPrintable(opened.value(u"searchPauseMs"_s)));
        }
        std::printf("%-6s %-9s %s\n", "", "", qPrintable(opened.value(u"status"_s)));
    }
    QFile::remove(path);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::printf("no temporary folder\n");
        return 1;
    }
    QStringList platforms{u"offscreen"_s};
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        platforms.append(u"xcb"_s);
    loadAverage("before");
    const Size sizes[] = {
        {"1 MB", Megabyte}, {"100 MB", 100 * Megabyte}, {"1 GB", 1024 * Megabyte}, {"4 GB", 4096 * Megabyte}};
    const bool followingOnly = app.arguments().contains(u"following"_s);
    for (const Size& size : followingOnly ? std::span<const Size>() : std::span(sizes)) {
        const qint64 free = QStorageInfo(folder.path()).bytesAvailable();
        if (free < size.bytes + 1024 * Megabyte) {
            std::printf("%-6s skipped: %lld MB free in %s\n", size.label, free / Megabyte, qPrintable(folder.path()));
            continue;
        }
        benchSize(size, folder.path(), platforms);
    }
    benchFollowing(folder.path(), platforms);
    loadAverage("after");
    return 0;
}
