// Times saving and loading a batch file whose engine line is 10 MB long (a task with
// about 580,000 input files). Prints numbers only; nothing here passes or fails.

#include "Timing.h"
#include "core/CommandLine.h"
#include "platform/FakePlatform.h"
#include "store/BatchFileReader.h"
#include "store/BatchFileWriter.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Each input entry is counted as 18 characters, so the loop stops once the count times 18 reaches
// 10 MB: 10,485,760 / 18 gives 582,543 entries. Names cycle through 100,000 five-digit numbers, so
// the list repeats its names.
TaskSettings largeTask(const QString& appFolder, const HostConventions& host)
{
    TaskSettings settings;
    ResetSettings(settings, appFolder, host);
    while (settings.ListInputFolders.size() * 18 < 10 * 1024 * 1024)
        settings.ListInputFolders.append(
            u"/src/Module%1.vbp"_s.arg(settings.ListInputFolders.size() % 100000, 5, 10, QLatin1Char('0')));
    // A hundred database entries add to the same line.
    for (int k = 0; k < 100; ++k)
        AddDatabaseEntry(settings.databases, u"Db%1"_s.arg(k), u"SQL Server"_s,
                         u"Provider=SQLOLEDB;Catalog=%1"_s.arg(k));
    return settings;
}

} // namespace

int main()
{
    const QTemporaryDir folder;
    FakePlatform platform;
    // The queued Ok answers stand in for a user confirming during the timed saves, so no run waits
    // on a question.
    platform.answers = QList<Platform::Answer>(10, Platform::Answer::Ok); // "Overwrite existing file?"
    const TaskSettings task = largeTask(folder.path(), platform.host);
    // The line is composed once, outside the timing, so the medians measure writing and reading
    // the file alone.
    const QString line = RefreshCommandLine(task, folder.path(), platform.host).line;
    const QString path = platform.host.join(folder.path(), u"large.bat"_s);

    const double saveMs =
        medianMilliseconds(5, [&] { SaveBatchFile(platform, nullptr, folder.path(), u"large.bat"_s, line); });
    TaskSettings loaded;
    // Every run loads into the same settings, so after the median the last run's result is what
    // gets compared.
    const double loadMs = medianMilliseconds(5, [&] { LoadBatchFile(platform, nullptr, loaded, path, folder.path()); });
    std::printf("batch file with a %.1f MB line (%lld input files, 100 databases): save %.1f ms, load %.1f ms\n",
                double(QFileInfo(path).size()) / (1024 * 1024), qlonglong(task.ListInputFolders.size()), saveMs,
                loadMs);
    // The exit code is 1 when the loaded input list differs from the one saved, so a broken round
    // trip shows even though the timings pass nothing.
    return loaded.ListInputFolders == task.ListInputFolders ? 0 : 1;
}
