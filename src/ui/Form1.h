#pragma once

#include "core/CommandLine.h"
#include "core/TaskSettings.h"
#include "store/BatchFileWriter.h"
#include "ui/Form1Controls.h"

#include <QMainWindow>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class Platform;
class ProgramRun;
class QCheckBox;
class frmAbout;
class frmFileManager;
class frmViewLog;
class FormAddDatabase;
struct ChooserResult;
struct DatabaseDialogResult;

// The main window. It shows and edits the one task of the process: every setting is a
// control named after its field, and the composed command line is always in view. Its
// controls are made from its table (Form1Table); this class holds what they do: the
// window's wiring in Form1.cpp, the editing of the task in Form1Editing.cpp, and the commands
// on files and the engine in Form1Commands.cpp.
class Form1 : public QMainWindow, private Form1Controls
{
    Q_OBJECT

public:
    Form1(Platform& platform, const QString& appFolder, QWidget* parent = nullptr);
    ~Form1() override;

    TaskSettings& settings() { return m_settings; }
    const QString& appFolder() const { return m_appFolder; }

    // Recomposes the command line from the settings and shows the result.
    void refresh();
    // Shows settings changed by the program; a changed switch or style sheet runs
    // its control's Click handling, as a user's click would.
    void showSettings();
    void setStatus(const QString& text);
    void setOutputFolder(const QString& folder);
    // Reads a batch file into the task; a file that cannot be loaded changes nothing.
    void loadBatchFile(const QString& path);
    // Loads a batch file as File Load does, recomposing the line afterwards in any case.
    void openBatchFile(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // A check box with the field it shows and the help text its click puts up.
    struct CheckBinding
    {
        QCheckBox* box;
        int TaskSettings::*field;
        std::function<QString()> help;
    };

    // Building the window and its wiring (Form1.cpp).
    void createCheckBindings();
    void connectMenus();
    void connectControls();
    void watchFocus();
    void watchDrops();
    void startUp();
    // What a menu item or a button does, once a pending edit has reached the line.
    std::function<void()> command(std::function<void()> act);
    void switchPage(int tabIndex);
    void selectPageFromMenu(int tabIndex);
    void closeSecondaryWindows();
    bool handleDrop(QObject* target, QEvent* event);

    // Editing the task and showing it (Form1Editing.cpp).
    // A value typed into a box that has kept the focus since (a menu, a shortcut or another
    // window took it only for a while) is taken into the line, as leaving the box takes it.
    void commitPendingEdit();
    // The text of the command-line box, as the user may have edited it.
    QString commandLine() const;
    // The task the command-line box says, while it holds the line last composed and no edit.
    std::optional<ComposedTask> composedTask() const;
    void apply(const CommandLineResult& result);
    void showInputFolders();
    void showStyleSheets();
    void showEntityOptions();
    void keepOneFocusStopOnEntityOptions();
    void checkBoxClick(const CheckBinding& binding);
    void entityOptionClick(bool checked, void (TaskSettings::*select)(bool), const QString& help);
    void ComboCSSClick(int row);
    void ListInputFoldersClick();
    void ListDatabasesClick();
    void CommandRemoveInputFolderClick();
    void CommandRemoveDatabaseClick();
    void addInputFile(const QString& path);
    void openDatabaseDialog(const QString& DatabaseDialogMode);
    void writeDatabaseEntry(const DatabaseDialogResult& result);
    std::optional<DatabaseTable::Key> selectedDatabaseKey() const;

    // The commands on files and the engine, and the chooser's answer (Form1Commands.cpp).
    void NewClick();
    void btnRunTaskClick();
    void showEngineOutput(std::shared_ptr<ProgramRun> run, const QString& commandLine);
    void btnViewOutputClick();
    void btnViewLogfileClick();
    void DocumentationClick();
    void openChooser(const QString& ChooserMode);
    QString chooserStartPath(const QString& ChooserMode) const;
    void actOnChoice(const ChooserResult& result);
    bool chooseCompiler(const ChooserResult& result);
    bool chooseInputFile(const ChooserResult& result);
    void closeChooser(const std::optional<QString>& status = std::nullopt);

    Platform& m_platform;
    const QString m_appFolder;
    TaskSettings m_settings;
    QList<DatabaseRow> m_databaseRows;
    ComposedTask m_composed; // the settings the line was last composed from
    QString m_composedLine;
    bool m_editPending = false; // a box holds text typed since the last recomposition
    QList<CheckBinding> m_checkBindings;
    QSet<QObject*> m_dropTargets;
    bool m_showingSettings = false; // the caller recomposes once all settings are shown
    QString LastCompilerPath;       // the compiler last chosen in the chooser, for the life of the program

    QPointer<frmFileManager> m_fileManager;
    QPointer<FormAddDatabase> m_databaseDialog;
    QPointer<frmViewLog> m_logViewer;
    QPointer<frmAbout> m_about;
};
