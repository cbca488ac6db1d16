/*
 * These tests drive the main window through its chooser, `frmFileManager`, against a
 * `FakePlatform`. They check what each command's OK puts into the settings, the command line and
 * the Help box. Every test gets a fresh fake with the drives from `ChooserFiles` and a new
 * `Form1`, shown and active, which cleanup destroys again; the files on disk are created once for
 * the whole run. Messages the window would show land in `m_platform.messages`, and the answers to
 * its questions are scripted in `m_platform.answers`. `chooser()` returns null once the chooser
 * has gone, and the tests wait for that with `QTRY_VERIFY`.
 */
#include "ChooserFiles.h"
#include "platform/FakePlatform.h"
#include "platform/HostConventions.h"
#include "ui/CommandLineBox.h"
#include "ui/FolderTree.h"
#include "ui/Form1.h"
#include "ui/frmFileManager.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

// The main window with the chooser: each command opens it for its job at its start folder, and
// the window takes what OK gives back into the task, the line and the Help box.
class Form1ChooserTest : public QObject
{
    Q_OBJECT

    ChooserFiles m_files;
    // Members are initialised in declaration order, so `m_files` must stay above this line or the
    // program folder would be read from an unbuilt object.
    const QString m_programFolder = m_files.programFolder;
    FakePlatform m_platform;
    // Held by pointer so that `init` can build a new window for each test and `cleanup` can
    // destroy it, together with any chooser still open as its child.
    std::unique_ptr<Form1> m_form;

    // Looks in the chooser first and then in the main window; an unknown name calls `qFatal`,
    // which ends the whole run rather than failing one test.
    template <typename Widget = QWidget> Widget* control(const QString& name) const;
    // Null whenever no chooser child exists, which is how the tests tell that OK or Cancel closed
    // it.
    frmFileManager* chooser() const { return m_form->findChild<frmFileManager*>(u"frmFileManager"_s); }
    QStringList listedFiles() const { return ::listedFiles(chooser()); }
    void open(const QString& menuItemOrButton);
    void selectFile(const QString& name) { ::selectFile(chooser(), name); }
    void pressOk() { QTest::mouseClick(control<QPushButton>(u"cmdOK"_s), Qt::LeftButton); }
    QString line() const { return control<CommandLineBox>(u"txtCommandLineOptions"_s)->commandLine(); }
    QString help() const { return control<QPlainTextEdit>(u"txtStatus"_s)->toPlainText(); }
    QString inAppFolder(const QString& name) const { return m_files.inAppFolder(name); }

private Q_SLOTS:
    // Runs once, so files a test writes and does not remove are still there for later tests;
    // `loadingAFileShowsItsTask` leaves `task.bat`, which `openingAgainOnlyChangesTheMode` lists.
    void initTestCase() { m_files.create(); }
    void init();
    void cleanup() { m_form.reset(); }

    void eachCommandOpensTheChooserForItsJob_data();
    void eachCommandOpensTheChooserForItsJob();
    void addingAnInputFile();
    void choosingTheOutputFolderTakesTheOpenFolder();
    void choosingTheCompilerTakesItsShortPath();
    void loadingWithoutAFileStillCloses();
    void loadingAFileShowsItsTask();
    void savingWritesTheLineAsTheBoxHoldsIt();
    void aFailedSaveKeepsTheChooserOpen();
    void aNameStillBeingTypedIsSaved_data();
    void aNameStillBeingTypedIsSaved();
    void savingAsksBeforeSettingsThatWouldLoadDifferently();
    void openingAgainOnlyChangesTheMode();
    void cancelChangesNothing();
};

template <typename Widget> Widget* Form1ChooserTest::control(const QString& name) const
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

// Opens the chooser the way the user does: a menu item or a button of the main window.
void Form1ChooserTest::open(const QString& command)
{
    // Menu items are found as actions by object name; any other name is taken to be a button.
    if (auto* item = m_form->findChild<QAction*>(command))
        item->trigger();
    else
        control<QPushButton>(command)->click();
    // A failing `QVERIFY` here returns only from this helper, so the calling test is marked failed
    // but runs on.
    QVERIFY(chooser() && chooser()->isVisible());
}

void Form1ChooserTest::init()
{
    // A fresh fake drops the messages, answers, short paths and write error left by the previous
    // test.
    m_platform = FakePlatform();
    m_files.giveDrives(m_platform);
    m_form = std::make_unique<Form1>(m_platform, m_programFolder);
    m_form->show();
    // The focus and menu tests need the window to be active before they type into it.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void Form1ChooserTest::eachCommandOpensTheChooserForItsJob_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("mode");
    // Each row pairs the object name of a command with the mode string the chooser must report for
    // it.
    QTest::addRow("Add New") << u"btnInputFolder"_s << u"InputFile"_s;
    QTest::addRow("File Load") << u"Load"_s << u"LoadFile"_s;
    QTest::addRow("File Save") << u"Save"_s << u"SaveFile"_s;
    QTest::addRow("Choose") << u"btnOutputFolder"_s << u"OutputFolder"_s;
}

// The output folder's chooser starts at the output folder, the others at the program's folder.
void Form1ChooserTest::eachCommandOpensTheChooserForItsJob()
{
    QFETCH(QString, command);
    QFETCH(QString, mode);
    // The output folder is moved to "sub" so that Choose's start folder differs from the program
    // folder the other three commands use.
    m_form->setOutputFolder(inAppFolder(u"sub"_s));
    open(command);
    QCOMPARE(chooser()->chooserMode(), mode);
    const QString startFolder = command == u"btnOutputFolder" ? inAppFolder(u"sub"_s) : m_programFolder;
    QCOMPARE(control<FolderTree>(u"Dir1"_s)->path(), startFolder);
}

void Form1ChooserTest::addingAnInputFile()
{
    open(u"btnInputFolder"_s);
    // OK with nothing selected puts up exactly one message and leaves the chooser open.
    pressOk();
    QCOMPARE(m_platform.messages.size(), 1);
    // The message is compared with both its text and its caption.
    const Platform::Message nothingChosen{u"Please select a file"_s, u"Parchwise"_s};
    QCOMPARE(m_platform.messages.first().message, nothingChosen);
    QVERIFY(chooser()->isVisible());

    selectFile(u"Admin.VBG"_s);
    pressOk();
    // The chooser may go away only after the click returns, so the check retries until it has
    // gone.
    QTRY_VERIFY(!chooser());
    QCOMPARE(m_form->settings().ListInputFolders, QStringList{inAppFolder(u"Admin.VBG"_s)});
    // The spaces on both sides make the match a whole option rather than part of a longer one.
    QVERIFY(line().contains(u" --i=\"%1\" "_s.arg(inAppFolder(u"Admin.VBG"_s))));
    QVERIFY(control(u"CommandRemoveInputFolder"_s)->isEnabled());

    // The same file twice gives two rows; Remove Selected takes the picked one.
    open(u"btnInputFolder"_s);
    selectFile(u"Admin.VBG"_s);
    pressOk();
    // Adding the same file again is not rejected, so the list now has two equal rows.
    QCOMPARE(m_form->settings().ListInputFolders.size(), 2);
    auto* rows = control<QListWidget>(u"ListInputFolders"_s);
    // Clicking the centre of the second row's rectangle picks it the way a user would, so Remove
    // acts on that row.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(1)).center());
    QTest::mouseClick(control<QPushButton>(u"CommandRemoveInputFolder"_s), Qt::LeftButton);
    QCOMPARE(m_form->settings().ListInputFolders.size(), 1);
}

void Form1ChooserTest::choosingTheOutputFolderTakesTheOpenFolder()
{
    m_form->setOutputFolder(m_programFolder);
    open(u"btnOutputFolder"_s);
    auto* folders = control<FolderTree>(u"Dir1"_s);
    QTreeWidgetItem* sub = folders->findItems(u"sub"_s, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    QVERIFY(sub);
    // Highlighting does not open the folder, so OK still takes the program folder, which is the
    // open one.
    folders->setCurrentItem(sub); // highlighted only
    pressOk();
    QCOMPARE(m_form->settings().txtOutputFolder, m_programFolder);

    open(u"btnOutputFolder"_s);
    folders = control<FolderTree>(u"Dir1"_s);
    sub = folders->findItems(u"sub"_s, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    folders->setCurrentItem(sub);
    // Return opens the highlighted folder, and the chooser's title then shows the open path.
    QTest::keyClick(folders, Qt::Key_Return);
    QCOMPARE(chooser()->windowTitle(), inAppFolder(u"sub"_s));
    pressOk();
    QCOMPARE(control<QLineEdit>(u"txtOutputFolder"_s)->text(), inAppFolder(u"sub"_s));
    QVERIFY(line().contains(u" --o=\"%1\" "_s.arg(inAppFolder(u"sub"_s))));
}

void Form1ChooserTest::choosingTheCompilerTakesItsShortPath()
{
    // The fake maps the compiler's long path to this short one, and OK must store the short form.
    m_platform.shortPaths.insert(inAppFolder(u"hhc.exe"_s), u"/short/hhc.exe"_s);
    open(u"btnHHCLocation"_s);
    // No compiler chosen yet: the host's first drive.
    QCOMPARE(control<QComboBox>(u"Drive1"_s)->currentData().toString(), HostConventions::host().fallbackDrive);
    // The chooser starts on the fallback drive, so it is moved to the folder that holds `hhc.exe`
    // before selecting.
    control<FolderTree>(u"Dir1"_s)->setPath(m_programFolder);
    pressOk();
    // Only the last message is checked.
    QCOMPARE(m_platform.messages.last().message.text, u"Please select a filename"_s);
    QVERIFY(chooser()->isVisible());

    selectFile(u"hhc.exe"_s);
    pressOk();
    QTRY_VERIFY(!chooser());
    QCOMPARE(m_form->settings().txtHHCLocation, u"/short/hhc.exe"_s);
    QVERIFY(line().contains(u" --htmlhelpprog=\"/short/hhc.exe\" "_s));

    // The next opening starts on the drive of the compiler chosen last.
    m_platform.shortPaths.insert(inAppFolder(u"hhc.exe"_s), m_files.onStick(u"hhc.exe"_s));
    open(u"btnHHCLocation"_s);
    control<FolderTree>(u"Dir1"_s)->setPath(m_programFolder);
    selectFile(u"hhc.exe"_s);
    pressOk();
    QTRY_VERIFY(!chooser());
    open(u"btnHHCLocation"_s);
    QCOMPARE(control<QComboBox>(u"Drive1"_s)->currentData().toString(), m_files.stick());
}

void Form1ChooserTest::loadingWithoutAFileStillCloses()
{
    // The folder is set on the window but not yet in the line; closing the chooser recomposes the
    // line even when no file was loaded.
    m_form->setOutputFolder(u"typed but not composed"_s);
    open(u"Load"_s);
    pressOk();
    // One message for the missing file, yet the Load chooser closes anyway, unlike Add New.
    QCOMPARE(m_platform.messages.size(), 1);
    QCOMPARE(m_platform.messages.first().message.text, u"Please select a filename"_s);
    QTRY_VERIFY(!chooser());
    QVERIFY(line().contains(u" --o=\"typed but not composed\" "_s));
}

void Form1ChooserTest::loadingAFileShowsItsTask()
{
    QFile task(inAppFolder(u"task.bat"_s));
    QVERIFY(task.open(QIODevice::WriteOnly));
    // The task line ends in CR LF; it sets `--hh=1` but no `--txt`, which the recomposed line then
    // shows as `--txt=0`.
    task.write("\"/opt/Parchwise.exe\" --i=\"Project.vbp\" --o=\"/out\" --project=\"Loaded\" --hh=1 \r\n");
    task.close();
    open(u"Load"_s);
    selectFile(u"task.bat"_s);
    pressOk();
    QTRY_VERIFY(!chooser());
    QCOMPARE(control<QLineEdit>(u"txtProjectName"_s)->text(), u"Loaded"_s);
    QCOMPARE(control<QListWidget>(u"ListInputFolders"_s)->item(0)->text(), inAppFolder(u"Project.vbp"_s));
    QVERIFY(line().contains(u" --hh=1 --txt=0 "_s));
    // Loading leaves the Help box empty.
    QCOMPARE(help(), QString());
}

// A line edited by hand is saved as the box holds it, and recomposed afterwards.
void Form1ChooserTest::savingWritesTheLineAsTheBoxHoldsIt()
{
    open(u"Save"_s);
    // The user is in the chooser, so a click there is no change of the main window's focus.
    chooser()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), chooser());
    QTest::keyClicks(control<QLineEdit>(u"txtFileName"_s), u"saved.BAT"_s);
    auto* box = control<CommandLineBox>(u"txtCommandLineOptions"_s);
    box->setCommandLine(u"edited by hand"_s);
    pressOk();
    QTRY_VERIFY(!chooser());
    QFile saved(inAppFolder(u"saved.BAT"_s));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file holds the box's text followed by CR LF, not a freshly composed line.
    QCOMPARE(saved.readAll(), QByteArray("edited by hand\r\n"));
    QCOMPARE(help(), u"Configuration file saved as "_s + inAppFolder(u"saved.BAT"_s));
    // The recomposed line begins with the quoted program path, which the hand edit did not.
    QVERIFY(line().startsWith(u"\""_s)); // recomposed after the save
    // Removed so that later tests do not list it.
    QVERIFY(saved.remove());
}

void Form1ChooserTest::aNameStillBeingTypedIsSaved_data()
{
    QTest::addColumn<bool>("chooserOpenFirst");
    QTest::addRow("File Save chosen while typing") << false;
    QTest::addRow("typed while the chooser is open") << true;
}

// Neither the menu nor the chooser takes the focus from the box for good, yet the file says what
// the window shows once it is saved.
void Form1ChooserTest::aNameStillBeingTypedIsSaved()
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
        // Alt+F opens the File menu as a popup, and S picks Save from it while the project box
        // still holds the typed text.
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
    // Removed before the checks so that a failed check leaves no file behind.
    QVERIFY(saved.remove());
    QVERIFY2(content.contains(" --project=\"Typed\" "), content.constData());
    // `chopped(2)` drops the CR LF, so the file must equal the line the window shows afterwards.
    QCOMPARE(QString::fromUtf8(content.chopped(2)), line());
}

void Form1ChooserTest::aFailedSaveKeepsTheChooserOpen()
{
    // Every write through the fake now fails with this reason.
    m_platform.writeError = u"Access is denied"_s;
    open(u"Save"_s);
    chooser()->activateWindow(); // the main window's focus leaves, with its help text
    // Waits on the focus widget's window, since focus leaving the main window is what changes the
    // Help box.
    QTRY_COMPARE(QApplication::focusWidget()->window(), chooser());
    const QString helpBefore = help();
    QTest::keyClicks(control<QLineEdit>(u"txtFileName"_s), u"new.bat"_s);
    pressOk();
    QVERIFY(chooser()->isVisible());
    QCOMPARE(m_platform.messages.size(), 1);
    QCOMPARE(m_platform.messages.first().message.text,
             u"The batch file %1 could not be saved: Access is denied."_s.arg(inAppFolder(u"new.bat"_s)));
    // A failed save does not report "saved" in the Help box.
    QCOMPARE(help(), helpBefore);
}

// The composed line is read back before it is saved; a hand edit is saved as typed.
void Form1ChooserTest::savingAsksBeforeSettingsThatWouldLoadDifferently()
{
    // The typed text is appended to the default "Project1", and a quote in the name cannot
    // round-trip through the batch line; Tab leaves the box so that the line is recomposed.
    QTest::keyClicks(control<QLineEdit>(u"txtProjectName"_s), u"\" Disk"_s);
    QTest::keyClick(control<QLineEdit>(u"txtProjectName"_s), Qt::Key_Tab);
    open(u"Save"_s);
    QTest::keyClicks(control<QLineEdit>(u"txtFileName"_s), u"disk.bat"_s);
    // The scripted Cancel declines the question, so nothing is written and the chooser stays open.
    m_platform.answers = {Platform::Answer::Cancel};
    pressOk();
    QVERIFY(chooser()->isVisible());
    QVERIFY(!QFile::exists(inAppFolder(u"disk.bat"_s)));
    QCOMPARE(m_platform.messages.size(), 1);
    QCOMPARE(m_platform.messages.first().message.text,
             u"These settings cannot be stored in a batch file and will load differently: \nProject Name: "
             u"Project1\" Disk"_s);

    // Once the line is edited by hand, no question is asked: the message count stays at one and
    // the file is written.
    control<CommandLineBox>(u"txtCommandLineOptions"_s)->setCommandLine(line() + u"--v=0 "_s);
    pressOk();
    QTRY_VERIFY(!chooser());
    QCOMPARE(m_platform.messages.size(), 1);
    QVERIFY(QFile::remove(inAppFolder(u"disk.bat"_s)));
}

// Add New while the chooser is open to load keeps its "*.bat" list, and OK then adds an input file.
void Form1ChooserTest::openingAgainOnlyChangesTheMode()
{
    open(u"Load"_s);
    frmFileManager* first = chooser();
    open(u"btnInputFolder"_s);
    // The second command reuses the open chooser instead of making a new one.
    QCOMPARE(chooser(), first);
    // The `*.bat` listing from Load stays, so only `task.bat` shows.
    QCOMPARE(listedFiles(), QStringList{u"task.bat"_s});
    selectFile(u"task.bat"_s);
    pressOk();
    QTRY_VERIFY(!chooser());
    QCOMPARE(m_form->settings().ListInputFolders, QStringList{inAppFolder(u"task.bat"_s)});
}

void Form1ChooserTest::cancelChangesNothing()
{
    const QString before = line();
    open(u"btnOutputFolder"_s);
    QTest::mouseClick(control<QPushButton>(u"cmdCancel"_s), Qt::LeftButton);
    QTRY_VERIFY(!chooser());
    open(u"btnOutputFolder"_s);
    QTest::keyClick(chooser(), Qt::Key_Escape); // Escape presses no button
    QVERIFY(chooser()->isVisible());
    // Closing the window is the only way out here besides the buttons.
    chooser()->close();
    QTRY_VERIFY(!chooser());
    QCOMPARE(line(), before);
    // Neither Cancel nor closing puts up a message.
    QVERIFY(m_platform.messages.isEmpty());
}

QTEST_MAIN(Form1ChooserTest)
#include "tst_form1_chooser.moc"
