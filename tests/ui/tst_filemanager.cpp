#include "WindowChecks.h"
#include "platform/FakePlatform.h"
#include "platform/HostConventions.h"
#include "ui/CommandLineBox.h"
#include "ui/FolderTree.h"
#include "ui/Form1.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

class FileManagerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_appFolder; // Project.vbp, Admin.VBG, .hidden.vbp, task.bat, hhc.exe, notes.txt, sub/hhc.exe
    const QString m_programFolder = QDir::toNativeSeparators(m_appFolder.path()); // as main hands it over
    FakePlatform m_platform;
    std::unique_ptr<Form1> m_form;

    template <typename Widget = QWidget> Widget* control(const QString& name) const;
    QDialog* chooser() const { return m_form->findChild<QDialog*>(u"frmFileManager"_s); }
    QStringList listedFiles() const;
    void open(const QString& menuItemOrButton);
    void selectFile(const QString& name);
    void pressOk() { QTest::mouseClick(control<QPushButton>(u"cmdOK"_s), Qt::LeftButton); }
    QString line() const { return control<CommandLineBox>(u"txtCommandLineOptions"_s)->commandLine(); }
    QString help() const { return control<QPlainTextEdit>(u"txtStatus"_s)->toPlainText(); }
    QString inAppFolder(const QString& name) const { return HostConventions::host().join(m_programFolder, name); }
    // A second drive: a volume mounted at sub on POSIX hosts, a drive D: that is not ready on Windows.
    static QString stickDrive();
    QString onStick(const QString& name) const;

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup() { m_form.reset(); }

    void eachModeLaysOutTheChooser_data();
    void eachModeLaysOutTheChooser();
    void everyControlIsNamedAndFits();
    void addingAnInputFile();
    void choosingTheOutputFolderTakesTheOpenFolder();
    void choosingTheCompilerTakesItsShortPath();
    void loadingWithoutAFileStillCloses();
    void loadingAFileShowsItsTask();
    void savingFollowsTheNameBox();
    void savingListsEveryFileAlsoWithoutADot();
    void aClickOnTheSelectedFileNamesItAgain();
    void theCompilerListShowsTheHostsPrograms_data();
    void theCompilerListShowsTheHostsPrograms();
    void aFailedSaveKeepsTheChooserOpen();
    void aNameStillBeingTypedIsSaved_data();
    void aNameStillBeingTypedIsSaved();
    void savingAsksBeforeSettingsThatWouldLoadDifferently();
    void drivesThatAreNotReadyDisableOk();
    void startPathsSelectTheirDrive_data();
    void startPathsSelectTheirDrive();
    void openingAgainOnlyChangesTheMode();
    void cancelChangesNothing();
};

template <typename Widget> Widget* FileManagerTest::control(const QString& name) const
{
    // The chooser's controls first: the main window has a Label1 of its own.
    QObject* window = chooser() ? static_cast<QObject*>(chooser()) : m_form.get();
    auto* widget = window->findChild<Widget*>(name);
    if (!widget)
        widget = m_form->findChild<Widget*>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

QStringList FileManagerTest::listedFiles() const
{
    const auto* files = control<QListWidget>(u"File1"_s);
    QStringList names;
    for (int row = 0; row < files->count(); ++row)
        names.append(files->item(row)->text());
    return names;
}

// Opens the chooser the way the user does: a menu item or a button of the main window.
void FileManagerTest::open(const QString& command)
{
    if (auto* item = m_form->findChild<QAction*>(command))
        item->trigger();
    else
        control<QPushButton>(command)->click();
    QVERIFY(chooser() && chooser()->isVisible());
}

void FileManagerTest::selectFile(const QString& name)
{
    auto* files = control<QListWidget>(u"File1"_s);
    const QList<QListWidgetItem*> found = files->findItems(name, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(name));
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(found.first()).center());
}

void FileManagerTest::initTestCase()
{
    for (const QString& name :
         {u"Project.vbp"_s, u"Admin.VBG"_s, u".hidden.vbp"_s, u"task.bat"_s, u"hhc.exe"_s, u"notes.txt"_s}) {
        QFile file(inAppFolder(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(m_appFolder.path()).mkdir(u"sub"_s));
    QFile compiler(inAppFolder(u"sub/hhc.exe"_s));
    QVERIFY(compiler.open(QIODevice::WriteOnly));
}

QString FileManagerTest::stickDrive()
{
#ifdef Q_OS_WIN
    return u"D:"_s;
#else
    return QString(); // the folder sub
#endif
}

QString FileManagerTest::onStick(const QString& name) const
{
    const QString drive = stickDrive().isEmpty() ? inAppFolder(u"sub"_s) : stickDrive();
    return HostConventions::host().join(drive, name);
}

void FileManagerTest::init()
{
    m_platform = FakePlatform();
    const QString root = HostConventions::host().fallbackDrive;
    const QString stick = stickDrive().isEmpty() ? inAppFolder(u"sub"_s) : stickDrive();
    m_platform.driveList = {{root, QString()}, {stick, u"Stick"_s}};
    m_platform.readyDrives = {root};
    if (stickDrive().isEmpty())
        m_platform.readyDrives.insert(stick);
    m_form = std::make_unique<Form1>(m_platform, m_programFolder);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void FileManagerTest::eachModeLaysOutTheChooser_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("nameBox");
    QTest::addColumn<bool>("label");
    QTest::addColumn<int>("fileListHeight"); // 0: no file list
    QTest::addColumn<int>("folderListHeight");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<QStringList>("files");
    QTest::addRow("InputFile") << u"btnInputFolder"_s << true << false << 123 << 111 << true
                               << QStringList{u".hidden.vbp"_s, u"Admin.VBG"_s, u"Project.vbp"_s};
    QTest::addRow("LoadFile") << u"Load"_s << false << false << 149 << 111 << true << QStringList{u"task.bat"_s};
    QTest::addRow("SaveFile") << u"Save"_s << true << true << 123 << 111 << false
                              << QStringList{u".hidden.vbp"_s, u"Admin.VBG"_s,   u"hhc.exe"_s,
                                             u"notes.txt"_s,   u"Project.vbp"_s, u"task.bat"_s};
    QTest::addRow("OutputFolder") << u"btnOutputFolder"_s << false << false << 0 << 271 << true << QStringList();
}

void FileManagerTest::eachModeLaysOutTheChooser()
{
    QFETCH(QString, command);
    QFETCH(bool, nameBox);
    QFETCH(bool, label);
    QFETCH(int, fileListHeight);
    QFETCH(int, folderListHeight);
    QFETCH(bool, okEnabled);
    QFETCH(QStringList, files);
    m_form->setOutputFolder(inAppFolder(u"sub"_s));
    open(command);
    QCOMPARE(control(u"txtFileName"_s)->isVisible(), nameBox);
    QCOMPARE(control(u"Label1"_s)->isVisible(), label);
    QCOMPARE(control(u"File1"_s)->isVisible(), fileListHeight > 0);
    if (fileListHeight > 0)
        QCOMPARE(control(u"File1"_s)->height(), fileListHeight);
    QCOMPARE(control(u"Dir1"_s)->height(), folderListHeight);
    QCOMPARE(control(u"cmdOK"_s)->isEnabled(), okEnabled);
    const QString startFolder = command == u"btnOutputFolder" ? inAppFolder(u"sub"_s) : m_programFolder;
    QCOMPARE(control<FolderTree>(u"Dir1"_s)->path(), startFolder);
    // A start folder that is the root of its drive (sub, on POSIX hosts) takes no folder change after the drive's.
    const bool driveRoot = m_platform.readyDrives.contains(startFolder);
    QCOMPARE(chooser()->windowTitle(), driveRoot ? u"Select a folder on drive "_s + startFolder : startFolder);
    if (fileListHeight > 0)
        QCOMPARE(listedFiles(), files);
}

void FileManagerTest::everyControlIsNamedAndFits()
{
    open(u"Save"_s);
    verifyEveryControlIsNamed(chooser());
    verifyEveryCaptionFits(chooser());
}

void FileManagerTest::addingAnInputFile()
{
    open(u"btnInputFolder"_s);
    pressOk();
    QCOMPARE(m_platform.messages.size(), 1);
    const Platform::Message nothingChosen{u"Please select a file"_s, u"Parchwise"_s};
    QCOMPARE(m_platform.messages.first().message, nothingChosen);
    QVERIFY(chooser()->isVisible());

    selectFile(u"Admin.VBG"_s);
    pressOk();
    QTRY_VERIFY(!chooser());
    QCOMPARE(m_form->settings().ListInputFolders, QStringList{inAppFolder(u"Admin.VBG"_s)});
    QVERIFY(line().contains(u" --i=\"%1\" "_s.arg(inAppFolder(u"Admin.VBG"_s))));
    QVERIFY(control(u"CommandRemoveInputFolder"_s)->isEnabled());

    // The same file twice gives two rows; Remove Selected takes the picked one.
    open(u"btnInputFolder"_s);
    selectFile(u"Admin.VBG"_s);
    pressOk();
    QCOMPARE(m_form->settings().ListInputFolders.size(), 2);
    auto* rows = control<QListWidget>(u"ListInputFolders"_s);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(1)).center());
    QTest::mouseClick(control<QPushButton>(u"CommandRemoveInputFolder"_s), Qt::LeftButton);
    QCOMPARE(m_form->settings().ListInputFolders.size(), 1);
}

void FileManagerTest::choosingTheOutputFolderTakesTheOpenFolder()
{
    m_form->setOutputFolder(m_programFolder);
    open(u"btnOutputFolder"_s);
    auto* folders = control<FolderTree>(u"Dir1"_s);
    QTreeWidgetItem* sub = folders->findItems(u"sub"_s, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    QVERIFY(sub);
    folders->setCurrentItem(sub); // highlighted only
    pressOk();
    QCOMPARE(m_form->settings().txtOutputFolder, m_programFolder);

    open(u"btnOutputFolder"_s);
    folders = control<FolderTree>(u"Dir1"_s);
    sub = folders->findItems(u"sub"_s, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    folders->setCurrentItem(sub);
    QTest::keyClick(folders, Qt::Key_Return);
    QCOMPARE(chooser()->windowTitle(), inAppFolder(u"sub"_s));
    pressOk();
    QCOMPARE(control<QLineEdit>(u"txtOutputFolder"_s)->text(), inAppFolder(u"sub"_s));
    QVERIFY(line().contains(u" --o=\"%1\" "_s.arg(inAppFolder(u"sub"_s))));
}

void FileManagerTest::choosingTheCompilerTakesItsShortPath()
{
    m_platform.shortPaths.insert(inAppFolder(u"hhc.exe"_s), u"/short/hhc.exe"_s);
    open(u"btnHHCLocation"_s);
    // No compiler chosen yet: the host's first drive.
    QCOMPARE(control<QComboBox>(u"Drive1"_s)->currentData().toString(), HostConventions::host().fallbackDrive);
    control<FolderTree>(u"Dir1"_s)->setPath(m_programFolder);
    pressOk();
    QCOMPARE(m_platform.messages.last().message.text, u"Please select a filename"_s);
    QVERIFY(chooser()->isVisible());

    selectFile(u"hhc.exe"_s);
    pressOk();
    QTRY_VERIFY(!chooser());
    QCOMPARE(m_form->settings().txtHHCLocation, u"/short/hhc.exe"_s);
    QVERIFY(line().contains(u" --htmlhelpprog=\"/short/hhc.exe\" "_s));

    // The next opening starts on the drive of the chosen compiler.
    m_form->LastCompilerPath = onStick(u"hhc.exe"_s);
    open(u"btnHHCLocation"_s);
    QCOMPARE(control<QComboBox>(u"Drive1"_s)->currentData().toString(),
             stickDrive().isEmpty() ? inAppFolder(u"sub"_s) : stickDrive());
}

void FileManagerTest::loadingWithoutAFileStillCloses()
{
    m_form->setOutputFolder(u"typed but not composed"_s);
    open(u"Load"_s);
    pressOk();
    QCOMPARE(m_platform.messages.size(), 1);
    QCOMPARE(m_platform.messages.first().message.text, u"Please select a filename"_s);
    QTRY_VERIFY(!chooser());
    QVERIFY(line().contains(u" --o=\"typed but not composed\" "_s));
}

void FileManagerTest::loadingAFileShowsItsTask()
{
    QFile task(inAppFolder(u"task.bat"_s));
    QVERIFY(task.open(QIODevice::WriteOnly));
    task.write("\"/opt/Parchwise.exe\" --i=\"Project.vbp\" --o=\"/out\" --project=\"Loaded\" --hh=1 \r\n");
    task.close();
    open(u"Load"_s);
    selectFile(u"task.bat"_s);
    pressOk();
    QTRY_VERIFY(!chooser());
    QCOMPARE(control<QLineEdit>(u"txtProjectName"_s)->text(), u"Loaded"_s);
    QCOMPARE(control<QListWidget>(u"ListInputFolders"_s)->item(0)->text(), inAppFolder(u"Project.vbp"_s));
    QVERIFY(line().contains(u" --hh=1 --txt=0 "_s));
    QCOMPARE(help(), QString());
}

void FileManagerTest::savingFollowsTheNameBox()
{
    open(u"Save"_s);
    auto* name = control<QLineEdit>(u"txtFileName"_s);
    auto* ok = control<QPushButton>(u"cmdOK"_s);
    selectFile(u"task.bat"_s);
    QCOMPARE(name->text(), u"task.bat"_s);
    QVERIFY(ok->isEnabled());
    name->clear();
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(name, u"saved.BAT"_s);
    QVERIFY(ok->isEnabled());

    auto* box = control<CommandLineBox>(u"txtCommandLineOptions"_s);
    box->setCommandLine(u"edited by hand"_s);
    pressOk();
    QTRY_VERIFY(!chooser());
    QFile saved(inAppFolder(u"saved.BAT"_s));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("edited by hand\r\n"));
    QCOMPARE(help(), u"Configuration file saved as "_s + inAppFolder(u"saved.BAT"_s));
    QVERIFY(line().startsWith(u"\""_s)); // recomposed after the save
    QVERIFY(saved.remove());
}

void FileManagerTest::aNameStillBeingTypedIsSaved_data()
{
    QTest::addColumn<bool>("chooserOpenFirst");
    QTest::addRow("File Save chosen while typing") << false;
    QTest::addRow("typed while the chooser is open") << true;
}

// Neither the menu nor the chooser takes the focus from the box for good, yet the file says what
// the window shows once it is saved.
void FileManagerTest::aNameStillBeingTypedIsSaved()
{
    QFETCH(bool, chooserOpenFirst);
    if (chooserOpenFirst) {
        open(u"Save"_s);
        m_form->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), m_form.get());
    }
    auto* project = control<QLineEdit>(u"txtProjectName"_s);
    project->setFocus(Qt::MouseFocusReason);
    project->selectAll();
    QTest::keyClicks(project, u"Typed"_s);
    if (!chooserOpenFirst) {
        QTest::keyClick(project, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_S);
    }
    chooser()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), chooser());
    QTest::keyClicks(control<QLineEdit>(u"txtFileName"_s), u"typed.bat"_s);
    pressOk();

    QTRY_VERIFY(!chooser());
    QFile saved(inAppFolder(u"typed.bat"_s));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray content = saved.readAll();
    QVERIFY(saved.remove());
    QVERIFY2(content.contains(" --project=\"Typed\" "), content.constData());
    QCOMPARE(QString::fromUtf8(content.chopped(2)), line());
}

void FileManagerTest::aFailedSaveKeepsTheChooserOpen()
{
    m_platform.writeError = u"Access is denied"_s;
    open(u"Save"_s);
    chooser()->activateWindow(); // the main window's focus leaves, with its help text
    QTRY_COMPARE(QApplication::focusWidget()->window(), chooser());
    const QString helpBefore = help();
    QTest::keyClicks(control<QLineEdit>(u"txtFileName"_s), u"new.bat"_s);
    pressOk();
    QVERIFY(chooser()->isVisible());
    QCOMPARE(m_platform.messages.size(), 1);
    QCOMPARE(m_platform.messages.first().message.text,
             u"The batch file %1 could not be saved: Access is denied."_s.arg(inAppFolder(u"new.bat"_s)));
    QCOMPARE(help(), helpBefore);
}

void FileManagerTest::savingListsEveryFileAlsoWithoutADot()
{
    QFile readme(inAppFolder(u"README"_s));
    QVERIFY(readme.open(QIODevice::WriteOnly));
    open(u"Save"_s);
    const QStringList listed = listedFiles();
    QVERIFY(readme.remove());
    QCOMPARE(listed, (QStringList{u".hidden.vbp"_s, u"Admin.VBG"_s, u"hhc.exe"_s, u"notes.txt"_s, u"Project.vbp"_s,
                                  u"README"_s, u"task.bat"_s}));
}

void FileManagerTest::aClickOnTheSelectedFileNamesItAgain()
{
    open(u"Save"_s);
    selectFile(u"task.bat"_s);
    auto* name = control<QLineEdit>(u"txtFileName"_s);
    name->clear();
    QTest::keyClicks(name, u"other.bat"_s);
    selectFile(u"task.bat"_s);
    QCOMPARE(name->text(), u"task.bat"_s);
    QVERIFY(control(u"cmdOK"_s)->isEnabled());
}

void FileManagerTest::theCompilerListShowsTheHostsPrograms_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QStringList>("files");
    QTest::addRow("windows: .exe files") << true << QStringList{u"hhc.exe"_s};
#ifdef Q_OS_UNIX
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
    QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    open(u"btnHHCLocation"_s);
    control<FolderTree>(u"Dir1"_s)->setPath(m_programFolder);
    const QStringList listed = listedFiles();
    QVERIFY(program.remove());
    QCOMPARE(listed, files);
}

// The composed line is read back before it is saved; a hand edit is saved as typed.
void FileManagerTest::savingAsksBeforeSettingsThatWouldLoadDifferently()
{
    QTest::keyClicks(control<QLineEdit>(u"txtProjectName"_s), u"\" Disk"_s);
    QTest::keyClick(control<QLineEdit>(u"txtProjectName"_s), Qt::Key_Tab);
    open(u"Save"_s);
    QTest::keyClicks(control<QLineEdit>(u"txtFileName"_s), u"disk.bat"_s);
    m_platform.answers = {Platform::Answer::Cancel};
    pressOk();
    QVERIFY(chooser()->isVisible());
    QVERIFY(!QFile::exists(inAppFolder(u"disk.bat"_s)));
    QCOMPARE(m_platform.messages.size(), 1);
    QCOMPARE(m_platform.messages.first().message.text,
             u"These settings cannot be stored in a batch file and will load differently: \nProject Name: "
             u"Project1\" Disk"_s);

    control<CommandLineBox>(u"txtCommandLineOptions"_s)->setCommandLine(line() + u"--v=0 "_s);
    pressOk();
    QTRY_VERIFY(!chooser());
    QCOMPARE(m_platform.messages.size(), 1);
    QVERIFY(QFile::remove(inAppFolder(u"disk.bat"_s)));
}

void FileManagerTest::drivesThatAreNotReadyDisableOk()
{
    m_platform.host = HostConventions::windows();
    m_platform.driveList = {{u"A:"_s, QString()}, {u"C:"_s, u"System"_s}};
    m_platform.readyDrives = {u"C:"_s};
    open(u"btnInputFolder"_s);
    auto* drives = control<QComboBox>(u"Drive1"_s);
    QCOMPARE(drives->currentText(), u"c: System"_s);
    QCOMPARE(chooser()->windowTitle(), m_programFolder);
    const QString folderBefore = control<FolderTree>(u"Dir1"_s)->path();

    drives->setCurrentIndex(drives->findData(u"A:"_s));
    QCOMPARE(chooser()->windowTitle(), u"Drive A: is not ready"_s);
    QVERIFY(!control(u"cmdOK"_s)->isEnabled());
    QCOMPARE(control<FolderTree>(u"Dir1"_s)->path(), folderBefore);
    control<FolderTree>(u"Dir1"_s)->setPath(m_programFolder);
    QVERIFY(!control(u"cmdOK"_s)->isEnabled());

    drives->setCurrentIndex(drives->findData(u"C:"_s));
    QCOMPARE(chooser()->windowTitle(), u"Select a folder on drive C:"_s);
    QVERIFY(control(u"cmdOK"_s)->isEnabled());
}

void FileManagerTest::startPathsSelectTheirDrive_data()
{
    QTest::addColumn<QString>("outputFolder");
    QTest::addColumn<QString>("drive");
    QTest::addRow("drive letter") << u"D:\\Docs"_s << u"D:"_s;
    QTest::addRow("missing drive") << u"Q:\\Docs"_s << u"C:"_s;
    QTest::addRow("no colon") << u"\\\\server\\share"_s << u"C:"_s;
    QTest::addRow("empty") << QString() << u"C:"_s;
}

void FileManagerTest::startPathsSelectTheirDrive()
{
    QFETCH(QString, outputFolder);
    QFETCH(QString, drive);
    m_platform.host = HostConventions::windows();
    m_platform.driveList = {{u"C:"_s, QString()}, {u"D:"_s, QString()}};
    m_platform.readyDrives = {u"C:"_s, u"D:"_s};
    m_form->setOutputFolder(outputFolder);
    open(u"btnOutputFolder"_s);
    QCOMPARE(control<QComboBox>(u"Drive1"_s)->currentData().toString(), drive);
    QCOMPARE(chooser()->windowTitle(), u"Select a folder on drive "_s + drive);
}

// Add New while the chooser is open to load keeps its "*.bat" list, and OK then adds an input file.
void FileManagerTest::openingAgainOnlyChangesTheMode()
{
    open(u"Load"_s);
    QDialog* first = chooser();
    open(u"btnInputFolder"_s);
    QCOMPARE(chooser(), first);
    QCOMPARE(listedFiles(), QStringList{u"task.bat"_s});
    selectFile(u"task.bat"_s);
    pressOk();
    QTRY_VERIFY(!chooser());
    QCOMPARE(m_form->settings().ListInputFolders, QStringList{inAppFolder(u"task.bat"_s)});
}

void FileManagerTest::cancelChangesNothing()
{
    const QString before = line();
    open(u"btnOutputFolder"_s);
    QTest::mouseClick(control<QPushButton>(u"cmdCancel"_s), Qt::LeftButton);
    QTRY_VERIFY(!chooser());
    open(u"btnOutputFolder"_s);
    QTest::keyClick(chooser(), Qt::Key_Escape); // Escape presses no button
    QVERIFY(chooser()->isVisible());
    chooser()->close();
    QTRY_VERIFY(!chooser());
    QCOMPARE(line(), before);
    QVERIFY(m_platform.messages.isEmpty());
}

QTEST_MAIN(FileManagerTest)
#include "tst_filemanager.moc"
