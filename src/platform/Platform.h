#pragma once

#include "platform/FileAccess.h"
#include "platform/FileCodePage.h"
#include "platform/HostConventions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ProgramRun;

class QWidget;

// What the windows need from the host. The program runs on QtPlatform; tests hand
// the windows a FakePlatform they can script.
class Platform
{
public:
    enum class Icon { None, Error };
    enum class Buttons { Ok, OkCancel };
    enum class Answer { Ok, Cancel };

    struct Message
    {
        QString text;
        QString caption;
        Icon icon = Icon::Error;
        Buttons buttons = Buttons::Ok;

        friend bool operator==(const Message&, const Message&) = default;
    };

    // A drive as a drive list offers it: "C:" on Windows, a mount point elsewhere.
    struct Drive
    {
        QString name;
        QString label; // volume label, or a mapped drive's network name; empty when unknown

        // "c: System", as drive lists show drives: the letter small, a blank and the label.
        QString listText() const;
        friend bool operator==(const Drive&, const Drive&) = default;
    };

    // What starting a program gave: the system's reason when it could not be started; else,
    // where the program has no window of its own, the run whose output and end are ours to show.
    struct ProcessStart
    {
        std::optional<QString> failure;
        std::shared_ptr<ProgramRun> run;
    };

    virtual ~Platform() = default;

    virtual const HostConventions& conventions() const = 0;

    // A modal box; closing a box that has Cancel counts as Cancel.
    virtual Answer showMessage(QWidget* owner, const Message& message) = 0;

    // True only for an existing file, for a path as typed (either slash, short names).
    virtual bool fileExists(const QString& path) const = 0;
    // The short (8.3) form of an existing file's path, where the host has one.
    virtual std::optional<QString> shortPath(const QString& path) const = 0;
    // Windows gives its drive letters; other hosts the volumes a user recognises.
    virtual QList<Drive> drives() const = 0;
    virtual bool driveReady(const QString& name) const = 0;

    // Starts the program named first in the text without a shell and without waiting: on
    // Windows with a console window of its own, elsewhere with its output going to a run.
    virtual ProcessStart startProcess(const QString& commandLine) = 0;
    // Opens a folder with the desktop, always as a local path. The reason when it could
    // not be opened and the host has not told the user itself.
    virtual std::optional<QString> openFolder(QWidget* owner, const QString& path) = 0;
    // Opens a web address with the desktop shell.
    virtual void openWithShell(QWidget* owner, const QString& target) = 0;
    virtual void showHelpFile(QWidget* owner, const QString& path) = 0;

    // Whole regular files, up to `largest` bytes when given (ReadWholeFile); the code page
    // turns their bytes into text and back. The code page keeps no state, so the log view
    // decodes with it on its own threads.
    virtual FileContent readFile(const QString& path, std::optional<qint64> largest) const = 0;
    // Replaces the file atomically; the system's reason when it could not be written.
    virtual std::optional<QString> replaceFile(const QString& path, const QByteArray& bytes) = 0;
    virtual const FileCodePage& codePage() const = 0;
};
