/*
 * Tests the file and folder chooser on its own, against a fake platform whose drives come from the
 * shared chooser files. Each test opens a chooser for one mode and start path and drives it with
 * simulated clicks and keys. Every result sent through its chosen signal is appended to a list,
 * which the test then inspects. initTestCase applies the program look and creates the files once
 * for the whole run. init gives each test a fresh fake platform, which a test may change before
 * opening the chooser, and cleanup deletes the chooser and clears the results.
 */
#include "ChooserFiles.h"
#include "WindowChecks.h"
#include "platform/FakePlatform.h"
#include "platform/HostConventions.h"
#include "ui/FolderTree.h"
#include "ui/ProgramLook.h"
#include "ui/frmFileManager.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The chooser on its own: opened for a job at a start path, it lays itself out and gives back
// what was chosen.
class FileManagerTest : public QObject
{
    Q_OBJECT

    ChooserFiles m_files;
    // Rebuilt in init for every test. Tests set host, driveList and readyDrives before open,
    // because open hands this object to the chooser's constructor.
    FakePlatform m_platform;
    // Null before any open and after the chooser is destroyed, so the delete in cleanup does
    // nothing in those cases.
    QPointer<frmFileManager> m_chooser;
    // Every result the chooser sends, in order. okGivesBackWhatWasChosen expects exactly one after
    // a single OK press.
    QList<ChooserResult> m_results;

    // Looks up a named child of the open chooser. A missing name ends the whole run with qFatal
    // rather than letting the test dereference null.
    template <typename Widget = QWidget> Widget* control(const QString& name) const;
    void open(const QString& mode, const QString& startPath);
    void pressOk() { QTest::mouseClick(control<QPushButton>(u"cmdOK"_s), Qt::LeftButton); }
    QString inAppFolder(const QString& name) const { return m_files.inAppFolder(name); }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void eachModeLaysOutTheChooser_data();
    void eachModeLaysOutTheChooser();
    void everyControlIsNamedAndFits();
    void okGivesBackWhatWasChosen_data();
    void okGivesBackWhatWasChosen();
    void theNameBoxFollowsTheFileClicked();
    void savingListsEveryFileAlsoWithoutADot();
    void aClickOnTheSelectedFileNamesItAgain();
    void theCompilerListShowsTheHostsPrograms_data();
    void theCompilerListShowsTheHostsPrograms();
    void drivesThatAreNotReadyDisableOk();
    void startPathsSelectTheirDrive_data();
    void startPathsSelectTheirDrive();
};

template <typename Widget> Widget* FileManagerTest::control(const QString& name) const
{
    auto* widget = m_chooser->findChild<Widget*>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

void FileManagerTest::open(const QString& mode, const QString& startPath)
{
    // Created with no parent, so the test owns it and cleanup deletes it.
    m_chooser = new frmFileManager(nullptr, m_platform, mode, startPath);
    // Collects each result as it is sent, so a test can check both how many OK produced and what
    // they held.
    connect(m_chooser, &frmFileManager::chosen, this,
            [this](const ChooserResult& result) { m_results.append(result); });
    m_chooser->show();
    m_chooser->activateWindow();
    // Waits until the chooser is the active window, so that later key clicks reach it.
    QVERIFY(QTest::qWaitForWindowActive(m_chooser));
}

// The look the main window gives every window of the program.
void FileManagerTest::initTestCase()
{
    ApplyProgramLook();
    // Created once for all tests. Tests that add a file of their own remove it before they
    // compare, so the listings seen by later tests stay the same.
    m_files.create();
}

void FileManagerTest::init()
{
    // A fresh fake, so that one test's host, drives or readiness never carries into the next.
    m_platform = FakePlatform();
    m_files.giveDrives(m_platform);
}

void FileManagerTest::cleanup()
{
    delete m_chooser;
    m_results.clear();
}

void FileManagerTest::eachModeLaysOutTheChooser_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("nameBox");
    QTest::addColumn<bool>("label");
    QTest::addColumn<int>("fileListHeight"); // 0: no file list
    QTest::addColumn<int>("folderListHeight");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<QStringList>("files");
    // In InputFile mode the listing holds the project files, the hidden one included. Without the
    // name box the file list grows from 123 to 149 pixels (LoadFile), and without a file list the
    // folder list grows from 111 to 271 (OutputFolder). SaveFile starts with OK disabled and lists
    // every file.
    QTest::addRow("InputFile") << u"InputFile"_s << true << false << 123 << 111 << true
                               << QStringList{u".hidden.vbp"_s, u"Admin.VBG"_s, u"Project.vbp"_s};
    QTest::addRow("LoadFile") << u"LoadFile"_s << false << false << 149 << 111 << true << QStringList{u"task.bat"_s};
    QTest::addRow("SaveFile") << u"SaveFile"_s << true << true << 123 << 111 << false
                              << QStringList{u".hidden.vbp"_s, u"Admin.VBG"_s,   u"hhc.exe"_s,
                                             u"notes.txt"_s,   u"Project.vbp"_s, u"task.bat"_s};
    QTest::addRow("OutputFolder") << u"OutputFolder"_s << false << false << 0 << 271 << true << QStringList();
}

void FileManagerTest::eachModeLaysOutTheChooser()
{
    QFETCH(QString, mode);
    QFETCH(bool, nameBox);
    QFETCH(bool, label);
    QFETCH(int, fileListHeight);
    QFETCH(int, folderListHeight);
    QFETCH(bool, okEnabled);
    QFETCH(QStringList, files);
    // OutputFolder starts in the sub folder; the other modes start in the program folder.
    const QString startFolder = mode == u"OutputFolder" ? inAppFolder(u"sub"_s) : m_files.programFolder;
    open(mode, startFolder);
    QCOMPARE(control(u"txtFileName"_s)->isVisible(), nameBox);
    QCOMPARE(control(u"Label1"_s)->isVisible(), label);
    QCOMPARE(control(u"File1"_s)->isVisible(), fileListHeight > 0);
    if (fileListHeight > 0)
        QCOMPARE(control(u"File1"_s)->height(), fileListHeight);
    QCOMPARE(control(u"Dir1"_s)->height(), folderListHeight);
    QCOMPARE(control(u"cmdOK"_s)->isEnabled(), okEnabled);
    QCOMPARE(control<FolderTree>(u"Dir1"_s)->path(), startFolder);
    // A start folder that is the root of its drive (sub, on POSIX hosts) takes no folder change after the drive's.
    const bool driveRoot = m_platform.readyDrives.contains(startFolder);
    // A start folder that is a ready drive's root titles the window after the drive; any other
    // start folder is the title itself.
    QCOMPARE(m_chooser->windowTitle(), driveRoot ? u"Select a folder on drive "_s + startFolder : startFolder);
    // Only modes that show a file list are compared with the expected file names.
    if (fileListHeight > 0)
        QCOMPARE(listedFiles(m_chooser), files);
}

void FileManagerTest::everyControlIsNamedAndFits()
{
    open(u"SaveFile"_s, m_files.programFolder);
    verifyEveryControlIsNamed(m_chooser);
    verifyEveryCaptionFits(m_chooser);
}

void FileManagerTest::okGivesBackWhatWasChosen_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("file");   // clicked in the file list
    QTest::addColumn<QString>("folder"); // highlighted in the folder list, or opened with Enter
    QTest::addColumn<bool>("openFolder");
    QTest::addColumn<QString>("typed"); // into the name box
    QTest::addColumn<QString>("chosenFolder");
    // Only the "folder opened" row presses Return. Its chosenFolder is sub, while the merely
    // highlighted row expects the result to stay in the program folder.
    QTest::addRow("input file") << u"InputFile"_s << u"Admin.VBG"_s << QString() << false << QString() << QString();
    QTest::addRow("nothing selected") << u"InputFile"_s << QString() << QString() << false << QString() << QString();
    QTest::addRow("batch file to load") << u"LoadFile"_s << u"task.bat"_s << QString() << false << QString()
                                        << QString();
    QTest::addRow("name to save as") << u"SaveFile"_s << QString() << QString() << false << u"new.bat"_s << QString();
    QTest::addRow("folder highlighted only")
        << u"OutputFolder"_s << QString() << u"sub"_s << false << QString() << QString();
    QTest::addRow("folder opened") << u"OutputFolder"_s << QString() << u"sub"_s << true << QString() << u"sub"_s;
}

// Only the folder opened in the list counts; the chooser stays open for its owner to close.
void FileManagerTest::okGivesBackWhatWasChosen()
{
    QFETCH(QString, mode);
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QFETCH(bool, openFolder);
    QFETCH(QString, typed);
    QFETCH(QString, chosenFolder);
    open(mode, m_files.programFolder);
    if (!file.isEmpty())
        selectFile(m_chooser, file);
    if (!typed.isEmpty())
        QTest::keyClicks(control<QLineEdit>(u"txtFileName"_s), typed);
    if (!folder.isEmpty()) {
        auto* folders = control<FolderTree>(u"Dir1"_s);
        // Searches the whole tree for the exact name; value(0) gives null when nothing matches,
        // which the next check catches.
        QTreeWidgetItem* item = folders->findItems(folder, Qt::MatchExactly | Qt::MatchRecursive).value(0);
        QVERIFY(item);
        folders->setCurrentItem(item);
        // Return opens the highlighted folder, so the title and the result both move to it.
        if (openFolder)
            QTest::keyClick(folders, Qt::Key_Return);
    }
    // An empty chosenFolder means the chooser is still in the program folder.
    const QString expectedFolder = chosenFolder.isEmpty() ? m_files.programFolder : inAppFolder(chosenFolder);
    QCOMPARE(m_chooser->windowTitle(), expectedFolder);
    pressOk();

    QCOMPARE(m_results.size(), 1);
    const ChooserResult& result = m_results.first();
    QCOMPARE(result.ChooserMode, mode);
    QCOMPARE(result.folder, expectedFolder);
    QCOMPARE(result.file, file);
    // The path is the host's join of the folder and the clicked file. In the rows with no file,
    // the file part is empty.
    QCOMPARE(result.path, HostConventions::host().join(expectedFolder, file));
    QCOMPARE(result.fileName, typed);
    // OK only reports the choice; closing the chooser is left to its owner.
    QVERIFY(m_chooser->isVisible());
}

void FileManagerTest::theNameBoxFollowsTheFileClicked()
{
    open(u"SaveFile"_s, m_files.programFolder);
    auto* name = control<QLineEdit>(u"txtFileName"_s);
    auto* ok = control<QPushButton>(u"cmdOK"_s);
    // Clicking a file fills the name box and enables OK. Emptying the box disables OK again, and
    // typing a name enables it, whatever its case.
    selectFile(m_chooser, u"task.bat"_s);
    QCOMPARE(name->text(), u"task.bat"_s);
    QVERIFY(ok->isEnabled());
    name->clear();
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(name, u"saved.BAT"_s);
    QVERIFY(ok->isEnabled());
}

void FileManagerTest::savingListsEveryFileAlsoWithoutADot()
{
    // An empty file with no extension. It is removed before the comparison, so later tests list
    // the usual files even if the comparison fails.
    QFile readme(inAppFolder(u"README"_s));
    QVERIFY(readme.open(QIODevice::WriteOnly));
    open(u"SaveFile"_s, m_files.programFolder);
    const QStringList listed = listedFiles(m_chooser);
    QVERIFY(readme.remove());
    QCOMPARE(listed, (QStringList{u".hidden.vbp"_s, u"Admin.VBG"_s, u"hhc.exe"_s, u"notes.txt"_s, u"Project.vbp"_s,
                                  u"README"_s, u"task.bat"_s}));
}

void FileManagerTest::aClickOnTheSelectedFileNamesItAgain()
{
    open(u"SaveFile"_s, m_files.programFolder);
    selectFile(m_chooser, u"task.bat"_s);
    auto* name = control<QLineEdit>(u"txtFileName"_s);
    name->clear();
    QTest::keyClicks(name, u"other.bat"_s);
    // A second click on the row that is already selected still puts its name back into the box,
    // replacing what was typed.
    selectFile(m_chooser, u"task.bat"_s);
    QCOMPARE(name->text(), u"task.bat"_s);
    QVERIFY(control(u"cmdOK"_s)->isEnabled());
}

void FileManagerTest::theCompilerListShowsTheHostsPrograms_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QStringList>("files");
    // With Windows conventions, chmcmd is left out even though it carries the execute permission;
    // only .exe files are listed.
    QTest::addRow("windows: .exe files") << true << QStringList{u"hhc.exe"_s};
#ifdef Q_OS_UNIX
    // Only built on Unix, where the file system keeps the execute bit that makes chmcmd count as a
    // program.
    QTest::addRow("posix: programs and .exe files") << false << QStringList{u"chmcmd"_s, u"hhc.exe"_s};
#endif
}

// Where programs carry the execute permission, /usr/bin/chmcmd can be picked as well as a
// Windows compiler for Wine.
void FileManagerTest::theCompilerListShowsTheHostsPrograms()
{
    QFETCH(bool, windows);
    QFETCH(QStringList, files);
    m_platform.host = windows ? HostConventions::windows() : HostConventions::posix();
    QFile program(inAppFolder(u"chmcmd"_s));
    QVERIFY(program.open(QIODevice::WriteOnly));
    // Owner read, write and execute only, so chmcmd counts as a program on POSIX hosts.
    QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Opened with an empty start path; the folder is then set directly, so the listing comes from
    // the program folder.
    open(u"HHCLocation"_s, QString());
    control<FolderTree>(u"Dir1"_s)->setPath(m_files.programFolder);
    const QStringList listed = listedFiles(m_chooser);
    QVERIFY(program.remove());
    QCOMPARE(listed, files);
}

void FileManagerTest::drivesThatAreNotReadyDisableOk()
{
    m_platform.host = HostConventions::windows();
    // A: has no label and is not ready; C: is labelled and ready.
    m_platform.driveList = {{u"A:"_s, QString()}, {u"C:"_s, u"System"_s}};
    m_platform.readyDrives = {u"C:"_s};
    open(u"InputFile"_s, m_files.programFolder);
    auto* drives = control<QComboBox>(u"Drive1"_s);
    // The combo shows the lower-case letter followed by the label, so C: with label System reads
    // "c: System".
    QCOMPARE(drives->currentText(), u"c: System"_s);
    QCOMPARE(m_chooser->windowTitle(), m_files.programFolder);
    const QString folderBefore = control<FolderTree>(u"Dir1"_s)->path();

    // Choosing a drive that is not ready leaves the folder tree where it was, puts the reason in
    // the title and disables OK. OK stays disabled even when a folder is then set by hand.
    drives->setCurrentIndex(drives->findData(u"A:"_s));
    QCOMPARE(m_chooser->windowTitle(), u"Drive A: is not ready"_s);
    QVERIFY(!control(u"cmdOK"_s)->isEnabled());
    QCOMPARE(control<FolderTree>(u"Dir1"_s)->path(), folderBefore);
    control<FolderTree>(u"Dir1"_s)->setPath(m_files.programFolder);
    QVERIFY(!control(u"cmdOK"_s)->isEnabled());

    // Returning to a ready drive re-enables OK and titles the window after the drive, not after
    // the folder.
    drives->setCurrentIndex(drives->findData(u"C:"_s));
    QCOMPARE(m_chooser->windowTitle(), u"Select a folder on drive C:"_s);
    QVERIFY(control(u"cmdOK"_s)->isEnabled());
}

void FileManagerTest::startPathsSelectTheirDrive_data()
{
    QTest::addColumn<QString>("startPath");
    QTest::addColumn<QString>("drive");
    // Q:\Docs names a drive that is not listed, and a UNC path or an empty path has no drive
    // letter. Each of these falls back to C:, while D:\Tools\hhc.exe selects D: from its first two
    // characters.
    QTest::addRow("drive letter") << u"D:\\Docs"_s << u"D:"_s;
    QTest::addRow("missing drive") << u"Q:\\Docs"_s << u"C:"_s;
    QTest::addRow("no colon") << u"\\\\server\\share"_s << u"C:"_s;
    QTest::addRow("empty") << QString() << u"C:"_s;
    QTest::addRow("a compiler's path") << u"D:\\Tools\\hhc.exe"_s << u"D:"_s;
}

// A start path that names a file, as the last compiler's does, selects its drive only.
void FileManagerTest::startPathsSelectTheirDrive()
{
    QFETCH(QString, startPath);
    QFETCH(QString, drive);
    m_platform.host = HostConventions::windows();
    m_platform.driveList = {{u"C:"_s, QString()}, {u"D:"_s, QString()}};
    m_platform.readyDrives = {u"C:"_s, u"D:"_s};
    open(u"OutputFolder"_s, startPath);
    // The combo's data is the drive as listed, for example "D:", not the text it shows.
    QCOMPARE(control<QComboBox>(u"Drive1"_s)->currentData().toString(), drive);
    // Only the drive is selected, so the title names the drive rather than the start path.
    QCOMPARE(m_chooser->windowTitle(), u"Select a folder on drive "_s + drive);
}

QTEST_MAIN(FileManagerTest)
#include "tst_filemanager.moc"
