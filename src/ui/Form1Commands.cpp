#include "ui/Form1.h"

#include "engine/EngineRunner.h"
#include "engine/LogFile.h"
#include "platform/Platform.h"
#include "store/BatchFileReader.h"
#include "store/BatchFileWriter.h"
#include "ui/CommandLineBox.h"
#include "ui/FormAddDatabase.h"
#include "ui/SecondaryWindow.h"
#include "ui/frmEngineOutput.h"
#include "ui/frmFileManager.h"
#include "ui/frmViewLog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The controls Run This Task reads, the check box it may clear, and where it shows the
// engine's output.
class RunnerControls : public RunnerWindow
{
public:
    using ShowOutput = std::function<void(std::shared_ptr<ProgramRun>, const QString&)>;

    RunnerControls(QWidget* window, QCheckBox* htmlHelpOutput, const QLineEdit* compiler, const QListWidget* inputs,
                   const CommandLineBox* commandLine, ShowOutput showOutput)
        : m_window(window), m_htmlHelpOutput(htmlHelpOutput), m_compiler(compiler), m_inputs(inputs),
          m_commandLine(commandLine), m_showOutput(std::move(showOutput))
    {
    }

    QWidget* owner() override { return m_window; }
    int chkHTMLHelpOutput() const override { return m_htmlHelpOutput->isChecked() ? 1 : 0; }
    QString txtHHCLocation() const override { return m_compiler->text(); }
    QString txtCommandLineOptions() const override { return m_commandLine->commandLine(); }
    // Through the box, whose Click handling recomposes the line and explains the option.
    void uncheckHTMLHelpOutput() override { m_htmlHelpOutput->setChecked(false); }
    void showEngineOutput(std::shared_ptr<ProgramRun> run, const QString& commandLine) override
    {
        m_showOutput(std::move(run), commandLine);
    }

    QStringList ListInputFolders() const override
    {
        QStringList rows;
        for (int row = 0; row < m_inputs->count(); ++row)
            rows.append(m_inputs->item(row)->text());
        return rows;
    }

private:
    QWidget* const m_window;
    QCheckBox* const m_htmlHelpOutput;
    const QLineEdit* const m_compiler;
    const QListWidget* const m_inputs;
    const CommandLineBox* const m_commandLine;
    const ShowOutput m_showOutput;
};

} // namespace

void Form1::NewClick()
{
    ResetSettings(m_settings, m_appFolder, m_platform.conventions());
    showSettings();
    refresh();
}

void Form1::btnRunTaskClick()
{
    RunnerControls controls(this, chkHTMLHelpOutput, txtHHCLocation, ListInputFolders, txtCommandLineOptions,
                            [this](std::shared_ptr<ProgramRun> run, const QString& commandLine) {
                                showEngineOutput(std::move(run), commandLine);
                            });
    RunTask(m_platform, controls);
}

// A window of its own for each run, beside the main window so that the buttons the user needs next
// stay in view, and moved down and right a step for each window of an earlier run still open.
void Form1::showEngineOutput(std::shared_ptr<ProgramRun> run, const QString& commandLine)
{
    const QList<frmEngineOutput*> windows = findChildren<frmEngineOutput*>(Qt::FindDirectChildrenOnly);
    const auto earlier =
        std::count_if(windows.cbegin(), windows.cend(), [](QWidget* open) { return open->isVisible(); });
    auto* window = new frmEngineOutput(m_platform, std::move(run), commandLine, this);
    const QRect buttons = btnRunTask->geometry().united(btnQuit->geometry());
    PlaceBesideOwner(*window, {QRect(centralWidget()->mapTo(this, buttons.topLeft()), buttons.size()), int(earlier)});
    window->show();
}

void Form1::btnViewOutputClick()
{
    ViewOutput(m_platform, this, txtOutputFolder->text());
}

void Form1::btnViewLogfileClick()
{
    const QString logPath = LogFilePath(txtOutputFolder->text(), txtProjectName->text());
    if (m_platform.fileExists(logPath))
        ShowSecondaryWindow(m_logViewer, [&] { return new frmViewLog(m_platform, logPath, this); });
    else
        m_platform.showMessage(this, {u"The Logfile could not be found"_s, u"Parchwise Configurator"_s});
}

void Form1::DocumentationClick()
{
    m_platform.showHelpFile(this, m_platform.conventions().join(m_appFolder, u"Parchwise.chm"_s));
}

void Form1::loadBatchFile(const QString& path)
{
    if (!LoadBatchFile(m_platform, this, m_settings, path, m_appFolder))
        return;
    if (m_databaseDialog)
        m_databaseDialog->entriesReplaced();
    showSettings();
    refresh();
    repaint();
}

void Form1::openBatchFile(const QString& path)
{
    loadBatchFile(path);
    refresh();
}

// An open chooser keeps its layout and folder; only its job changes.
void Form1::openChooser(const QString& ChooserMode)
{
    if (m_fileManager)
        m_fileManager->setChooserMode(ChooserMode);
    ShowSecondaryWindow(m_fileManager, [&] {
        auto* chooser = new frmFileManager(this, m_platform, ChooserMode, chooserStartPath(ChooserMode));
        connect(chooser, &frmFileManager::chosen, this, &Form1::actOnChoice);
        return chooser;
    });
}

QString Form1::chooserStartPath(const QString& ChooserMode) const
{
    if (ChooserMode == u"OutputFolder")
        return m_settings.txtOutputFolder;
    if (ChooserMode == u"HHCLocation")
        return LastCompilerPath;
    return m_appFolder;
}

// What was typed in the main window since the chooser opened is taken in first, so a save
// writes the line the window shows. The chooser's boxes stand over the chooser.
void Form1::actOnChoice(const ChooserResult& result)
{
    commitPendingEdit();
    const QString& mode = result.ChooserMode;
    if (mode == u"HHCLocation" && chooseCompiler(result)) {
        closeChooser();
    } else if (mode == u"LoadFile") {
        if (result.file.isEmpty())
            m_platform.showMessage(m_fileManager, {u"Please select a filename"_s, u"Parchwise"_s});
        else
            loadBatchFile(result.path);
        closeChooser();
    } else if (mode == u"SaveFile") {
        const SaveOutcome saved =
            SaveBatchFile(m_platform, m_fileManager, result.folder, result.fileName, commandLine(), composedTask());
        if (saved.closeChooser)
            closeChooser(saved.statusMessage);
    } else if (mode == u"InputFile" && chooseInputFile(result)) {
        closeChooser();
    } else if (mode == u"OutputFolder") {
        setOutputFolder(result.folder);
        closeChooser();
    }
}

// The compiler is remembered also when no file was picked: the next opening starts there.
bool Form1::chooseCompiler(const ChooserResult& result)
{
    LastCompilerPath = m_platform.shortPath(result.path).value_or(result.path);
    if (result.file.isEmpty()) {
        m_platform.showMessage(m_fileManager, {u"Please select a filename"_s, u"Parchwise"_s});
        return false;
    }
    m_settings.txtHHCLocation = LastCompilerPath;
    txtHHCLocation->setText(LastCompilerPath);
    return true;
}

bool Form1::chooseInputFile(const ChooserResult& result)
{
    if (result.file.isEmpty()) {
        m_platform.showMessage(m_fileManager, {u"Please select a file"_s, u"Parchwise"_s});
        return false;
    }
    addInputFile(result.path);
    return true;
}

// The line is recomposed before the saved-as message, which a refresh would clear.
void Form1::closeChooser(const std::optional<QString>& status)
{
    refresh();
    if (status)
        setStatus(*status);
    m_fileManager->close();
}
