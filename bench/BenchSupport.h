#pragma once

// Helpers the benchmarks share: a log such as the engine writes, and memory readings.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace bench {

using namespace Qt::StringLiterals;

// Lines such as the engine's log holds, about size bytes of them.
inline QByteArray logLines(qsizetype size)
{
    const char* const templates[] = {
        "%1 [INFO] Documenting module Module%2.bas (%3 procedures, 2 types)\r\n",
        "%1 [INFO] Writing page Classes/clsCustomer%2.html (%3 members)\r\n",
        "%1 [WARN] Procedure Form%2.cmdSave_Click has no description comment (line %3)\r\n",
        "%1 [DEBUG] Resolved reference to Library%2.dll, version 6.%3\r\n",
    };
    QByteArray lines;
    lines.reserve(size + 200);
    for (int index = 0; lines.size() < size; ++index) {
        const QString stamp = u"2024-05-01 12:%1:%2"_s.arg(index / 60 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(index % 60, 2, 10, QLatin1Char('0'));
        lines += QString::fromLatin1(templates[index % 4]).arg(stamp).arg(index % 977).arg(index % 41).toLatin1();
    }
    return lines;
}

// The engine's last lines: its duration sentence and completion marker.
inline constexpr char completionLines[] = "Documentation generation took 2 minutes 17 seconds.\r\n"
                                          "DOCUMENTATION GENERATION COMPLETE\r\n";

// Writes about size bytes of such lines into an open file, a block at a time.
inline bool writeLogLines(QFile& file, qint64 size)
{
    const QByteArray block = logLines(std::min<qint64>(size, 16 * 1024 * 1024));
    for (qint64 written = 0; written < size; written += block.size()) {
        if (file.write(block.first(std::min<qint64>(block.size(), size - written))) < 0)
            return false;
    }
    return true;
}

// A field of /proc/self/status in megabytes, or -1 where there is none.
inline qint64 statusMegabytes(const QByteArray& field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').front().toLongLong() / 1024;
    }
    return -1;
}

// Lets the next peak reading start from the current resident size.
inline void resetPeakResidentSize()
{
    QFile clearRefs(u"/proc/self/clear_refs"_s);
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

} // namespace bench
