// Prints how long composing the command line takes for a large task.
#include "core/CommandLine.h"
#include "platform/HostConventions.h"

#include <QElapsedTimer>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

TaskSettings largeTask(int inputs, int databases)
{
    TaskSettings settings;
    ResetSettings(settings, QString(), HostConventions::windows());
    for (int i = 0; i < inputs; ++i)
        settings.ListInputFolders.append(u"C:\\Projects\\Area%1\\Project%1.vbp"_s.arg(i));
    for (int i = 0; i < databases; ++i)
        AddDatabaseEntry(settings.databases, u"Database%1"_s.arg(i), i % 2 ? u"SQL Server"_s : u"Microsoft Access"_s,
                         u"Provider=SQLOLEDB;Initial Catalog=Database%1"_s.arg(i));
    return settings;
}

double medianMilliseconds(const TaskSettings& settings, int calls)
{
    std::vector<double> times;
    for (int i = 0; i < calls; ++i) {
        QElapsedTimer timer;
        timer.start();
        const CommandLineResult result = RefreshCommandLine(settings, u"C:\\Tools\\Doc"_s, HostConventions::windows());
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (result.line.isEmpty())
            std::puts("empty line");
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char* allocator)
{
    std::printf("%s:\n", allocator);
    for (const int size : {0, 100, 10000}) {
        const TaskSettings settings = largeTask(size, size);
        const QString line = RefreshCommandLine(settings, u"C:\\Tools\\Doc"_s, HostConventions::windows()).line;
        std::printf("RefreshCommandLine, %5d input files and %5d databases (line of %8lld chars): %.3f ms a call "
                    "(median of 50; target under 5 ms)\n",
                    size, size, static_cast<long long>(line.size()), medianMilliseconds(settings, 50));
    }
}

} // namespace

int main()
{
    report("default allocator");
#ifdef __GLIBC__
    // The large task allocates some megabytes a call; by default glibc hands them back
    // to the kernel after each call, and page faults then take a good part of the time.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    report("allocator keeping freed memory (the composer's own work)");
#endif
    return 0;
}
