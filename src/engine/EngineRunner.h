#pragma once

#include <QString>
#include <QStringList>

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
};

// Run This Task: checks the HTML Help compiler (switching HTML Help output off when it is
// missing) and the input files, asks for confirmation and starts the command line
// without waiting. Every failure is told to the user in a box.
void RunTask(Platform& platform, RunnerWindow& window);

// View Output: opens the output folder with the desktop, telling the user when it
// cannot and the host has not said so itself.
void ViewOutput(Platform& platform, QWidget* owner, const QString& outputFolder);
