/*
 * Carries out the Run This Task and View Output commands and words the engine's status. RunTask
 * goes through four steps in a fixed order: the HTML Help compiler check, the input-file check,
 * the confirmation box, and the launch. The RunnerWindow interface supplies the control values and
 * receives the one change. Platform tests files, shows the boxes, starts the process and opens
 * folders. The compiler check runs first and never stops the run, so HTML Help may be switched off
 * even when a later step stops.
 */
#include "engine/EngineRunner.h"

#include "platform/CommandSplit.h"
#include "platform/Platform.h"
#include "platform/ProgramRun.h"

using namespace Qt::StringLiterals;

namespace {

const QString ConfiguratorCaption = u"Parchwise Configurator"_s;
const QString RunCaption = u"Parchwise"_s;

// The compiler tested is the one given, or the host's usual one when none is.
std::optional<QString> missingCompilerText(const Platform& platform, const QString& location)
{
    // An empty location falls back to the host's default compiler path.
    const QString compiler = location.isEmpty() ? platform.conventions().defaultCompilerPath : location;
    if (platform.fileExists(compiler))
        return std::nullopt;
    return u"The HTML Help Compiler "_s + compiler +
           u" cannot be found, so HTML Help documentation will not be created"_s;
}

void checkCompiler(Platform& platform, RunnerWindow& window)
{
    // Only the exact value 1 counts as checked.
    if (window.chkHTMLHelpOutput() != 1)
        return;
    if (const std::optional<QString> text = missingCompilerText(platform, window.txtHHCLocation())) {
        // Switched off before the box shows, so the line no longer asks for HTML Help
        // whatever happens next.
        window.uncheckHTMLHelpOutput();
        platform.showMessage(window.owner(), {*text, ConfiguratorCaption});
    }
}

// Only the first missing file is reported; the files after it are not looked at.
bool inputFilesExist(Platform& platform, RunnerWindow& window)
{
    const QStringList rows = window.ListInputFolders();
    for (const QString& row : rows) {
        if (!platform.fileExists(row)) {
            platform.showMessage(
                window.owner(),
                {u"The Input File "_s + row + u" cannot be found, so the Parchwise will not be run"_s, RunCaption});
            return false;
        }
    }
    return true;
}

bool userConfirms(Platform& platform, QWidget* owner)
{
    const Platform::Message confirmation{
        u"Run the Parchwise with these options?\r\nNote that files in the output folder may be overwritten!"_s,
        RunCaption, Platform::Icon::None, Platform::Buttons::OkCancel};
    return platform.showMessage(owner, confirmation) == Platform::Answer::Ok;
}

void launch(Platform& platform, RunnerWindow& window)
{
    const QString line = window.txtCommandLineOptions();
    // The first word of the split line is used only to spot an empty line and to name the program
    // in a failure box; startProcess gets the whole line unchanged.
    const QString program = SplitCommandLine(line).value(0);
    if (program.isEmpty()) {
        platform.showMessage(window.owner(),
                             {u"There is no program to start: the command line is empty."_s, ConfiguratorCaption});
        return;
    }
    const Platform::ProcessStart start = platform.startProcess(line);
    // A start without a failure may still carry no run, and then no output is shown.
    if (start.failure)
        platform.showMessage(
            window.owner(),
            {u"The program "_s + program + u" could not be started: "_s + *start.failure, ConfiguratorCaption});
    else if (start.run)
        window.showEngineOutput(start.run, line);
}

} // namespace

void RunTask(Platform& platform, RunnerWindow& window)
{
    checkCompiler(platform, window);
    // The && short-circuits, so the confirmation box is asked only when every input file exists,
    // and a Cancel skips launch.
    if (inputFilesExist(platform, window) && userConfirms(platform, window.owner()))
        launch(platform, window);
}

void ViewOutput(Platform& platform, QWidget* owner, const QString& outputFolder)
{
    // openFolder gives a reason only when it failed and the host did not report it itself; nullopt
    // means there is nothing to tell.
    if (const std::optional<QString> reason = platform.openFolder(owner, outputFolder))
        platform.showMessage(
            owner, {u"The Output Folder "_s + outputFolder + u" cannot be opened: "_s + *reason, ConfiguratorCaption});
}

QString EngineStatusLine(const std::optional<ProgramEnd>& end)
{
    if (!end)
        return u"Running\u2026"_s;
    // An end whose status is unknown is reported before signal and exit status are read.
    if (!end->known)
        return u"Ended; its exit status is unknown"_s;
    // A nonzero signal wins over the exit status. For example, signal 9 named "Killed" gives
    // "Ended by signal 9 (Killed)".
    if (end->signal != 0)
        return u"Ended by signal %1 (%2)"_s.arg(end->signal).arg(end->signalName);
    return u"Ended with exit status %1"_s.arg(end->exitStatus);
}
