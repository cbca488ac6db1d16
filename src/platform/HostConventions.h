#pragma once

#include <QString>

// The host's path conventions, as one small value. The Windows form reproduces the
// texts users of the Windows program know; the POSIX form lets the same code do real
// work on Linux. Core code takes this as a parameter instead of asking the host.
struct HostConventions
{
    QString separator;           // put between a folder and a name
    QString rootMarks;           // besides a drive colon, a path starting with one of these is absolute
    QString defaultOutputFolder; // the output folder of a fresh task
    QString defaultCompilerText; // the HTML Help compiler of a fresh task, as shown
    QString defaultCompilerPath; // the compiler tested when none is given
    QString fallbackDrive;       // the drive a chooser takes when a path names none it has
    bool programsAreMarked;      // a program is any file with the execute permission, whatever its name
    // Texts that name the host's own programs and places.
    QString compilerSettingsCaption; // the frame around the compiler's location
    QString compilerLocationHelp;    // the Help box's text for the compiler's location
    QString viewOutputTooltip;       // what opens the output folder

    static HostConventions windows();
    static HostConventions posix();
    static HostConventions host();

    // A loaded input path is used unchanged when this holds; otherwise it is taken as
    // relative to the program's folder. On Windows a network path (\\server\share) and
    // a path from the drive's root (\src) count as absolute, as a drive letter does.
    bool isAbsolutePath(const QString& path) const;
    QString join(const QString& folder, const QString& name) const { return folder + separator + name; }
    // The drive of `drives` that holds path: the text before a colon and the colon
    // ("D:\Docs" gives "D:"), else the longest mount point that path lies in; the
    // fallback drive when none of them does.
    QString driveHolding(const QString& path, const QStringList& drives) const;
};
