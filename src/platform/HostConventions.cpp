#include "platform/HostConventions.h"

#include <QDir>

using namespace Qt::StringLiterals;

HostConventions HostConventions::windows()
{
    return {u"\\"_s, false, u"C:\\temp"_s, u"C:/Progra~1/HTMLHe~1/hhc.exe"_s,
            u"C:\\Program Files\\HTML Help Workshop\\hhc.exe"_s};
}

HostConventions HostConventions::posix()
{
    // chmcmd (Debian's fp-utils) is the CHM compiler a Linux user is likely to have.
    const QString compiler = u"/usr/bin/chmcmd"_s;
    return {u"/"_s, true, QDir::tempPath(), compiler, compiler};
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
    return path.contains(u':') || (slashStartsAbsolutePath && path.startsWith(u'/'));
}
