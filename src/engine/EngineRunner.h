#pragma once

#include "platform/ProgramRun.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Platform;
class QWidget;

// The main window as Run This Task sees it: the controls it reads, and the one change it
// makes there.
class RunnerWindow
{
public:
    virtual ~RunnerWindow() = default;

    virtual QWidget* owner() = 0; // owns the message boxes
    virtual int chkHTMLHelpOutput() const = 0;
    virtual QString txtHHCLocation() const = 0;
    virtual QStringList ListInputFolders() const = 0;
    // The command line exactly as the box holds it now, a hand edit included.
    virtual QString txtCommandLineOptions() const = 0;
    // Unchecks chkHTMLHelpOutput as a click would: the line is recomposed and the Help
    // box explains the option.
    virtual void uncheckHTMLHelpOutput() = 0;
    // Shows what a started engine writes and how it ends, where it has no window of its own.
    virtual void showEngineOutput(std::shared_ptr<ProgramRun> run, const QString& commandLine) = 0;
};

// Run This Task: checks the HTML Help compiler (switching HTML Help output off when it is
// missing) and the input files, asks for confirmation and starts the command line
// without waiting, showing the engine's output where the host gives it to us. Every failure
// is told to the user in a box.
void RunTask(Platform& platform, RunnerWindow& window);

// View Output: opens the output folder with the desktop, telling the user when it
// cannot and the host has not said so itself.
void ViewOutput(Platform& platform, QWidget* owner, const QString& outputFolder);

// What the engine's output window says of the engine: "Running…" until it ends, then how it
// ended ("Ended with exit status 0", "Ended by signal 9 (Killed)").
QString EngineStatusLine(const std::optional<ProgramEnd>& end);
