#include "platform/HostConventions.h"

#include <QDir>

using namespace Qt::StringLiterals;

HostConventions HostConventions::windows()
{
    return {u"\\"_s,
            u"\\/"_s,
            u"C:\\temp"_s,
            u"C:/Progra~1/HTMLHe~1/hhc.exe"_s,
            u"C:\\Program Files\\HTML Help Workshop\\hhc.exe"_s,
            u"C:"_s,
            false};
}

HostConventions HostConventions::posix()
{
    // chmcmd (Debian's fp-utils) is the CHM compiler a Linux user is likely to have.
    const QString compiler = u"/usr/bin/chmcmd"_s;
    return {u"/"_s, u"/"_s, QDir::tempPath(), compiler, compiler, u"/"_s, true};
}

HostConventions HostConventions::host()
{
#ifdef _WIN32
    return windows();
#else
    return posix();
#endif
}

bool HostConventions::isAbsolutePath(const QString& path) const
{
    return path.contains(u':') || (!path.isEmpty() && rootMarks.contains(path.front()));
}

namespace {

bool liesIn(const QString& path, const QString& mountPoint)
{
    if (!path.startsWith(mountPoint))
        return false;
    return mountPoint.endsWith(u'/') || path.size() == mountPoint.size() || path.at(mountPoint.size()) == u'/';
}

} // namespace

QString HostConventions::driveHolding(const QString& path, const QStringList& drives) const
{
    const qsizetype colon = path.indexOf(u':');
    if (const QString letter = path.left(colon + 1).toUpper(); colon >= 0 && drives.contains(letter))
        return letter;
    QString holder = fallbackDrive;
    qsizetype longest = -1;
    for (const QString& drive : drives) {
        if (!drive.contains(u':') && liesIn(path, drive) && drive.size() > longest) {
            holder = drive;
            longest = drive.size();
        }
    }
    return holder;
}
