/*
 * Builds the main window's wiring. The constructor fixes the window's size, makes the controls
 * from the table, and binds each check box to its settings field and help text. It connects menu
 * items and buttons through command, so a pending typed edit reaches the line before any action
 * runs. It then installs event filters for focus and drops and shows the reset task. The filter
 * serves sets filled when the controls are made: drop targets, controls that recompose the line
 * when left, and controls whose help goes to the status box when entered. Pages are switched by
 * showing or hiding each page's controls, and closing the window first closes the secondary
 * windows it opened.
 */
#include "ui/Form1.h"

#include "platform/Platform.h"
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
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Window activation and menus (by mouse or by the Alt key) take the focus only for a
// while: that is no LostFocus or GotFocus of the control that had it.
bool isUserFocusChange(const QEvent* event)
{
    // The cast holds because eventFilter tests for FocusIn or FocusOut before calling this.
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
}

bool isInputFile(const QFileInfo& file)
{
    // Matches a regular file whose suffix, in any case, is vbp or vbg: "Demo.VBP" passes, but a
    // folder named "x.vbp" does not.
    const QString suffix = file.suffix().toLower();
    return file.isFile() && (suffix == u"vbp" || suffix == u"vbg");
}

QList<QFileInfo> droppedFiles(const QMimeData* data)
{
    // Only local-file URLs are kept, so a drop of web links gives an empty list.
    QList<QFileInfo> files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files.append(QFileInfo(url.toLocalFile()));
    }
    return files;
}

std::optional<QFileInfo> droppedBatchFile(const QMimeData* data)
{
    // Takes the first dropped file with a bat suffix in any case; any further batch files in the
    // same drop are passed over.
    for (const QFileInfo& file : droppedFiles(data)) {
        if (file.suffix().toLower() == u"bat")
            return file;
    }
    return std::nullopt;
}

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

    // The order matters: the controls must exist before the bindings, connections and filters
    // refer to them, and startUp runs last so the settings it shows reach connected handlers.
    auto* client = new QWidget(this);
    // The client area is 9240 by 7200 twips; with the layout held at its fixed size, the window
    // takes its size from this area and cannot be resized.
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
    // Every menu item goes through command, so text typed in a box that still has the focus is
    // committed before the item acts.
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
    onPick(About, [this] { ShowSecondaryWindow(m_about, [this] { return new frmAbout(this, m_platform); }); });
}

void Form1::createCheckBindings()
{
    // fixed gives help that never changes. withProject reads the project name box at click time,
    // so with project "Demo" the HTML Help text ends "(using the filename Demo.chm).".
    const auto fixed = [](const QString& text) { return [text] { return text; }; };
    const auto withProject = [this](const QString& before, const QString& after) {
        return [this, before, after] { return before + txtProjectName->text() + after; };
    };
    // connectControls looks each binding up by its position in this list, so the list must be
    // complete before that and must not change afterwards.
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
    // A switch between the two options sends toggled to both buttons: false for the one left and
    // true for the one chosen. entityOptionClick receives that flag.
    connect(optColorCodeEntities, &QRadioButton::toggled, this, [this](bool checked) {
        entityOptionClick(checked, &TaskSettings::setOptColorCodeEntities,
                          u"Whether entities in the source code should be color coded."_s);
    });
    connect(optHyperlinkEntities, &QRadioButton::toggled, this, [this](bool checked) {
        entityOptionClick(checked, &TaskSettings::setOptHyperlinkEntities,
                          u"Whether entities in the source code should be hyperlinked."_s);
    });
    connect(ComboCSS, &QComboBox::currentIndexChanged, this, &Form1::ComboCSSClick);

    // textEdited fires only for typing, not for setText, so values the program shows set no
    // pending edit. The field updates at once, but the line waits for commitPendingEdit.
    const auto onEdit = [this](QLineEdit* box, QString TaskSettings::*field) {
        connect(box, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            m_settings.*field = text;
            m_editPending = true;
        });
    };
    onEdit(txtProjectName, &TaskSettings::txtProjectName);
    onEdit(txtOutputFolder, &TaskSettings::txtOutputFolder);
    onEdit(txtHHCLocation, &TaskSettings::txtHHCLocation);

    // A click on the row already selected changes no selection, so clicked is connected as well to
    // run the same handling.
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
    // Both sets are filled by createControls from the table, so this has to run after it.
    for (QObject* control : std::as_const(refreshOnFocusLoss))
        control->installEventFilter(this);
    for (auto it = helpOnFocus.cbegin(); it != helpOnFocus.cend(); ++it)
        it.key()->installEventFilter(this);
}

// Controls that take drops of their own; the window sees files dropped anywhere else.
void Form1::watchDrops()
{
    // Drag events for a list arrive at its viewport, so the viewport must accept drops and is the
    // object filtered.
    ListInputFolders->viewport()->setAcceptDrops(true);
    m_dropTargets = {txtProjectName,
                     txtOutputFolder,
                     txtHHCLocation,
                     ListInputFolders->viewport(),
                     txtCommandLineOptions->viewport(),
                     txtStatus->viewport()};
    // The boxes take text drops themselves; the filter sees file drops first, and whatever
    // handleDrop declines goes on to the control.
    for (QObject* target : std::as_const(m_dropTargets))
        target->installEventFilter(this);
}

void Form1::startUp()
{
    setWindowTitle(u"Parchwise"_s);
    // showSettings leaves recomposition to its caller, so the line is composed once, after all
    // settings are shown.
    ResetSettings(m_settings, m_appFolder, m_platform.conventions());
    showSettings();
    refresh();
    // On a fresh tab strip the current index is already 0, so this shows page 0 through a direct
    // switchPage call and checks its View item.
    selectPageFromMenu(0);
    txtProjectName->setFocus();
    FillStyleSheetList(m_settings.ComboCSS, m_appFolder);
    showStyleSheets();
    // The window is not shown yet, so its size comes from sizeHint: a 640 by 520 window on an area
    // centred at (960, 520) moves to (640, 260).
    if (const QScreen* screen = this->screen()) {
        const QSize size = sizeHint();
        move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    }
    // The focus goes to the project name as the window opens.
    setStatus(helpOnFocus.value(txtProjectName));
}

std::function<void()> Form1::command(std::function<void()> act)
{
    // The pending edit is committed before act runs, so the act sees the line as the window shows
    // it.
    return [this, act = std::move(act)] {
        commitPendingEdit();
        act();
    };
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
    // Only controls placed straight on the client are listed per page; controls inside a frame
    // follow their frame's visibility.
    for (int page = 0; page < int(pages.size()); ++page) {
        for (QWidget* widget : std::as_const(pages[page]))
            widget->setVisible(page == tabIndex);
    }
    // After every switch the Extras frame stays hidden and disabled, so its check box takes
    // neither the focus nor a click.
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

void Form1::closeEvent(QCloseEvent* event)
{
    // Secondary windows are closed before the close is accepted, so none stays open once the main
    // window goes.
    closeSecondaryWindows();
    event->accept();
}

void Form1::closeSecondaryWindows()
{
    if (m_about)
        m_about->hide();
    if (m_fileManager)
        m_fileManager->hide();
    // Each QPointer is null once its window is deleted, so only windows that still exist are
    // closed.
    for (QWidget* window : std::initializer_list<QWidget*>{m_about, m_fileManager, m_logViewer, m_databaseDialog}) {
        if (window)
            window->close();
    }
    // Engine output windows are not held in members; they are found as direct children of this
    // window.
    for (frmEngineOutput* window : findChildren<frmEngineOutput*>(Qt::FindDirectChildrenOnly))
        window->close();
}

// Project files dropped from the desktop's file manager on the input list are added as
// the chooser adds them, and a batch file dropped anywhere on the window loads as File
// Load loads it. Other files are passed over without a word; text drops go on as usual.
bool Form1::handleDrop(QObject* target, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Drag enter, drag move and drop all pass the same test, so a drop arrives only where the
    // enter was accepted.
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    QList<QFileInfo> inputs = droppedFiles(drop->mimeData());
    // Project files count only when dropped on the input list's viewport. On any other target the
    // list empties, so a lone .vbp dropped on a text box returns false and the box handles it.
    inputs.removeIf(
        [&](const QFileInfo& file) { return target != ListInputFolders->viewport() || !isInputFile(file); });
    // A batch file counts on every target, the window included.
    const std::optional<QFileInfo> batchFile = droppedBatchFile(drop->mimeData());
    if (inputs.isEmpty() && !batchFile)
        return false;
    drop->acceptProposedAction();
    // On enter and move, returning true keeps the control from treating the files as a text drop.
    if (type != QEvent::Drop)
        return true;
    const auto pathOf = [this](const QFileInfo& file) {
        // The path is rebuilt in host notation from the folder, with native separators, and the
        // file name.
        return m_platform.conventions().join(QDir::toNativeSeparators(file.absolutePath()), file.fileName());
    };
    // When project files and a batch file land together on the list, only the project files are
    // taken.
    if (inputs.isEmpty()) {
        openBatchFile(pathOf(*batchFile));
        return true;
    }
    for (const QFileInfo& file : std::as_const(inputs))
        addInputFile(pathOf(file));
    // The line is recomposed once, after all dropped files are added.
    refresh();
    return true;
}

void Form1::dragEnterEvent(QDragEnterEvent* event)
{
    // With the window as target only batch files count; an enter left unaccepted means no drop
    // follows.
    handleDrop(this, event);
}

void Form1::dropEvent(QDropEvent* event)
{
    handleDrop(this, event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    // A declined drop, and every focus event, still passes to the base filter and then to the
    // control.
    if (m_dropTargets.contains(watched) && handleDrop(watched, event))
        return true;
    if (event->type() == QEvent::FocusOut && isUserFocusChange(event) && refreshOnFocusLoss.contains(watched))
        refresh();
    if (event->type() == QEvent::FocusIn && isUserFocusChange(event) && helpOnFocus.contains(watched))
        setStatus(helpOnFocus.value(watched));
    return QMainWindow::eventFilter(watched, event);
}
