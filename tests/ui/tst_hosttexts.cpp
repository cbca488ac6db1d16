/*
 * Drives the main window under POSIX host conventions through its help texts, Run boxes, log
 * windows, file choosers and dialogs, gathering every text that a visible window shows or gives
 * screen readers, then scans each text for drive letters, backslashes and Windows-only tools.
 * m_texts is the shared store: collectOpenWindows fills it from the open windows, the status box's
 * textChanged connection made in startPosix adds each help text as it appears, and the
 * FakePlatform's recorded message boxes are added at the end. The show helpers run in the order
 * posixTextsNameNoWindowsThing calls them, because each leaves platform state (files, startError,
 * startRun, folderError) that later steps reset or rely on. The second test starts the window with
 * default conventions and checks that three known Windows texts are still shown.
 */
#include "WindowChecks.h"
#include "platform/FakePlatform.h"
#include "platform/ProgramRun.h"
#include "ui/CommandLineBox.h"
#include "ui/Form1.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// What the windows say names the host's own things: the POSIX form shows no drive letter, no
// path with backslashes and no program that only Windows has; the Windows form keeps the texts
// users of the Windows program know.
class HostTextsTest : public QObject
{
    Q_OBJECT

    MainWindowFixture m_main;
    QTemporaryDir m_folder; // the program's folder and the output folder
    // Texts gathered during one test from windows, status help and message boxes; init empties it
    // before each test.
    QStringList m_texts;

    // Looks a control up by object name through the fixture, cast to Widget, which is QWidget
    // unless another type is given.
    template <typename Widget = QWidget> Widget* control(const QString& name) const
    {
        return m_main.control<Widget>(name);
    }

    void startPosix();
    void collectOpenWindows();
    void press(const QString& button) { control<QPushButton>(button)->click(); }
    void showTask(const std::function<void(TaskSettings&)>& change);
    void useChooser(const QString& command, const std::function<void(QWidget* chooser)>& use);
    void showHelpTexts();
    void showRunBoxes();
    void showLogWindows();
    void showChoosers();
    void showDialogs();

private Q_SLOTS:
    void init() { m_texts.clear(); }
    void cleanup() { m_main.stop(); }
    void posixTextsNameNoWindowsThing();
    void windowsTextsAreTheKnownOnes_data();
    void windowsTextsAreTheKnownOnes();
};

namespace {

// Every text a window shows or gives screen readers, its menus' included.
QStringList textsOf(const QWidget* window)
{
    // The title goes first, because collectOpenWindows drops the first entry of the chooser's list
    // as its caption.
    QStringList texts{window->windowTitle()};
    // The window itself is scanned along with all of its descendants, so the window's own tips and
    // accessible names count too.
    QList<const QWidget*> widgets{window};
    for (const QWidget* child : window->findChildren<QWidget*>())
        widgets.append(child);
    for (const QWidget* widget : std::as_const(widgets)) {
        texts << widget->toolTip() << widget->statusTip() << widget->whatsThis() << widget->accessibleName()
              << widget->accessibleDescription();
        // One kind of text per widget: the else-if chain stops at the first class that matches,
        // and check boxes, radio buttons and push buttons all count as QAbstractButton.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        else if (const auto* frame = qobject_cast<const QGroupBox*>(widget))
            texts << frame->title();
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            for (int row = 0; row < combo->count(); ++row)
                texts << combo->itemText(row);
        else if (const auto* list = qobject_cast<const QListWidget*>(widget))
            for (int row = 0; row < list->count(); ++row)
                texts << list->item(row)->text();
        else if (const auto* tabs = qobject_cast<const QTabBar*>(widget))
            for (int tab = 0; tab < tabs->count(); ++tab)
                texts << tabs->tabText(tab) << tabs->tabToolTip(tab);
        // Text boxes of every kind, as screen readers read them.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
        // The accessibility text interface reaches line edits, plain text edits and other boxes
        // that have no getter in the chain above; a widget without that interface adds nothing
        // here, and a label's text may be added a second time, which does not matter to the scan.
        if (QAccessibleTextInterface* text = accessible ? accessible->textInterface() : nullptr)
            texts << text->text(0, text->characterCount());
    }
    // Actions are not widgets, so menu items are gathered separately: their text, tooltip and
    // status tip.
    for (const QAction* action : window->findChildren<QAction*>())
        texts << action->text() << action->toolTip() << action->statusTip();
    // Empty tips and titles are dropped, so only real text reaches the scan and the failure
    // message.
    texts.removeAll(QString());
    return texts;
}

// The chooser's lists and caption show the file system as it is, which the program does not name.
bool showsTheFileSystem(const QWidget* widget)
{
    // The chooser's directory, file and drive lists, matched by object name; the chooser window
    // itself is matched by its own name.
    const QStringList lists{u"Dir1"_s, u"File1"_s, u"Drive1"_s};
    return widget->objectName() == u"frmFileManager" || lists.contains(widget->objectName());
}

QStringList windowsThingsIn(const QString& text)
{
    // Case-insensitive. It matches a drive letter followed by a slash or backslash that is not
    // preceded by a letter (so "c:/" matches but "http:/" does not), any backslash at all, or one
    // of the whole-word Windows names. The expression is static, so it is compiled only once.
    static const QRegularExpression windowsThing(
        uR"((^|[^A-Za-z])[A-Za-z]:[\\/]|\\|\b(Windows Explorer|Explorer|HTML Help Workshop|hhc\.exe|Program Files|)"
        uR"(Progra~1|short filename|Notepad|cmd\.exe)\b)"_s,
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    // Every match in the text is kept, so the failure message lists all of them and not only the
    // first.
    for (QRegularExpressionMatchIterator it = windowsThing.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    return found;
}

} // namespace

void HostTextsTest::startPosix()
{
    HostConventions posix = HostConventions::posix();
    posix.defaultOutputFolder = u"/tmp"_s; // the POSIX form's, whatever host runs the test
    m_main.start(posix, m_folder.path());
    // The status box shows a help text for each focused or clicked control, and each text replaces
    // the one before it; recording every change means every help text is checked, not only the
    // last one.
    auto* help = control<QPlainTextEdit>(u"txtStatus"_s);
    connect(help, &QPlainTextEdit::textChanged, this, [this, help] { m_texts.append(help->toPlainText()); });
}

void HostTextsTest::collectOpenWindows()
{
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        // Hidden top-level windows are skipped, so only what the user could see is checked.
        if (!window->isVisible())
            continue;
        QStringList texts = textsOf(window);
        if (window->objectName() == u"frmFileManager")
            texts.removeFirst(); // its caption is the open folder's path
        // Each text of the file-system lists is removed once from the window's list, because those
        // lists show the real temporary folder and drives, which the program itself does not name.
        for (const QWidget* child : window->findChildren<QWidget*>()) {
            if (showsTheFileSystem(child))
                for (const QString& text : textsOf(child))
                    texts.removeOne(text);
        }
        m_texts.append(texts);
    }
}

void HostTextsTest::showTask(const std::function<void(TaskSettings&)>& change)
{
    // The settings are changed first, then shown and refreshed, so the controls display the
    // changed task before any button is pressed.
    change(m_main.form->settings());
    m_main.form->showSettings();
    m_main.form->refresh();
}

void HostTextsTest::useChooser(const QString& command, const std::function<void(QWidget*)>& use)
{
    // A command is either a menu action's object name or a button's name; the action is looked up
    // first.
    if (auto* item = m_main.form->findChild<QAction*>(command))
        item->trigger();
    else
        press(command);
    auto* chooser = control(u"frmFileManager"_s);
    // The chooser's texts are gathered before use runs, so its own labels count even when use
    // presses OK and the chooser goes away.
    collectOpenWindows();
    use(chooser);
    // The chooser is deleted so that the next useChooser call finds the window it opens, and not
    // this one.
    delete m_main.form->findChild<QWidget*>(u"frmFileManager"_s);
}

// Each help text, from the boxes' focus and the switches' clicks.
void HostTextsTest::showHelpTexts()
{
    // The input file set here is the list item that the click at the end of this function selects.
    showTask([](TaskSettings& s) { s.ListInputFolders = {u"/src/Shop.vbp"_s}; });
    for (const QString& page : {u"General"_s, u"Formatting"_s, u"Database"_s, u"Miscellaneous"_s}) {
        // On each page every visible check box and radio button is clicked, and every line edit
        // and the database list is focused; each of these changes the status help, which the
        // connection records.
        m_main.menuItem(page)->trigger();
        for (QWidget* widget : m_main.form->findChildren<QWidget*>()) {
            if (!widget->isVisible())
                continue;
            if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget))
                static_cast<QAbstractButton*>(widget)->click();
            else if (qobject_cast<QLineEdit*>(widget) || widget->objectName() == u"ListDatabases")
                widget->setFocus(Qt::TabFocusReason);
        }
        collectOpenWindows();
    }
    auto* inputs = control<QListWidget>(u"ListInputFolders"_s);
    m_main.menuItem(u"General"_s)->trigger();
    // A click on the first input file, for the help text that the list shows.
    QTest::mouseClick(inputs->viewport(), Qt::LeftButton, {}, inputs->visualItemRect(inputs->item(0)).center());
}

// Every box Run This Task can show, and the Engine Output window.
void HostTextsTest::showRunBoxes()
{
    FakePlatform& platform = m_main.platform;
    // An empty set of files makes every file the run looks for count as missing, until
    // showLogWindows resets it.
    platform.files = QSet<QString>();
    showTask([](TaskSettings& s) {
        s.chkHTMLHelpOutput = 1;
        s.txtHHCLocation.clear();
    });
    press(u"btnRunTask"_s); // the usual compiler, then the input file
    showTask([](TaskSettings& s) {
        s.chkHTMLHelpOutput = 1;
        s.txtHHCLocation = u"/opt/chm/chmcmd"_s;
        s.ListInputFolders.clear();
    });
    // From here the fake fails to start the engine and gives this reason.
    platform.startError = u"No such file or directory"_s;
    press(u"btnRunTask"_s); // the given compiler, the confirmation, the start that failed
    // Run is pressed once more with an empty command line, to show the box that this case gives.
    control<CommandLineBox>(u"txtCommandLineOptions"_s)->setCommandLine(QString());
    press(u"btnRunTask"_s);

    platform.startError.reset();
    const QString output = m_folder.filePath(u"output.txt"_s);
    QFile file(output);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Documenting Shop.vbp\n");
    file.close();
    // Each start now returns a run over output.txt, so the Engine Output window has a line to
    // show.
    platform.startRun = [output] { return std::make_shared<ProgramRun>(output); };
    m_main.form->refresh();
    press(u"btnRunTask"_s);
    // The output window opens through the event loop, so the test waits for it to appear.
    QTRY_VERIFY(m_main.form->findChild<QWidget*>(u"frmEngineOutput"_s));
    collectOpenWindows();
    // Opening the output folder now fails, so View Output shows its failure box.
    platform.folderError = u"it does not exist"_s;
    press(u"btnViewOutput"_s);
}

// View Logfile without a log and with one, and Find over it.
void HostTextsTest::showLogWindows()
{
    m_main.platform.files.reset(); // the real files from here on
    // With the output folder set to the test folder, the first press finds no log there; the
    // second press finds the one written below.
    showTask([this](TaskSettings& s) { s.txtOutputFolder = m_folder.path(); });
    press(u"btnViewLogfile"_s);
    QFile log(m_folder.filePath(u"Project1.log"_s));
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write("Start\nDocumentation generation took 3 seconds.\nDOCUMENTATION GENERATION COMPLETE\n");
    log.close();
    press(u"btnViewLogfile"_s);
    auto* viewer = control(u"frmViewLog"_s);
    viewer->activateWindow();
    // Ctrl+F is handled by the active window, so the test waits until the viewer is active before
    // sending it.
    QTRY_COMPARE(QApplication::activeWindow(), viewer);
    QTest::keyClick(viewer, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(viewer->findChild<QWidget*>(u"frmFind"_s));
    auto* find = viewer->findChild<QWidget*>(u"frmFind"_s);
    // A word the log does not contain, so Find Next puts a status on lblFindStatus; the test waits
    // for that text before gathering.
    QTest::keyClicks(find->findChild<QLineEdit*>(u"txtFindWhat"_s), u"absent"_s);
    find->findChild<QPushButton*>(u"cmdFindNext"_s)->click();
    QTRY_VERIFY(!find->findChild<QLabel*>(u"lblFindStatus"_s)->text().isEmpty());
    collectOpenWindows();
    viewer->close();
}

// Each mode of the chooser, with the boxes its OK can show and those of the batch files.
void HostTextsTest::showChoosers()
{
    const auto pressOk = [](QWidget* chooser) { chooser->findChild<QPushButton*>(u"cmdOK"_s)->click(); };
    const auto selectFile = [](QWidget* chooser, const QString& name) {
        auto* files = chooser->findChild<QListWidget*>(u"File1"_s);
        files->setCurrentItem(files->findItems(name, Qt::MatchExactly).value(0));
    };
    // A batch file that holds no task settings, for the boxes that Load shows when it reads one.
    QFile task(m_folder.filePath(u"task.bat"_s));
    QVERIFY(task.open(QIODevice::WriteOnly));
    task.write("echo no engine here\r\n");
    task.close();
    // Load is used twice: once with nothing selected, then with task.bat selected.
    useChooser(u"Load"_s, pressOk);
    useChooser(u"Load"_s, [&](QWidget* chooser) {
        selectFile(chooser, u"task.bat"_s);
        pressOk(chooser);
    });
    useChooser(u"btnInputFolder"_s, pressOk);
    // The output folder chooser is opened and then closed without any press.
    useChooser(u"btnOutputFolder"_s, [](QWidget*) {});
    // The compiler location button sits on the Miscellaneous page.
    m_main.menuItem(u"Miscellaneous"_s)->trigger();
    useChooser(u"btnHHCLocation"_s, pressOk);
    // A project name with double quotes inside, for the save's question about settings that would
    // load differently.
    showTask([](TaskSettings& s) { s.txtProjectName = u"Shop \"A\""_s; });
    useChooser(u"Save"_s, [&](QWidget* chooser) {
        auto* name = chooser->findChild<QLineEdit*>(u"txtFileName"_s);
        QTest::keyClicks(name, u"notes.txt"_s);
        pressOk(chooser); // not a batch file
        name->setText(u"task.bat"_s);
        // The fake gives these answers to the next questions in order: Ok to the first and Cancel
        // to the second.
        m_main.platform.answers = {Platform::Answer::Ok, Platform::Answer::Cancel};
        pressOk(chooser); // settings that would load differently, then the overwrite question
    });
}

void HostTextsTest::showDialogs()
{
    // One database row, so the Database page has an entry and the edit box has something to act
    // on.
    showTask([](TaskSettings& s) { AddDatabaseEntry(s.databases, u"Orders"_s, u"SQL Server"_s, u"Data Source=o"_s); });
    m_main.menuItem(u"Database"_s)->trigger();
    press(u"CommandEditDatabase"_s); // no row selected
    press(u"CommandAddDatabase"_s);
    m_main.menuItem(u"About"_s)->trigger();
    collectOpenWindows();
}

void HostTextsTest::posixTextsNameNoWindowsThing()
{
    startPosix();
    collectOpenWindows();
    showHelpTexts();
    showRunBoxes();
    showLogWindows();
    showChoosers();
    showDialogs();
    // Message boxes are shown through the fake platform rather than as windows, so their texts and
    // captions are added from its record.
    for (const FakePlatform::ShownMessage& shown : std::as_const(m_main.platform.messages))
        m_texts << shown.message.text << shown.message.caption;
    // A fixed count, so a box that stops appearing, or a new one, fails the test and must be
    // looked at.
    QCOMPARE(m_main.platform.messages.size(), 18);

    QStringList found;
    for (QString text : std::as_const(m_texts)) {
        // The test folder's path, in both separator forms, becomes "<folder>", so a temporary path
        // on a Windows host (with its drive letter and backslashes) is not reported as the
        // program's own text.
        text.replace(m_folder.path(), u"<folder>"_s).replace(QDir::toNativeSeparators(m_folder.path()), u"<folder>"_s);
        if (const QStringList things = windowsThingsIn(text); !things.isEmpty())
            found.append(things.join(u", "_s) + u" in: "_s + text);
    }
    // The same text recorded more than once, such as a help text shown twice, is reported only
    // once.
    found.removeDuplicates();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u"\n"_s)));
}

void HostTextsTest::windowsTextsAreTheKnownOnes_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addRow("View Output's tooltip") << u"btnViewOutput"_s << u"Open the Output Folder in Windows Explorer"_s;
    QTest::addRow("the compiler's frame") << u"FrameHTMLHelp"_s << u"HTML Help Workshop Settings"_s;
    QTest::addRow("the compiler's help text")
        << u"txtHHCLocation"_s
        << u"Filename and path for the HTML Help compiler supplied with the HTML Help Workshop (hhc.exe). This will "
           u"only need to be modified if it isn't in the folder C:\\Program Files\\HTML Help Workshop. Note that the "
           u"short filename must be used"_s;
}

void HostTextsTest::windowsTextsAreTheKnownOnes()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    // Started without the POSIX conventions, so the window takes its default texts.
    m_main.start();
    m_main.menuItem(u"Miscellaneous"_s)->trigger();
    QWidget* widget = this->control(control);
    // Focus puts the control's help text into the status box, so the status box's text is checked
    // together with the control's own texts.
    widget->setFocus(Qt::TabFocusReason);
    const QStringList shown = textsOf(widget) << this->control<QPlainTextEdit>(u"txtStatus"_s)->toPlainText();
    QVERIFY2(shown.contains(text), qPrintable(shown.join(u'\n')));
}

QTEST_MAIN(HostTextsTest)
#include "tst_hosttexts.moc"
