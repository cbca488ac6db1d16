// Times the pattern matching the configurator relies on: the log summary over log files of 1 MB and
// 100 MB, the trailing-bar removal on a long member list, and option extraction from a command line.
// Prints numbers only; nothing here passes or fails.

#include "BenchSupport.h"
#include "Timing.h"
#include "pattern/EcmaRegex.h"
#include "pattern/Pattern.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using bench::logLines;
using bench::resetPeakResidentSize;
using bench::statusMegabytes;

// The class of whitespace, non-whitespace, word and non-word characters matches any character,
// line breaks included, so the match spans the whole log and replacing it with $1 leaves only the
// duration, such as "2 minutes 17 seconds". Its greedy lead makes the sentence's position matter
// to the matcher.
const QString kLogSummary = uR"([\s|\w|\W|\S]+Documentation generation took ([^\.]+)\.[\s|\w|\W|\S]+)"_s;
// On the command line below, "--project" holds no "-o", so the match lands on --o="C:\Out\Docs"
// and $1 is C:\Out\Docs.
const QString kOutputOption = uR"(.+-o\s*=\s*"\s*([^"]+)\s*".+)"_s;

// A log of about size bytes whose duration sentence follows the first sentenceAfter bytes.
QByteArray logContent(qsizetype size, qsizetype sentenceAfter)
{
    // The logLines calls may overshoot by up to one line each, so the content is only about size
    // bytes.
    return logLines(sentenceAfter) + "Documentation generation took 2 minutes 17 seconds.\r\n" +
           logLines(size - sentenceAfter) + "DOCUMENTATION GENERATION COMPLETE\r\n";
}

QString writeLog(const QTemporaryDir& folder, const char* label, qsizetype size, qsizetype sentenceAfter)
{
    // Spaces become underscores, so "1 MB log, sentence near end" is written as
    // 1_MB_log,_sentence_near_end.log.
    const QString path = folder.filePath(QString::fromLatin1(label).replace(u' ', u'_') + u".log"_s);
    QFile file(path);
    // A failed write is reported, but the path is still returned and the timings go on.
    if (!file.open(QIODevice::WriteOnly) || file.write(logContent(size, sentenceAfter)) < 0)
        std::printf("%s: cannot write %s\n", label, qPrintable(path));
    return path;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unopenable file reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void benchLogFile(const QTemporaryDir& folder, const char* label, qsizetype size, qsizetype sentenceAfter)
{
    const QString path = writeLog(folder, label, size, sentenceAfter);
    // Reading is timed alone and then with decoding, so the difference between the two is the
    // decoding cost.
    const double readMs = medianMilliseconds(3, [&] { readAll(path); });
    const double decodeMs = medianMilliseconds(3, [&] { QString::fromLocal8Bit(readAll(path)); });
    // The text is decoded once here, outside the timed summary runs.
    const QString content = QString::fromLocal8Bit(readAll(path));
    QString summary;
    // The resident size is taken and the peak reset before summarizing, so VmHWM afterwards is the
    // highest reading during the summary runs. It is printed as it stands, not as a difference.
    const qint64 residentBefore = statusMegabytes("VmRSS");
    resetPeakResidentSize();
    const double summaryMs =
        medianMilliseconds(3, [&] { summary = RegexReplace(content, u"$1"_s, kLogSummary, true, true); });
    std::printf("%-34s read %7.2f ms | read+decode %7.2f ms | summary %7.2f ms -> \"%s\" | RSS %lld MB, "
                "peak while summarizing %lld MB\n",
                label, readMs, decodeMs, summaryMs, qPrintable(summary.left(40)), residentBefore,
                statusMegabytes("VmHWM"));
}

void benchTrailingBar()
{
    // 10,000 copies of the 19-unit member make 190,000 units; removing the bar leaves 189,999.
    const QString members = u"Module1.MemberName|"_s.repeated(10000);
    QString trimmed;
    QElapsedTimer timer;
    timer.start();
    // The first call is timed apart from the median, since it alone may pay for setup.
    RegexReplace(members, QString(), uR"(\|$)"_s, true, true);
    const double firstUs = double(timer.nsecsElapsed()) / 1e3;
    const double ms =
        medianMilliseconds(101, [&] { trimmed = RegexReplace(members, QString(), uR"(\|$)"_s, true, true); });
    std::printf("%-34s %8.1f us per call, %.1f us for the first (%lld -> %lld units)\n", "trailing bar, 10,000 members",
                ms * 1000, firstUs, qlonglong(members.size()), qlonglong(trimmed.size()));
}

void benchOptionExtraction()
{
    const QString commandLine =
        uR"("C:\Tools\Parchwise.exe" --project="C:\Work\Billing.vbp" --o="C:\Out\Docs" --gsp=1 )"_s;
    QString value;
    const double ms =
        medianMilliseconds(1001, [&] { value = RegexReplace(commandLine, u"$1"_s, kOutputOption, true, true); });
    std::printf("%-34s %8.1f us per call -> \"%s\"\n", "output option from a command line", ms * 1000,
                qPrintable(value));
}

void benchCompile()
{
    QElapsedTimer timer;
    timer.start();
    EcmaRegex::compile(kLogSummary, true);
    const double firstUs = double(timer.nsecsElapsed()) / 1e3;
    const double laterMs = medianMilliseconds(101, [] { EcmaRegex::compile(kLogSummary, true); });
    std::printf("%-34s %8.1f us, %.1f us for the first (builds the case tables)\n", "compile log summary pattern",
                laterMs * 1000, firstUs);
}

} // namespace

int main()
{
    benchTrailingBar(); // first: it must not need the case tables
    benchCompile();
    benchOptionExtraction();
    const QTemporaryDir folder;
    // Without a folder the log files cannot be written, so the program ends with 1.
    if (!folder.isValid()) {
        std::printf("cannot create a temporary folder\n");
        return 1;
    }
    constexpr qsizetype kMegabyte = 1024 * 1024;
    // The sentence follows all but the last 2,000 bytes; the start case below puts it after the
    // first 2,000.
    benchLogFile(folder, "1 MB log, sentence near end", kMegabyte, kMegabyte - 2000);
    benchLogFile(folder, "100 MB log, sentence near end", 100 * kMegabyte, 100 * kMegabyte - 2000);
    benchLogFile(folder, "100 MB log, sentence near start", 100 * kMegabyte, 2000);
    return 0;
}
