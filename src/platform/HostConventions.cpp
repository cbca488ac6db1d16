/*
 * Builds the Windows and POSIX convention values, chooses one when the program is built, and
 * answers two questions about a path: whether it is absolute, and which listed drive holds it.
 */
#include "platform/HostConventions.h"

#include <QDir>

using namespace Qt::StringLiterals;

HostConventions HostConventions::windows()
{
    // The values are positional: they follow the order of the fields in HostConventions, so the
    // two lists must change together.
    return {u"\\"_s,
            u"\\/"_s,
            u"C:\\temp"_s,
            u"C:/Progra~1/HTMLHe~1/hhc.exe"_s,
            u"C:\\Program Files\\HTML Help Workshop\\hhc.exe"_s,
            u"C:"_s,
            false,
            u"HTML Help Workshop Settings"_s,
            u"Filename and path for the HTML Help compiler supplied with the HTML Help Workshop (hhc.exe). This will "
            u"only need to be modified if it isn't in the folder C:\\Program Files\\HTML Help Workshop. Note that the "
            u"short filename must be used"_s,
            u"Open the Output Folder in Windows Explorer"_s};
}

HostConventions HostConventions::posix()
{
    // chmcmd (Debian's fp-utils) is the CHM compiler a Linux user is likely to have.
    const QString folder = u"/usr/bin"_s;
    const QString compiler = folder + u"/chmcmd"_s;
    return {u"/"_s,
            u"/"_s,
            QDir::tempPath(),
            compiler,
            compiler,
            u"/"_s,
            true,
            u"HTML Help Compiler Settings"_s,
            u"Filename and path for the HTML Help compiler supplied with Free Pascal (chmcmd, in the fp-utils "
            u"package). This will only need to be modified if it isn't in the folder "_s +
                folder + u"."_s,
            u"Open the Output Folder in the File Manager"_s};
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
    // Any colon makes a path absolute; on POSIX "/usr" is absolute by its slash, and an empty path
    // never is.
    return path.contains(u':') || (!path.isEmpty() && rootMarks.contains(path.front()));
}

namespace {

bool liesIn(const QString& path, const QString& mountPoint)
{
    if (!path.startsWith(mountPoint))
        return false;
    // A match must end at a folder boundary: "/mnt/usb" holds "/mnt/usb/a" and itself but not
    // "/mnt/usb2", while "/" holds any path starting with a slash.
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
        // Lettered drives count only in the colon step above; "/home/u/x" picks "/home/u" over
        // "/", and of equally long ones the first stays.
        if (!drive.contains(u':') && liesIn(path, drive) && drive.size() > longest) {
            holder = drive;
            longest = drive.size();
        }
    }
    return holder;
}
