#include "ui/Form1.h"

#include "engine/EngineRunner.h"
#include "engine/LogFile.h"
#include "platform/Platform.h"
#include "store/BatchFileReader.h"
#include "store/BatchFileWriter.h"
#include "ui/CommandLineBox.h"
#include "ui/FormAddDatabase.h"
#include "ui/ProgramLook.h"
#include "ui/SecondaryWindow.h"
#include "ui/Twips.h"
#include "ui/frmAbout.h"
#include "ui/frmEngineOutput.h"
#include "ui/frmFileManager.h"
#include "ui/frmViewLog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

int selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// Creates the window when it is not open (its set-up runs then), and shows it.
template <typename Window, typename Create> void showWindow(QPointer<Window>& window, Create create)
{
    if (!window)
        window = create();
    window->show();
    window->raise();
    window->activateWindow();
}

// Window activation and menus (by mouse or by the Alt key) take the focus only for a
// while: that is no LostFocus or GotFocus of the control that had it.
bool isUserFocusChange(const QEvent* event)
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
}

void clearSelection(QListWidget* list)
{
    list->clearSelection();
    list->setCurrentItem(nullptr);
}

bool isInputFile(const QFileInfo& file)
{
    const QString suffix = file.suffix().toLower();
    return file.isFile() && (suffix == u"vbp" || suffix == u"vbg");
}

QList<QFileInfo> droppedFiles(const QMimeData* data)
{
    QList<QFileInfo> files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files.append(QFileInfo(url.toLocalFile()));
    }
    return files;
}

std::optional<QFileInfo> droppedBatchFile(const QMimeData* data)
{
    for (const QFileInfo& file : droppedFiles(data)) {
        if (file.suffix().toLower() == u"bat")
            return file;
    }
    return std::nullopt;
}

// The texts of the entry under key; none without a key.
DatabaseEntry entryOf(const DatabaseTable& table, std::optional<DatabaseTable::Key> key)
{
    if (!key)
        return {};
    return {table.name(*key), table.typeText(*key), table.connection(*key)};
}

void setOptionButton(QRadioButton* button, bool on)
{
    if (button->isChecked() == on)
        return;
    // Both buttons may be off, which auto-exclusive buttons would not allow; the caller
    // sets the other button itself.
    button->setAutoExclusive(false);
    button->setChecked(on);
    button->setAutoExclusive(true);
}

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

Form1::Form1(Platform& platform, const QString& appFolder, QWidget* parent)
    : QMainWindow(parent), m_platform(platform), m_appFolder(appFolder)
{
    ApplyProgramLook();
    setObjectName(u"Form1"_s);
    setAcceptDrops(true);
    setWindowIcon(ProgramIcon());
    // A fixed single border: Windows gives a window a sizing frame unless told it has a fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* client = new QWidget(this);
    client->setFixedSize(Twips(9240), Twips(7200));
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    createControls(*this, *client, m_platform.conventions());
    createCheckBindings();
    connectMenus();
    connectControls();
    watchFocus();
    watchDrops();
    startUp();
}

Form1::~Form1() = default;

void Form1::connectMenus()
{
    const auto onPick = [this](QAction* item, std::function<void()> act) {
        connect(item, &QAction::triggered, this, command(std::move(act)));
    };
    onPick(New, [this] { NewClick(); });
    onPick(Load, [this] { openChooser(u"LoadFile"_s); });
    onPick(Save, [this] { openChooser(u"SaveFile"_s); });
    onPick(Quit, [this] { close(); });
    // The View items are check marks, not a radio group: selectPageFromMenu moves the mark.
    for (int page = 0; page < int(viewItems.size()); ++page)
        onPick(viewItems.at(page), [this, page] { selectPageFromMenu(page); });
    onPick(Documentation, [this] { DocumentationClick(); });
    onPick(About, [this] { showWindow(m_about, [this] { return new frmAbout(this, m_platform); }); });
}

void Form1::createCheckBindings()
{
    const auto fixed = [](const QString& text) { return [text] { return text; }; };
    const auto withProject = [this](const QString& before, const QString& after) {
        return [this, before, after] { return before + txtProjectName->text() + after; };
    };
    m_checkBindings = {
        {chkVerboseMode, &TaskSettings::chkVerboseMode, fixed(u"Verbose mode outputs script status to console."_s)},
        {chkColorCoding, &TaskSettings::chkColorCoding,
         fixed(u"Specifies whether the source code of Visual Basic files and SQL stored procedures should by color "
               u"coded and syntax highlighted."_s)},
        {chkLineNumbering, &TaskSettings::chkLineNumbering,
         fixed(u"Whether the source code pages should display line numbers."_s)},
        {chkDisplayDescriptions, &TaskSettings::chkDisplayDescriptions,
         fixed(u"If checked this option allows comments associated with Visual Basic Function and Subroutines to "
               u"appear in the documentation."_s)},
        {chkHTMLHelpOutput, &TaskSettings::chkHTMLHelpOutput,
         withProject(u"Whether the output should be compiled in HTML Help format (using the filename "_s, u".chm)."_s)},
        {chkTextOutput, &TaskSettings::chkTextOutput,
         withProject(u"Whether the report should be exported as plain text format (using the filename "_s,
                     u".txt)."_s)},
        {CheckGuessStoredProcedureCalls, &TaskSettings::CheckGuessStoredProcedureCalls,
         fixed(u"If checked the Parchwise will attempt to guess where stored procedures are called from in code"_s)},
        {CheckExtras, &TaskSettings::CheckExtras,
         fixed(u"If checked the Parchwise will create the optional Extras report"_s)},
    };
}

void Form1::connectControls()
{
    // Toggled also fires when the program changes a value, which runs the same Click
    // handling as a user's click.
    for (qsizetype i = 0; i < m_checkBindings.size(); ++i)
        connect(m_checkBindings.at(i).box, &QCheckBox::toggled, this,
                [this, i] { checkBoxClick(m_checkBindings.at(i)); });
    connect(optColorCodeEntities, &QRadioButton::toggled, this, [this](bool checked) {
        entityOptionClick(checked, &TaskSettings::setOptColorCodeEntities,
                          u"Whether entities in the source code should be color coded."_s);
    });
    connect(optHyperlinkEntities, &QRadioButton::toggled, this, [this](bool checked) {
        entityOptionClick(checked, &TaskSettings::setOptHyperlinkEntities,
                          u"Whether entities in the source code should be hyperlinked."_s);
    });
    connect(ComboCSS, &QComboBox::currentIndexChanged, this, &Form1::ComboCSSClick);

    const auto onEdit = [this](QLineEdit* box, QString TaskSettings::*field) {
        connect(box, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            m_settings.*field = text;
            m_editPending = true;
        });
    };
    onEdit(txtProjectName, &TaskSettings::txtProjectName);
    onEdit(txtOutputFolder, &TaskSettings::txtOutputFolder);
    onEdit(txtHHCLocation, &TaskSettings::txtHHCLocation);

    connect(ListInputFolders, &QListWidget::itemSelectionChanged, this, &Form1::ListInputFoldersClick);
    connect(ListInputFolders, &QListWidget::clicked, this, &Form1::ListInputFoldersClick);
    connect(ListDatabases, &QListWidget::itemSelectionChanged, this, &Form1::ListDatabasesClick);
    connect(ListDatabases, &QListWidget::clicked, this, &Form1::ListDatabasesClick);
    connect(TabStrip1, &QTabWidget::currentChanged, this, &Form1::switchPage);

    const auto onClick = [this](QPushButton* button, std::function<void()> act) {
        connect(button, &QPushButton::clicked, this, command(std::move(act)));
    };
    onClick(btnInputFolder, [this] { openChooser(u"InputFile"_s); });
    onClick(btnOutputFolder, [this] { openChooser(u"OutputFolder"_s); });
    onClick(btnHHCLocation, [this] { openChooser(u"HHCLocation"_s); });
    onClick(CommandRemoveInputFolder, [this] { CommandRemoveInputFolderClick(); });
    onClick(CommandAddDatabase, [this] { openDatabaseDialog(u"Add"_s); });
    onClick(CommandEditDatabase, [this] { openDatabaseDialog(u"Edit"_s); });
    onClick(CommandRemoveDatabase, [this] { CommandRemoveDatabaseClick(); });
    onClick(btnRunTask, [this] { btnRunTaskClick(); });
    onClick(btnViewOutput, [this] { btnViewOutputClick(); });
    onClick(btnViewLogfile, [this] { btnViewLogfileClick(); });
    onClick(btnQuit, [this] { close(); });
}

void Form1::watchFocus()
{
    for (QObject* control : std::as_const(refreshOnFocusLoss))
        control->installEventFilter(this);
    for (auto it = helpOnFocus.cbegin(); it != helpOnFocus.cend(); ++it)
        it.key()->installEventFilter(this);
}

// Controls that take drops of their own; the window sees files dropped anywhere else.
void Form1::watchDrops()
{
    ListInputFolders->viewport()->setAcceptDrops(true);
    m_dropTargets = {txtProjectName,
                     txtOutputFolder,
                     txtHHCLocation,
                     ListInputFolders->viewport(),
                     txtCommandLineOptions->viewport(),
                     txtStatus->viewport()};
    for (QObject* target : std::as_const(m_dropTargets))
        target->installEventFilter(this);
}

void Form1::startUp()
{
    setWindowTitle(u"Parchwise"_s);
    ResetSettings(m_settings, m_appFolder, m_platform.conventions());
    showSettings();
    refresh();
    selectPageFromMenu(0);
    txtProjectName->setFocus();
    FillStyleSheetList(m_settings.ComboCSS, m_appFolder);
    showStyleSheets();
    if (const QScreen* screen = this->screen()) {
        const QSize size = sizeHint();
        move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    }
    // The focus goes to the project name as the window opens.
    setStatus(helpOnFocus.value(txtProjectName));
}

void Form1::refresh()
{
    const CommandLineResult result = RefreshCommandLine(m_settings, m_appFolder, m_platform.conventions());
    m_composed = {m_settings, m_appFolder};
    m_composedLine = result.line;
    m_editPending = false;
    apply(result);
}

// The settings already hold what was typed; only the line and the Help box lag behind.
void Form1::commitPendingEdit()
{
    if (m_editPending)
        refresh();
}

std::function<void()> Form1::command(std::function<void()> act)
{
    return [this, act = std::move(act)] {
        commitPendingEdit();
        act();
    };
}

void Form1::apply(const CommandLineResult& result)
{
    txtCommandLineOptions->setCommandLine(result.line);
    m_databaseRows = result.rows;
    {
        const QSignalBlocker quiet(ListDatabases);
        ListDatabases->clear();
        for (const DatabaseRow& row : result.rows)
            ListDatabases->addItem(row.text);
    }
    CommandRemoveInputFolder->setEnabled(result.removeInputFolderEnabled);
    CommandEditDatabase->setEnabled(result.editDatabaseEnabled);
    CommandRemoveDatabase->setEnabled(result.removeDatabaseEnabled);
    btnViewOutput->setEnabled(result.viewOutputEnabled);
    txtStatus->clear();
}

// The switches' Click handling runs as for a user's click, but the one recomposition
// that follows stands for all of theirs.
void Form1::showSettings()
{
    const QScopedValueRollback quiet(m_showingSettings, true);
    txtProjectName->setText(m_settings.txtProjectName);
    txtOutputFolder->setText(m_settings.txtOutputFolder);
    txtHHCLocation->setText(m_settings.txtHHCLocation);
    showInputFolders();
    for (const CheckBinding& binding : std::as_const(m_checkBindings))
        binding.box->setChecked(m_settings.*binding.field == 1);
    showEntityOptions();
    showStyleSheets();
}

void Form1::showInputFolders()
{
    ListInputFolders->clear();
    ListInputFolders->addItems(m_settings.ListInputFolders);
}

void Form1::showEntityOptions()
{
    setOptionButton(optColorCodeEntities, m_settings.optColorCodeEntities);
    setOptionButton(optHyperlinkEntities, m_settings.optHyperlinkEntities);
    keepOneFocusStopOnEntityOptions();
}

// The two option buttons are one stop in the focus order, on the selected one (on the
// first when neither is).
void Form1::keepOneFocusStopOnEntityOptions()
{
    const bool onHyperlink = optHyperlinkEntities->isChecked();
    optColorCodeEntities->setFocusPolicy(onHyperlink ? Qt::ClickFocus : Qt::StrongFocus);
    optHyperlinkEntities->setFocusPolicy(onHyperlink ? Qt::StrongFocus : Qt::ClickFocus);
}

void Form1::showStyleSheets()
{
    const StyleSheetList list = m_settings.ComboCSS;
    QStringList shown;
    for (int row = 0; row < ComboCSS->count(); ++row)
        shown.append(ComboCSS->itemText(row));
    if (shown != list.rows) {
        const QSignalBlocker quiet(ComboCSS);
        ComboCSS->clear();
        ComboCSS->addItems(list.rows);
        ComboCSS->setCurrentIndex(-1);
    }
    ComboCSS->setCurrentIndex(list.selected);
}

void Form1::setStatus(const QString& text)
{
    txtStatus->setPlainText(text);
}

QString Form1::commandLine() const
{
    return txtCommandLineOptions->commandLine();
}

std::optional<ComposedTask> Form1::composedTask() const
{
    return commandLine() == m_composedLine ? std::optional(m_composed) : std::nullopt;
}

void Form1::switchPage(int tabIndex)
{
    // A control that is about to be hidden gives the focus to the tab strip, not to
    // whatever control of the new page Qt would pick.
    const QWidget* focused = QApplication::focusWidget();
    for (int page = 0; page < int(pages.size()); ++page) {
        for (const QWidget* frame : std::as_const(pages[page])) {
            if (page != tabIndex && focused && (focused == frame || frame->isAncestorOf(focused)))
                TabStrip1->tabBar()->setFocus(Qt::OtherFocusReason);
        }
    }
    for (int page = 0; page < int(pages.size()); ++page) {
        for (QWidget* widget : std::as_const(pages[page]))
            widget->setVisible(page == tabIndex);
    }
    FrameExtras->hide();
    FrameExtras->setEnabled(false);
}

void Form1::selectPageFromMenu(int tabIndex)
{
    for (int page = 0; page < int(viewItems.size()); ++page)
        viewItems[page]->setChecked(page == tabIndex);
    if (TabStrip1->currentIndex() == tabIndex)
        switchPage(tabIndex); // the tab already shown sends no change of its own
    else
        TabStrip1->setCurrentIndex(tabIndex);
}

void Form1::checkBoxClick(const CheckBinding& binding)
{
    m_settings.*binding.field = binding.box->isChecked() ? 1 : 0;
    if (m_showingSettings)
        return;
    refresh();
    setStatus(binding.help());
}

// An option button's Click: only turning one on counts, as the group turns the other off.
void Form1::entityOptionClick(bool checked, void (TaskSettings::*select)(bool), const QString& help)
{
    keepOneFocusStopOnEntityOptions();
    if (!checked)
        return;
    (m_settings.*select)(true);
    if (m_showingSettings)
        return;
    refresh();
    setStatus(help);
}

void Form1::ComboCSSClick(int row)
{
    if (row < 0)
        return;
    m_settings.ComboCSS.selected = row;
    if (!m_showingSettings)
        refresh();
}

void Form1::ListInputFoldersClick()
{
    setStatus(u"Specifies the input Visual Basic files (either .vbp or .vbg)"_s);
}

void Form1::ListDatabasesClick()
{
    CommandRemoveDatabase->setEnabled(selectedRow(ListDatabases) >= 0);
}

void Form1::NewClick()
{
    ResetSettings(m_settings, m_appFolder, m_platform.conventions());
    showSettings();
    refresh();
}

void Form1::CommandRemoveInputFolderClick()
{
    if (const int row = selectedRow(ListInputFolders); row >= 0) {
        m_settings.ListInputFolders.removeAt(row);
        delete ListInputFolders->takeItem(row);
        // Qt would select the next row; a second click must not remove a file nobody picked.
        clearSelection(ListInputFolders);
    }
    if (ListInputFolders->count() == 0)
        CommandRemoveInputFolder->setEnabled(false);
    refresh();
}

void Form1::CommandRemoveDatabaseClick()
{
    const std::optional<DatabaseTable::Key> selected = selectedDatabaseKey();
    const int rows = ListDatabases->count();
    RemoveDatabaseEntry(m_settings.databases, selected, rows);
    if (m_databaseDialog)
        m_databaseDialog->entryRemoved(selected, rows);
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
        showWindow(m_logViewer, [&] { return new frmViewLog(m_platform, logPath, this); });
    else
        m_platform.showMessage(this, {u"The Logfile could not be found"_s, u"Parchwise Configurator"_s});
}

void Form1::DocumentationClick()
{
    m_platform.showHelpFile(this, m_platform.conventions().join(m_appFolder, u"Parchwise.chm"_s));
}

void Form1::setOutputFolder(const QString& folder)
{
    m_settings.txtOutputFolder = folder;
    txtOutputFolder->setText(folder);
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
    showWindow(m_fileManager, [&] {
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

void Form1::addInputFile(const QString& path)
{
    m_settings.ListInputFolders.append(path);
    ListInputFolders->addItem(path);
}

// The line is recomposed before the saved-as message, which a refresh would clear.
void Form1::closeChooser(const std::optional<QString>& status)
{
    refresh();
    if (status)
        setStatus(*status);
    m_fileManager->close();
}

// An open dialog keeps the entry and the mode it was set up for; its button says which.
void Form1::openDatabaseDialog(const QString& DatabaseDialogMode)
{
    const bool editing = DatabaseDialogMode == u"Edit"_s;
    const std::optional<DatabaseTable::Key> entry = editing ? selectedDatabaseKey() : std::nullopt;
    if (editing && !entry && !m_databaseDialog) {
        m_platform.showMessage(this, {u"Select the database to edit in the list."_s, u"Parchwise Configurator"_s});
        return;
    }
    showWindow(m_databaseDialog, [&] {
        auto* dialog = new FormAddDatabase(this, m_platform, entry, entryOf(m_settings.databases, entry));
        connect(dialog, &FormAddDatabase::confirmed, this, &Form1::writeDatabaseEntry);
        return dialog;
    });
}

// A full table takes no new entry; the dialog stays open with what was typed.
void Form1::writeDatabaseEntry(const DatabaseDialogResult& result)
{
    const auto& [key, entry] = result;
    if (key) {
        UpdateDatabaseEntry(m_settings.databases, *key, entry.name, entry.typeText, entry.connection);
    } else if (!AddDatabaseEntry(m_settings.databases, entry.name, entry.typeText, entry.connection)) {
        m_platform.showMessage(m_databaseDialog, {u"No more databases can be added: the task holds %1 already."_s.arg(
                                                      DatabaseTable::MaxEntries),
                                                  u"Parchwise Configurator"_s});
        return;
    }
    refresh();
    m_databaseDialog->close();
}

// The entry shown by the selected database row; rows skip unnamed entries, so the
// row's index is not always the key.
std::optional<DatabaseTable::Key> Form1::selectedDatabaseKey() const
{
    const int row = selectedRow(ListDatabases);
    return row >= 0 ? std::optional(m_databaseRows.at(row).key) : std::nullopt;
}

void Form1::closeEvent(QCloseEvent* event)
{
    closeSecondaryWindows();
    event->accept();
}

void Form1::closeSecondaryWindows()
{
    if (m_about)
        m_about->hide();
    if (m_fileManager)
        m_fileManager->hide();
    for (QWidget* window : std::initializer_list<QWidget*>{m_about, m_fileManager, m_logViewer, m_databaseDialog}) {
        if (window)
            window->close();
    }
    for (frmEngineOutput* window : findChildren<frmEngineOutput*>(Qt::FindDirectChildrenOnly))
        window->close();
}

// Project files dropped from the desktop's file manager on the input list are added as
// the chooser adds them, and a batch file dropped anywhere on the window loads as File
// Load loads it. Other files are passed over without a word; text drops go on as usual.
bool Form1::handleDrop(QObject* target, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    QList<QFileInfo> inputs = droppedFiles(drop->mimeData());
    inputs.removeIf(
        [&](const QFileInfo& file) { return target != ListInputFolders->viewport() || !isInputFile(file); });
    const std::optional<QFileInfo> batchFile = droppedBatchFile(drop->mimeData());
    if (inputs.isEmpty() && !batchFile)
        return false;
    drop->acceptProposedAction();
    if (type != QEvent::Drop)
        return true;
    const auto pathOf = [this](const QFileInfo& file) {
        return m_platform.conventions().join(QDir::toNativeSeparators(file.absolutePath()), file.fileName());
    };
    if (inputs.isEmpty()) {
        openBatchFile(pathOf(*batchFile));
        return true;
    }
    for (const QFileInfo& file : std::as_const(inputs))
        addInputFile(pathOf(file));
    refresh();
    return true;
}

void Form1::dragEnterEvent(QDragEnterEvent* event)
{
    handleDrop(this, event);
}

void Form1::dropEvent(QDropEvent* event)
{
    handleDrop(this, event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (m_dropTargets.contains(watched) && handleDrop(watched, event))
        return true;
    if (event->type() == QEvent::FocusOut && isUserFocusChange(event) && refreshOnFocusLoss.contains(watched))
        refresh();
    if (event->type() == QEvent::FocusIn && isUserFocusChange(event) && helpOnFocus.contains(watched))
        setStatus(helpOnFocus.value(watched));
    return QMainWindow::eventFilter(watched, event);
}
