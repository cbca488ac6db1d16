/*
 * Builds the chooser's controls at fixed twip positions and sets them up for the job it was opened
 * for. A table turns each job name into a layout, a list of file patterns and whether executable
 * files are listed as well. Control runs from the drive box to the folder tree to the file list:
 * choosing a drive points the tree at that drive's root, and a folder change retitles the window
 * and lists the folder's matching files. In the save job, a click on a file copies its name into
 * the name box. OK follows drive readiness and, when saving, the name box's text; it emits the
 * choice and leaves closing to the owner.
 */
#include "ui/frmFileManager.h"

#include "platform/Platform.h"
#include "ui/FolderTree.h"
#include "ui/Placement.h"
#include "ui/SecondaryWindow.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QPushButton* placeButton(QWidget* container, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* button = placeCaptioned<QPushButton>(container, name, caption, geometry);
    button->setAutoDefault(false); // Enter presses neither button
    return button;
}

// Where a drive's folder list starts: its root.
QString rootOf(const QString& drive)
{
    // For example, "C:" becomes "C:/". A name without a trailing colon, such as "/", is taken as
    // its own root.
    return drive.endsWith(u':') ? drive + u'/' : drive;
}

// "*.*" lists every file, as on Windows, also one without a dot in its name.
QStringList namePatterns(QStringList patterns)
{
    // Only entries that are exactly "*.*" are replaced. For example, {"*.vbp", "*.*"} becomes
    // {"*.vbp", "*"}, while "*.txt" stays as it is.
    std::replace(patterns.begin(), patterns.end(), u"*.*"_s, u"*"_s);
    return patterns;
}

} // namespace

// What the set-up shows, and the file pattern, for each mode (heights in twips).
struct frmFileManager::ModeLayout
{
    // These defaults give a file list and no name box; each case in layoutOf sets every field
    // except programs, which only HHCLocation sets.
    bool nameBox = false;
    bool fileList = true;
    bool hideLabel = true;
    int fileListHeight = 1845;
    int folderListHeight = 1665;
    QStringList patterns;
    bool programs = false; // also the files the host may execute, where programs are marked so
};

// Job names must match exactly, letter case included. An unknown job gives no layout; setUp then
// stops at once, so no drive is selected, no folder is set and nothing is listed.
std::optional<frmFileManager::ModeLayout> frmFileManager::layoutOf(const QString& mode)
{
    if (mode == u"InputFile")
        return ModeLayout{true, true, true, 1845, 1665, {u"*.vbp"_s, u"*.vbg"_s}};
    // There is no file list here, and the folder list grows to 4065 twips to fill the room it
    // leaves.
    if (mode == u"OutputFolder")
        return ModeLayout{false, false, true, 1845, 4065, {}};
    // This is the only job that can also list executable files that match no pattern, and it does
    // so only where the host marks programs.
    if (mode == u"HHCLocation")
        return ModeLayout{false, true, true, 2235, 1665, {u"*.exe"_s}, true};
    if (mode == u"LoadFile")
        return ModeLayout{false, true, true, 2235, 1665, {u"*.bat"_s}};
    // This is the only layout that keeps Label1 visible; setUp turns its "*.*" into "*".
    if (mode == u"SaveFile")
        return ModeLayout{true, true, false, 1845, 1665, {u"*.*"_s}};
    return std::nullopt;
}

frmFileManager::frmFileManager(QWidget* owner, Platform& platform, const QString& mode, const QString& startPath)
    : QDialog(owner), m_platform(platform), ChooserMode(mode)
{
    SetUpSecondaryWindow(*this, u"frmFileManager"_s, u"Select File"_s, {5595, 4755});
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    createControls();
    setUp(startPath);
}

void frmFileManager::createControls()
{
    Dir1 = place<FolderTree>(this, u"Dir1"_s, TwipsRect(120, 120, 5415, 1665));
    Dir1->setAccessibleName(u"Folders"_s);
    File1 = place<QListWidget>(this, u"File1"_s, TwipsRect(120, 1920, 5415, 1845));
    File1->setAccessibleName(u"Files"_s);
    File1->setSortingEnabled(false);
    Label1 = placeCaptioned<QLabel>(this, u"Label1"_s, u"File Name"_s, TwipsRect(120, 3910, 735, 255));
    txtFileName = placeLabelled<QLineEdit>(this, u"txtFileName"_s, Label1, TwipsRect(960, 3850, 4575, 375));
    Drive1 = place<QComboBox>(this, u"Drive1"_s, TwipsRect(120, 4320, 2295, 315));
    Drive1->setAccessibleName(u"Drives"_s);
    cmdOK = placeButton(this, u"cmdOK"_s, u"OK"_s, TwipsRect(2520, 4320, 1455, 375));
    cmdCancel = placeButton(this, u"cmdCancel"_s, u"Cancel"_s, TwipsRect(4080, 4320, 1455, 375));

    SetFocusOrder({Dir1, Drive1, cmdOK, cmdCancel, File1, txtFileName});

    // The box is filled before currentIndexChanged is connected, so QComboBox's automatic
    // selection of the first added item never runs Drive1Change.
    fillDrives();
    connect(Drive1, &QComboBox::currentIndexChanged, this, &frmFileManager::Drive1Change);
    connect(Dir1, &FolderTree::pathChanged, this, &frmFileManager::Dir1Change);
    // A click on the row already selected changes no selection, but names the file all the same.
    connect(File1, &QListWidget::itemSelectionChanged, this, &frmFileManager::File1Click);
    connect(File1, &QListWidget::itemClicked, this, &frmFileManager::File1Click);
    connect(txtFileName, &QLineEdit::textChanged, this, &frmFileManager::txtFileNameChange);
    connect(cmdOK, &QPushButton::clicked, this, &frmFileManager::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

// No drive is selected at first, so the set-up's choice counts as a change.
void frmFileManager::fillDrives()
{
    for (const Platform::Drive& drive : m_platform.drives())
        Drive1->addItem(drive.listText(), drive.name);
    Drive1->setCurrentIndex(-1);
}

void frmFileManager::setUp(const QString& startPath)
{
    const std::optional<ModeLayout> layout = layoutOf(ChooserMode);
    if (!layout)
        return;
    // These are the drive names stored as item data by fillDrives, not the text the box shows.
    QStringList drives;
    for (int row = 0; row < Drive1->count(); ++row)
        drives.append(Drive1->itemData(row).toString());
    // The drive first: its change enables OK, which the save layout then disables.
    selectDrive(m_platform.conventions().driveHolding(startPath, drives));
    layOutFor(*layout);
    // Without a file list, m_patterns keeps its default "*" and m_programs stays false.
    if (layout->fileList) {
        m_patterns = namePatterns(layout->patterns);
        m_programs = layout->programs && m_platform.conventions().programsAreMarked;
    }
    // The start path replaces the drive root that the drive change opened. The files are then
    // listed with the patterns set above, whether or not setPath reports a change.
    Dir1->setPath(startPath);
    listFiles();
}

void frmFileManager::layOutFor(const ModeLayout& layout)
{
    txtFileName->setVisible(layout.nameBox);
    if (layout.hideLabel)
        Label1->hide();
    File1->setVisible(layout.fileList);
    // Only the heights change; the widths stay as createControls placed them.
    File1->resize(File1->width(), Twips(layout.fileListHeight));
    Dir1->resize(Dir1->width(), Twips(layout.folderListHeight));
    // Saving starts with OK off until a name is typed or a file is clicked, even when the drive
    // change just turned it on.
    if (ChooserMode == u"SaveFile")
        cmdOK->setEnabled(false);
}

void frmFileManager::selectDrive(const QString& name)
{
    const int row = Drive1->findData(name);
    // If the drive is not listed, the platform's fallback drive is chosen. If that is missing too,
    // findData gives -1, no drive is selected and Drive1Change does not run.
    Drive1->setCurrentIndex(row >= 0 ? row : Drive1->findData(m_platform.conventions().fallbackDrive));
}

QString frmFileManager::selectedDrive() const
{
    return Drive1->currentData().toString();
}

QString frmFileManager::selectedFile() const
{
    const QList<QListWidgetItem*> selected = File1->selectedItems();
    // This gives an empty name when nothing is selected, for example right after listFiles clears
    // the list.
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void frmFileManager::listFiles()
{
    // The list is cleared first, so a tree with no path, or a folder with no match, shows an empty
    // list.
    File1->clear();
    if (Dir1->path().isEmpty())
        return;
    // QDir::match takes the patterns in any letter case, as Windows does.
    const QFileInfoList files =
        QDir(Dir1->path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        // For example, with {"*.exe"} and m_programs set, "tool.exe" is listed by its pattern and
        // an executable "run.sh" by its mark.
        if (QDir::match(m_patterns, file.fileName()) || (m_programs && file.isExecutable()))
            File1->addItem(file.fileName());
    }
}

void frmFileManager::Drive1Change()
{
    const QString drive = selectedDrive();
    // A drive that is not ready leaves the folder tree where it was and keeps OK off until another
    // drive is chosen.
    if (!m_platform.driveReady(drive)) {
        setWindowTitle(u"Drive %1 is not ready"_s.arg(drive));
        cmdOK->setEnabled(false);
        return;
    }
    // For example, "D:" opens the folder tree at "D:/".
    Dir1->setPath(rootOf(drive));
    setWindowTitle(u"Select a folder on drive "_s + drive);
    cmdOK->setEnabled(true);
}

void frmFileManager::Dir1Change()
{
    setWindowTitle(Dir1->path());
    listFiles();
}

void frmFileManager::File1Click()
{
    // Other jobs ignore clicks here, and so does a selection change that leaves nothing selected.
    if (ChooserMode != u"SaveFile" || selectedFile().isEmpty())
        return;
    txtFileName->setText(selectedFile());
    cmdOK->setEnabled(!txtFileName->text().isEmpty());
}

void frmFileManager::txtFileNameChange()
{
    cmdOK->setEnabled(!txtFileName->text().isEmpty());
}

void frmFileManager::cmdOKClick()
{
    const QString folder = Dir1->path();
    const QString file = selectedFile();
    // The path is joined even when no file is selected. The chooser stays open after emitting.
    Q_EMIT chosen({ChooserMode, folder, file, m_platform.conventions().join(folder, file), txtFileName->text()});
}

// Neither Enter nor Escape presses a button here.
void frmFileManager::keyPressEvent(QKeyEvent* event)
{
    // Escape is swallowed so that QDialog does not reject and close. Enter goes on, but with no
    // default or auto-default button it presses nothing.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
