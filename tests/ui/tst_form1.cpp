/*
 * Tests the main window against a fake platform set to Windows conventions, so paths and texts are
 * the ones the Windows program shows. Each test starts a fresh window and either presets its task
 * settings or acts as a user would: mouse, keys, menus, access keys, drag and drop, or
 * screen-reader actions. It then checks the composed command line, the help box, the visible
 * controls, and what the fake recorded: message boxes, started commands, opened folders and help
 * files. A task is preset through showTask, which changes the settings, shows them in the controls
 * and refreshes the window, in that order. init resets the fake before each test, and cleanup
 * destroys the window.
 */
#include "WindowChecks.h"
#include "platform/FakePlatform.h"
#include "platform/SystemFont.h"
#include "ui/CommandLineBox.h"
#include "ui/Form1.h"
#include "ui/frmFileManager.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionMenuItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The line a new window composes with the program folder C:\Tools\Doc and default settings. Each
// item ends in a space, so tests look for an item with a space on each side, as in " --v=0 ".
const QString DefaultLine =
    u"\"C:\\Tools\\Doc\\Parchwise.exe\" --i=\"\" --o=\"C:\\temp\" --project=\"Project1\" "
    u"--htmlhelpprog=\"C:/Progra~1/HTMLHe~1/hhc.exe\" --gsp=0 --cs=1 --l=1 --c=0 --h=1 --displaydescriptions=1 "
    u"--v=1 --hh=0 --txt=1 "_s;

#ifdef Q_OS_WIN
// System colours set for a test, and set back as they were afterwards.
class SystemColoursForTest
{
public:
    // Reads each index's current colour before setting the new ones, so the destructor can put
    // every colour back. SetSysColors changes the colours for the whole session, not just for this
    // process.
    explicit SystemColoursForTest(const QList<std::pair<int, COLORREF>>& colours)
    {
        for (const auto& [index, colour] : colours) {
            m_indexes.append(index);
            m_before.append(GetSysColor(index));
            m_during.append(colour);
        }
        SetSysColors(int(m_indexes.size()), m_indexes.data(), m_during.data());
    }
    ~SystemColoursForTest() { SetSysColors(int(m_indexes.size()), m_indexes.data(), m_before.data()); }

private:
    // Three parallel lists in the same index order, as SetSysColors takes them.
    QList<INT> m_indexes;
    QList<COLORREF> m_before;
    QList<COLORREF> m_during;
};
#endif

} // namespace

class Form1Test : public QObject
{
    Q_OBJECT

    FakePlatform m_platform;
    // Destroyed in cleanup, so each test starts its own window through start.
    std::unique_ptr<Form1> m_form;

    // Looks up a named child of the window. A missing name ends the whole run with qFatal instead
    // of a null dereference.
    template <typename Widget = QWidget> Widget* control(const QString& name) const
    {
        auto* widget = m_form->findChild<Widget*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }

    // Menu items are QActions looked up by object name, such as "General", "Database" or "Quit".
    QAction* menuItem(const QString& name) const { return control<QAction>(name); }
    // The line as the command-line box holds it, which is also what Run starts.
    QString line() const { return control<CommandLineBox>(u"txtCommandLineOptions"_s)->commandLine(); }
    // The help box, where the window explains the control last used.
    QString help() const { return control<QPlainTextEdit>(u"txtStatus"_s)->toPlainText(); }

    // Starts the program as main does, with the Windows conventions, so its texts are
    // the ones users of the Windows program know.
    void start(const QString& appFolder = u"C:\\Tools\\Doc"_s)
    {
        // The window takes the fake platform, already set to Windows conventions by init. Waiting
        // until it is active lets the focus checks that follow see real focus changes.
        m_form = std::make_unique<Form1>(m_platform, appFolder);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    // Changes the settings, then showSettings copies them into the controls and refresh brings the
    // rest of the window in line.
    void showTask(const std::function<void(TaskSettings&)>& change)
    {
        change(m_form->settings());
        m_form->showSettings();
        m_form->refresh();
    }

    // Gives the focus as Tab would and then presses Tab, so what is tested is the widget losing
    // focus.
    void leaveWithTab(QWidget* widget)
    {
        widget->setFocus(Qt::TabFocusReason);
        QTest::keyClick(widget, Qt::Key_Tab);
    }

    // Picks a menu item as the user does: with the mouse, or by its menu's access key and its own.
    void chooseFromMenu(QAction* item, bool byMouse)
    {
        // The item's parent is the menu it sits in; the menu's own action on the bar is what the
        // mouse clicks.
        auto* menu = qobject_cast<QMenu*>(item->parent());
        QMenuBar* bar = m_form->menuBar();
        // The character after the ampersand: "&File" gives 'F'. A caption without one gives its
        // first character, since indexOf returns -1.
        const auto accessKey = [](const QString& caption) { return caption.at(caption.indexOf(u'&') + 1).toLatin1(); };
        if (byMouse)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        else
            QTest::keyClick(QApplication::focusWidget(), accessKey(menu->title()), Qt::AltModifier);
        // Waits until that menu is the open popup before clicking or keying inside it.
        QTRY_COMPARE(QApplication::activePopupWidget(), menu);
        if (byMouse)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        else
            QTest::keyClick(menu, accessKey(item->text()));
    }

    // Whether the command has done what shows it was carried out.
    bool hasActed(const QString& command) const
    {
        // A window counts as open only if it exists and is visible.
        const auto isOpen = [this](const QString& window) {
            const auto* found = m_form->findChild<QWidget*>(window);
            return found && found->isVisible();
        };
        // Each command is matched with the fake record it leaves behind. View Logfile leaves a
        // message, because the default output folder holds no log.
        if (command == u"Documentation")
            return !m_platform.helpFiles.isEmpty();
        if (command == u"About")
            return isOpen(u"frmAbout"_s);
        if (command == u"btnRunTask")
            return !m_platform.startedCommands.isEmpty();
        if (command == u"btnViewOutput")
            return !m_platform.openedFolders.isEmpty();
        if (command == u"btnViewLogfile")
            return !m_platform.messages.isEmpty(); // no log there
        // Every other command (Load, Save and the folder or compiler buttons) opens the file
        // chooser.
        return isOpen(u"frmFileManager"_s);
    }

    void clickRow(const QString& list, int row)
    {
        auto* widget = control<QListWidget>(list);
        // Clicks the row's centre on the viewport, the widget that receives the list's mouse
        // events.
        const QRect area = widget->visualItemRect(widget->item(row));
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, area.center());
    }

private Q_SLOTS:
    void init()
    {
        // A fresh fake each test, so recorded messages, commands, files and answers never carry
        // over.
        m_platform = FakePlatform();
        m_platform.host = HostConventions::windows();
    }

    void cleanup() { m_form.reset(); }

    void startsOnTheGeneralPageWithTheDefaultLine()
    {
        start();
        QCOMPARE(m_form->windowTitle(), u"Parchwise"_s);
        QCOMPARE(line(), DefaultLine);
        QCOMPARE(control<QLineEdit>(u"txtProjectName"_s)->text(), u"Project1"_s);
        // The window opens with the focus in the project name, and the help box already explains
        // that box.
        QCOMPARE(QApplication::focusWidget(), control(u"txtProjectName"_s));
        QCOMPARE(help(), u"Specifies a name for the project."_s);
        QVERIFY(menuItem(u"General"_s)->isChecked());
        QVERIFY(control(u"FrameGeneral"_s)->isVisible());
        QVERIFY(!control(u"FrameOutputFormatting"_s)->isVisible());
        // The extras frame is both hidden and disabled at start.
        QVERIFY(!control(u"FrameExtras"_s)->isVisible() && !control(u"FrameExtras"_s)->isEnabled());
        // The remove and edit commands start disabled, because no input or database row is
        // selected.
        QVERIFY(!control(u"CommandRemoveInputFolder"_s)->isEnabled());
        QVERIFY(!control(u"CommandEditDatabase"_s)->isEnabled());
        QVERIFY(!control(u"CommandRemoveDatabase"_s)->isEnabled());
        QVERIFY(control(u"btnViewOutput"_s)->isEnabled());
        QCOMPARE(control(u"btnRunTask"_s)->toolTip(), u"Run the Parchwise With Selected Options"_s);
        QCOMPARE(control<QComboBox>(u"ComboCSS"_s)->currentText(), NoStyleSheetRow);
        // The central widget has a fixed size of 616 by 480 pixels.
        QCOMPARE(m_form->centralWidget()->size(), QSize(616, 480));
    }

    void styleSheetsOfTheProgramFolderCanBePicked()
    {
        QTemporaryDir appFolder;
        // An empty style sheet in the program folder gives the combo two rows: no style sheet, and
        // this file.
        QFile(appFolder.filePath(u"Blue.CSS"_s)).open(QIODevice::WriteOnly);
        start(appFolder.path());
        auto* combo = control<QComboBox>(u"ComboCSS"_s);
        QCOMPARE(combo->count(), 2);
        combo->setCurrentIndex(1);
        // Picking the file adds it to the line in lower case, as blue.css.
        QVERIFY(line().endsWith(u" --css=\"blue.css\" "_s));
    }

    void everyControlIsNamedForScreenReaders()
    {
        start();
        const QList<QWidget*> widgets = m_form->findChildren<QWidget*>();
        for (const QWidget* widget : widgets) {
            const bool isControl =
                qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
                qobject_cast<const QAbstractScrollArea*>(widget) || qobject_cast<const QListWidget*>(widget) ||
                qobject_cast<const QComboBox*>(widget) || qobject_cast<const QGroupBox*>(widget) ||
                qobject_cast<const QLabel*>(widget) || qobject_cast<const QTabWidget*>(widget);
            // Widgets without an object name, and Qt's internal ones whose names start with qt_,
            // are skipped; every other named control must carry an accessible name.
            if (isControl && !widget->objectName().isEmpty() && !widget->objectName().startsWith(u"qt_"_s))
                QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
        }
    }

    void everyCaptionFitsItsControl()
    {
        start();
        verifyEveryCaptionFits(m_form.get());
    }

    void pagesFollowTabsAndViewMenu_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("viewItem");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        // Each row gives the tab index, the matching View item, frames that must be shown, and
        // controls that must be hidden on that page.
        QTest::addRow("General") << 0 << u"General"_s
                                 << QStringList{u"FrameGeneral"_s, u"FrameFolderLocations"_s,
                                                u"CommandRemoveInputFolder"_s}
                                 << QStringList{u"FrameOutputFormats"_s, u"FrameDatabaseProperties"_s,
                                                u"FrameHTMLHelp"_s};
        QTest::addRow("Formatting") << 1 << u"Formatting"_s
                                    << QStringList{u"FrameOutputFormats"_s, u"FrameOutputFormatting"_s}
                                    << QStringList{u"FrameGeneral"_s, u"CommandRemoveInputFolder"_s,
                                                   u"FrameStoredProcedures"_s};
        QTest::addRow("Databases") << 2 << u"Database"_s << QStringList{u"FrameDatabaseProperties"_s}
                                   << QStringList{u"FrameFolderLocations"_s, u"CommandRemoveInputFolder"_s,
                                                  u"FrameHTMLHelp"_s};
        QTest::addRow("Miscellaneous") << 3 << u"Miscellaneous"_s
                                       << QStringList{u"FrameHTMLHelp"_s, u"FrameStoredProcedures"_s}
                                       << QStringList{u"FrameGeneral"_s, u"FrameOutputFormatting"_s, u"FrameExtras"_s};
    }

    void pagesFollowTabsAndViewMenu()
    {
        QFETCH(int, tab);
        QFETCH(QString, viewItem);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        start();
        const auto checkPage = [&] {
            for (const QString& name : shown)
                QVERIFY2(control(name)->isVisible(), qPrintable(name));
            for (const QString& name : hidden)
                QVERIFY2(!control(name)->isVisible(), qPrintable(name));
        };

        QTabBar* tabs = control<QTabWidget>(u"TabStrip1"_s)->tabBar();
        // A tab click changes the page but leaves the View menu's check on General, as the next
        // check shows.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        checkPage();
        QVERIFY(menuItem(u"General"_s)->isChecked());

        // The page is first set back to General through the menu and then to the row's page, after
        // which exactly one View item, the row's, is checked.
        menuItem(u"General"_s)->trigger();
        menuItem(viewItem)->trigger();
        checkPage();
        for (const QString& item : {u"General"_s, u"Formatting"_s, u"Database"_s, u"Miscellaneous"_s})
            QCOMPARE(menuItem(item)->isChecked(), item == viewItem);
        // Changing pages never changes the composed line.
        QCOMPARE(line(), DefaultLine);
    }

    void typedTextReachesTheLineWhenTheFocusLeaves()
    {
        start();
        auto* project = control<QLineEdit>(u"txtProjectName"_s);
        project->selectAll();
        QTest::keyClicks(project, u"Alpha"_s);
        // Typed text stays out of the line while the box keeps the focus; only Tab brings it in.
        QCOMPARE(line(), DefaultLine);
        QTest::keyClick(project, Qt::Key_Tab);
        QVERIFY(line().contains(u" --project=\"Alpha\" "_s));
    }

    void tabWalksTheControlsOfTheShownPageInOrder()
    {
        start();
        // One full round of the tab order on the General page, ending back in the project name
        // where the focus started.
        const QStringList order{u"txtStatus"_s,       u"btnInputFolder"_s, u"txtOutputFolder"_s,
                                u"btnOutputFolder"_s, u"chkVerboseMode"_s, u"txtCommandLineOptions"_s,
                                u"btnRunTask"_s,      u"btnQuit"_s,        u"TabStrip1"_s,
                                u"btnViewOutput"_s,   u"btnViewLogfile"_s, u"ListInputFolders"_s,
                                u"txtProjectName"_s};
        for (const QString& name : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* expected = control(name);
            // The tab widget is reached through its tab bar, which is what takes the focus.
            if (auto* tabs = qobject_cast<QTabWidget*>(expected))
                expected = tabs->tabBar();
            QCOMPARE(QApplication::focusWidget(), expected);
        }
    }

    void leavingTheDatabaseListKeepsItsSelection()
    {
        start();
        showTask([](TaskSettings& s) { AddDatabaseEntry(s.databases, u"Orders"_s, u"SQL"_s, u"c"_s); });
        menuItem(u"Database"_s)->trigger();
        clickRow(u"ListDatabases"_s, 0);
        // Tabbing out of the list must not clear its selection, so Remove stays enabled.
        leaveWithTab(control(u"ListDatabases"_s));
        QVERIFY(control(u"CommandRemoveDatabase"_s)->isEnabled());
        QCOMPARE(control<QListWidget>(u"ListDatabases"_s)->selectedItems().size(), 1);
    }

    void clicksRefreshThenExplain_data()
    {
        QTest::addColumn<QString>("viewItem");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("helpText");
        // The item is what the click puts in the line. The help text names Alpha, the project
        // typed before the click, as in Alpha.txt.
        QTest::addRow("text output") << u"Formatting"_s << u"chkTextOutput"_s << u" --txt=0 "_s
                                     << u"Whether the report should be exported as plain text format (using the "
                                        u"filename Alpha.txt)."_s;
        QTest::addRow("HTML Help output") << u"Formatting"_s << u"chkHTMLHelpOutput"_s << u" --hh=1 "_s
                                          << u"Whether the output should be compiled in HTML Help format (using the "
                                             u"filename Alpha.chm)."_s;
        QTest::addRow("verbose mode") << u"General"_s << u"chkVerboseMode"_s << u" --v=0 "_s
                                      << u"Verbose mode outputs script status to console."_s;
        QTest::addRow("guess stored procedures")
            << u"Miscellaneous"_s << u"CheckGuessStoredProcedureCalls"_s << u" --gsp=1 "_s
            << u"If checked the Parchwise will attempt to guess where stored procedures are called from in code"_s;
        QTest::addRow("colour-coded entities") << u"Formatting"_s << u"optColorCodeEntities"_s << u" --c=1 --h=0 "_s
                                               << u"Whether entities in the source code should be color coded."_s;
    }

    void clicksRefreshThenExplain()
    {
        QFETCH(QString, viewItem);
        QFETCH(QString, name);
        QFETCH(QString, item);
        QFETCH(QString, helpText);
        start();
        auto* project = control<QLineEdit>(u"txtProjectName"_s);
        project->selectAll();
        QTest::keyClicks(project, u"Alpha"_s);
        // Changing the page moves the focus to the tab strip, so Alpha is already in the line
        // before the click.
        menuItem(viewItem)->trigger();

        auto* button = control<QAbstractButton>(name);
        // Clicks near the left edge at half height, on the indicator rather than at the widget's
        // centre.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        QVERIFY2(line().contains(item), qPrintable(line()));
        QCOMPARE(help(), helpText);
    }

    void aSwitchTheProgramChangesRunsItsClickHandling()
    {
        start();
        showTask([](TaskSettings& s) { s.chkHTMLHelpOutput = 1; });
        // setChecked is a change made by code, not a click, yet it updates the line, the help and
        // the settings just as a click does.
        control<QCheckBox>(u"chkHTMLHelpOutput"_s)->setChecked(false);
        QVERIFY(line().contains(u" --hh=0 "_s));
        QVERIFY(help().startsWith(u"Whether the output should be compiled in HTML Help format"_s));
        QCOMPARE(m_form->settings().chkHTMLHelpOutput, 0);
    }

    void removeSelectedInputFile()
    {
        start();
        showTask([](TaskSettings& s) { s.ListInputFolders = {u"C:\\a.vbp"_s, u"C:\\b.vbg"_s}; });
        auto* remove = control<QPushButton>(u"CommandRemoveInputFolder"_s);
        // With no row selected, Remove removes nothing even though it is enabled.
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(control<QListWidget>(u"ListInputFolders"_s)->count(), 2);
        QVERIFY(remove->isEnabled());

        clickRow(u"ListInputFolders"_s, 0);
        QCOMPARE(help(), u"Specifies the input Visual Basic files (either .vbp or .vbg)"_s);
        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(line().contains(u" --i=\"C:\\b.vbg\" "_s));
        // After a removal no row is selected for the user, though Remove stays enabled while rows
        // remain.
        QVERIFY(remove->isEnabled());
        // No row is picked for the user: a second click removes nothing.
        QVERIFY(control<QListWidget>(u"ListInputFolders"_s)->selectedItems().isEmpty());
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(m_form->settings().ListInputFolders, QStringList{u"C:\\b.vbg"_s});

        clickRow(u"ListInputFolders"_s, 0);
        QTest::mouseClick(remove, Qt::LeftButton);
        // Removing the last input leaves an empty --i item and disables Remove.
        QVERIFY(line().contains(u" --i=\"\" "_s));
        QVERIFY(!remove->isEnabled());
        QVERIFY(m_form->settings().ListInputFolders.isEmpty());
    }

    void databaseRowClickEnablesRemoveOfThatEntry()
    {
        start();
        showTask([](TaskSettings& s) {
            AddDatabaseEntry(s.databases, u"Orders"_s, u"SQL"_s, u"o"_s);
            AddDatabaseEntry(s.databases, QString(), u"SQL"_s, u"unnamed"_s);
            AddDatabaseEntry(s.databases, u"Stock"_s, u"SQL"_s, u"s"_s);
        });
        menuItem(u"Database"_s)->trigger();
        auto* remove = control<QPushButton>(u"CommandRemoveDatabase"_s);
        QVERIFY(!remove->isEnabled());
        // Remove is enabled only after a click on a row.
        clickRow(u"ListDatabases"_s, 1);
        QVERIFY(remove->isEnabled());

        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(line().contains(u" --db=\"Orders\" "_s));
        // After the removal the settings still hold two entries while the list shows a single row.
        QCOMPARE(m_form->settings().databases.count(), 2);
        QCOMPARE(control<QListWidget>(u"ListDatabases"_s)->count(), 1);
        // Disabled again, because the removal leaves no row selected.
        QVERIFY(!remove->isEnabled());
    }

    void fileNewKeepsInputsDatabasesAndTwoSwitches()
    {
        start();
        showTask([](TaskSettings& s) {
            s.ListInputFolders = {u"C:\\a.vbp"_s};
            AddDatabaseEntry(s.databases, u"Orders"_s, u"SQL"_s, u"o"_s);
            s.CheckGuessStoredProcedureCalls = 1;
            s.CheckExtras = 1;
            s.txtProjectName = u"Shop"_s;
            s.chkTextOutput = 0;
            s.setOptColorCodeEntities(true);
        });
        // File New puts the project name, text output and entity option back to their defaults. It
        // keeps the inputs, the databases, the stored-procedure guess and the extras switch.
        menuItem(u"New"_s)->trigger();

        QCOMPARE(control<QLineEdit>(u"txtProjectName"_s)->text(), u"Project1"_s);
        QVERIFY(control<QCheckBox>(u"chkTextOutput"_s)->isChecked());
        QVERIFY(control<QRadioButton>(u"optHyperlinkEntities"_s)->isChecked());
        QVERIFY(control<QCheckBox>(u"CheckGuessStoredProcedureCalls"_s)->isChecked());
        QVERIFY(control<QCheckBox>(u"CheckExtras"_s)->isChecked());
        QCOMPARE(control<QListWidget>(u"ListInputFolders"_s)->count(), 1);
        QVERIFY(line().contains(u" --i=\"C:\\a.vbp\" "_s));
        QVERIFY(line().contains(u" --db=\"Orders\" "_s));
        // The kept guess switch sits among the default switches that follow it in the line.
        QVERIFY(line().contains(u" --gsp=1 --cs=1 --l=1 --c=0 --h=1 "_s));
        // File New also empties the help box.
        QCOMPARE(help(), QString());
    }

    void viewLogfileWithoutALogSaysSo()
    {
        start();
        // The default output folder holds no log in the fake, so the click shows an error box
        // instead of the log viewer.
        QTest::mouseClick(control<QPushButton>(u"btnViewLogfile"_s), Qt::LeftButton);
        QCOMPARE(m_platform.messages.size(), 1);
        const Platform::Message expected{u"The Logfile could not be found"_s, u"Parchwise Configurator"_s,
                                         Platform::Icon::Error, Platform::Buttons::Ok};
        QCOMPARE(m_platform.messages.first().message, expected);
        QVERIFY(!m_form->findChild<QDialog*>(u"frmViewLog"_s));
    }

    void commandsHandTheHostWhatItOpens()
    {
        start();
        QTest::mouseClick(control<QPushButton>(u"btnViewOutput"_s), Qt::LeftButton);
        menuItem(u"Documentation"_s)->trigger();
        // Each command hands its target to the platform: View Output the output folder,
        // Documentation the .chm next to the program.
        QCOMPARE(m_platform.openedFolders, QStringList{u"C:\\temp"_s});
        QCOMPARE(m_platform.helpFiles, QStringList{u"C:\\Tools\\Doc\\Parchwise.chm"_s});
        QVERIFY(m_platform.messages.isEmpty());
    }

    void viewOutputOfAFolderTheDesktopCannotOpenSaysSo()
    {
        start();
        // Makes the fake's folder opening fail with this reason, which the window quotes in its
        // message.
        m_platform.folderError = u"it does not exist"_s;
        QTest::mouseClick(control<QPushButton>(u"btnViewOutput"_s), Qt::LeftButton);
        QCOMPARE(m_platform.messages.size(), 1);
        const Platform::Message expected{u"The Output Folder C:\\temp cannot be opened: it does not exist"_s,
                                         u"Parchwise Configurator"_s, Platform::Icon::Error, Platform::Buttons::Ok};
        QCOMPARE(m_platform.messages.first().message, expected);
        // The box is owned by the main window.
        QCOMPARE(m_platform.messages.first().owner, m_form.get());
    }

    void runThisTaskShowsEachOfItsBoxes_data()
    {
        QTest::addColumn<int>("htmlHelp");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("files"); // the files that exist
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("startError");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("started");

        // The confirmation text uses a CRLF line break.
        const QString confirmation =
            u"Run the Parchwise with these options?\r\nNote that files in the output folder may be overwritten!"_s;
        const QStringList shop{u"C:\\src\\Shop.vbp"_s};
        // With no files at all the compiler is missing: its error comes first and the confirmation
        // follows. With no inputs there is nothing else to check, so the engine is still started.
        QTest::addRow("compiler missing")
            << 1 << QStringList() << QStringList() << true << QString()
            << QStringList{u"The HTML Help Compiler C:/Progra~1/HTMLHe~1/hhc.exe cannot be found, so HTML Help "
                           u"documentation will not be created"_s,
                           confirmation}
            << QStringList{u"Parchwise Configurator"_s, u"Parchwise"_s} << true;
        // A missing input file stops the run before the confirmation is asked.
        QTest::addRow("input file missing")
            << 0 << shop << QStringList() << true << QString()
            << QStringList{u"The Input File C:\\src\\Shop.vbp cannot be found, so the Parchwise will not be run"_s}
            << QStringList{u"Parchwise"_s} << false;
        QTest::addRow("confirmation cancelled") << 0 << shop << shop << false << QString() << QStringList{confirmation}
                                                << QStringList{u"Parchwise"_s} << false;
        QTest::addRow("confirmed") << 0 << shop << shop << true << QString() << QStringList{confirmation}
                                   << QStringList{u"Parchwise"_s} << true;
        // The start fails in the fake, but the command still counts as started. The confirmation
        // comes first and the failure box second.
        QTest::addRow("engine cannot be started")
            << 0 << QStringList() << QStringList() << true << u"The system cannot find the file specified."_s
            << QStringList{confirmation, u"The program C:\\Tools\\Doc\\Parchwise.exe could not be started: The "
                                         u"system cannot find the file specified."_s}
            << QStringList{u"Parchwise"_s, u"Parchwise Configurator"_s} << true;
    }

    void runThisTaskShowsEachOfItsBoxes()
    {
        QFETCH(int, htmlHelp);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, files);
        QFETCH(bool, confirm);
        QFETCH(QString, startError);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, captions);
        QFETCH(bool, started);
        m_platform.files = QSet<QString>(files.cbegin(), files.cend());
        if (!startError.isEmpty())
            m_platform.startError = startError;
        // One answer for each box, in the order the boxes show. Only the confirmation in the
        // cancelled row gets Cancel.
        for (const QString& text : std::as_const(texts))
            m_platform.answers.append(text.startsWith(u"Run the"_s) && !confirm ? Platform::Answer::Cancel
                                                                                : Platform::Answer::Ok);
        start();
        showTask([&](TaskSettings& s) {
            s.chkHTMLHelpOutput = htmlHelp;
            s.ListInputFolders = inputs;
        });

        QTest::mouseClick(control<QPushButton>(u"btnRunTask"_s), Qt::LeftButton);

        QStringList shownTexts;
        QStringList shownCaptions;
        for (const FakePlatform::ShownMessage& shown : std::as_const(m_platform.messages)) {
            shownTexts.append(shown.message.text);
            shownCaptions.append(shown.message.caption);
            QCOMPARE(shown.owner, m_form.get());
            const bool question = shown.message.text.startsWith(u"Run the"_s);
            // The confirmation has no icon and offers OK and Cancel; every other box has the error
            // icon and OK only.
            QCOMPARE(shown.message.icon, question ? Platform::Icon::None : Platform::Icon::Error);
            QCOMPARE(shown.message.buttons, question ? Platform::Buttons::OkCancel : Platform::Buttons::Ok);
        }
        QCOMPARE(shownTexts, texts);
        QCOMPARE(shownCaptions, captions);
        // The started command is exactly the line the window shows.
        QCOMPARE(m_platform.startedCommands, started ? QStringList{line()} : QStringList());
    }

    void runSwitchesHTMLHelpOffBeforeSayingWhy()
    {
        // With no files, both the compiler and the input file are missing.
        m_platform.files = QSet<QString>();
        start();
        showTask([](TaskSettings& s) {
            s.chkHTMLHelpOutput = 1;
            s.txtProjectName = u"Shop"_s;
            s.ListInputFolders = {u"C:\\src\\Shop.vbp"_s};
        });
        auto* htmlHelp = control<QCheckBox>(u"chkHTMLHelpOutput"_s);
        const QString helpText = u"Whether the output should be compiled in HTML Help format (using the filename "
                                 u"Shop.chm)."_s;
        const auto switchedOff = [&] {
            QVERIFY(!htmlHelp->isChecked());
            QCOMPARE(m_form->settings().chkHTMLHelpOutput, 0);
            QVERIFY2(line().contains(u" --hh=0 "_s), qPrintable(line()));
            QCOMPARE(help(), helpText);
        };
        int boxes = 0;
        // Runs as each box is shown, so HTML Help must already be switched off everywhere when the
        // first box appears, not only afterwards.
        m_platform.onMessage = [&](const Platform::Message&) {
            ++boxes;
            switchedOff();
        };

        QTest::mouseClick(control<QPushButton>(u"btnRunTask"_s), Qt::LeftButton);

        // Two boxes and no confirmation, because the missing input file stops the run.
        QCOMPARE(boxes, 2); // the compiler, then the missing input file
        switchedOff();
        QVERIFY(m_platform.startedCommands.isEmpty());
    }

    void runStartsAHandEditedLineAsTyped()
    {
        start();
        auto* box = control<CommandLineBox>(u"txtCommandLineOptions"_s);
        box->setFocus();
        box->selectAll();
        // The double space and the unknown --extra are started exactly as typed; the line is not
        // recomposed.
        const QString typed = u"\"C:\\Tools\\Doc\\Parchwise.exe\" --v=0  --project=\"Mine\" --extra"_s;
        QTest::keyClicks(box, typed);

        QTest::mouseClick(control<QPushButton>(u"btnRunTask"_s), Qt::LeftButton);

        QCOMPARE(m_platform.startedCommands, QStringList{typed});
        QCOMPARE(line(), typed);
    }

    void quittingClosesEveryWindow_data()
    {
        QTest::addColumn<bool>("byCloseBox");
        QTest::addRow("File Quit") << false;
        QTest::addRow("close box") << true;
    }

    void quittingClosesEveryWindow()
    {
        QFETCH(bool, byCloseBox);
        QTemporaryDir output;
        start();
        showTask([&](TaskSettings& s) { s.txtOutputFolder = output.path(); });
        // A log in the output folder lets View Logfile open its viewer.
        QFile(output.filePath(u"Project1.log"_s)).open(QIODevice::WriteOnly);

        QTest::mouseClick(control<QPushButton>(u"btnInputFolder"_s), Qt::LeftButton);
        menuItem(u"Database"_s)->trigger();
        QTest::mouseClick(control<QPushButton>(u"CommandAddDatabase"_s), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(u"btnViewLogfile"_s), Qt::LeftButton);
        menuItem(u"About"_s)->trigger();
        // The four windows opened just before: the chooser, the database dialog, the log viewer
        // and About.
        const QStringList windows{u"frmFileManager"_s, u"FormAddDatabase"_s, u"frmViewLog"_s, u"frmAbout"_s};
        for (const QString& name : windows)
            QVERIFY2(control(name)->isVisible(), qPrintable(name));
        // The input-folder button opens the chooser in InputFile mode.
        QCOMPARE(control<frmFileManager>(u"frmFileManager"_s)->chooserMode(), u"InputFile"_s);
        QCOMPARE(control(u"FormAddDatabase"_s)->findChild<QPushButton*>(u"CommandAdd"_s)->text(), u"Add"_s);

        if (byCloseBox)
            m_form->close();
        else
            menuItem(u"Quit"_s)->trigger();
        QVERIFY(!m_form->isVisible());
        // Waits until no child of that name remains, which can take event processing after the
        // main window closes.
        for (const QString& name : windows)
            QTRY_VERIFY2(!m_form->findChild<QWidget*>(name), qPrintable(name));
    }

    void openingAMenuIsNoFocusChange_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("Alt alone") << u"Alt"_s;
        QTest::addRow("Alt+F") << u"Alt+F"_s;
        QTest::addRow("mouse") << u"mouse"_s;
    }

    // A line edited by hand survives a trip to the menus before File Save.
    void openingAMenuIsNoFocusChange()
    {
        QFETCH(QString, how);
        start();
        auto* project = control<QLineEdit>(u"txtProjectName"_s);
        QTest::keyClicks(project, u"X"_s);
        // A hand-edited line and a known help text. Recomposing on a focus change would overwrite
        // both, because the project name now holds the typed X.
        control<CommandLineBox>(u"txtCommandLineOptions"_s)->setCommandLine(u"edited by hand"_s);
        m_form->setStatus(u"unchanged"_s);
        QMenuBar* bar = m_form->menuBar();
        if (how == u"Alt") {
            // Alt pressed and released alone moves the focus to the menu bar without opening a
            // menu.
            QTest::keyPress(project, Qt::Key_Alt);
            QTest::keyRelease(project, Qt::Key_Alt);
            QTRY_COMPARE(QApplication::focusWidget(), bar);
        } else {
            if (how == u"Alt+F")
                QTest::keyClick(project, Qt::Key_F, Qt::AltModifier);
            else
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().first()).center());
            QTRY_VERIFY(QApplication::activePopupWidget());
            // The first Escape closes the open menu; the Escape on the bar then gives the focus
            // back to the project name.
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        }
        QTest::keyClick(bar, Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), project);
        QCOMPARE(line(), u"edited by hand"_s);
        QCOMPARE(help(), u"unchanged"_s);
    }

    void commandsTakeInWhatIsStillBeingTyped_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("item"); // what the line says of it
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("way");
        struct Box
        {
            QString name, page, typed, item;
            QStringList pageButtons;
        };
        // For each box: its page, the text typed into it, how the line shows that text, and the
        // buttons on its page that open a chooser.
        const QList<Box> boxes{
            {u"txtProjectName"_s,
             u"General"_s,
             u"Typed"_s,
             u" --project=\"Typed\" "_s,
             {u"btnInputFolder"_s, u"btnOutputFolder"_s}},
            {u"txtOutputFolder"_s, u"General"_s, u"C:\\Typed"_s, u" --o=\"C:\\Typed\" "_s, {u"btnOutputFolder"_s}},
            {u"txtHHCLocation"_s,
             u"Miscellaneous"_s,
             u"C:\\Typed.exe"_s,
             u" --htmlhelpprog=\"C:\\Typed.exe\" "_s,
             {u"btnHHCLocation"_s}},
        };
        // Per box: 4 menu items × 2 ways, plus 1 shortcut, plus 2 ways for each button. That gives
        // 8 + 1 + 10 = 19 rows for the project name and 17 for each of the other boxes, 53 in all.
        for (const Box& box : boxes) {
            const auto row = [&](const QString& command, const QString& way) {
                QTest::addRow("%s: %s by %s", qPrintable(box.name), qPrintable(command), qPrintable(way))
                    << box.name << box.page << box.typed << box.item << command << way;
            };
            for (const QString& item : {u"Load"_s, u"Save"_s, u"Documentation"_s, u"About"_s}) {
                row(item, u"menu"_s);
                row(item, u"access key"_s);
            }
            row(u"Documentation"_s, u"shortcut"_s);
            for (const QString& button :
                 QStringList{u"btnRunTask"_s, u"btnViewOutput"_s, u"btnViewLogfile"_s} + box.pageButtons) {
                row(button, u"mouse"_s);
                row(button, u"screen reader"_s);
            }
        }
    }

    // A command acts on the line the window shows, with what the box holds, as if the focus had left it.
    void commandsTakeInWhatIsStillBeingTyped()
    {
        QFETCH(QString, box);
        QFETCH(QString, page);
        QFETCH(QString, typed);
        QFETCH(QString, item);
        QFETCH(QString, command);
        QFETCH(QString, way);
        start();
        menuItem(page)->trigger();
        auto* edit = control<QLineEdit>(box);
        // Focused as Tab would focus it, so its later loss of focus behaves as after a real Tab.
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        // The typed text has not reached the line yet, so only the command can bring it in.
        QVERIFY(!line().contains(item));

        if (way == u"menu" || way == u"access key")
            chooseFromMenu(menuItem(command), way == u"menu");
        else if (way == u"shortcut")
            QTest::keySequence(edit, menuItem(command)->shortcut());
        else if (way == u"mouse")
            QTest::mouseClick(control<QPushButton>(command), Qt::LeftButton);
        else
            QAccessible::queryAccessibleInterface(control(command))
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::pressAction());

        // Waits for the command's own effect before the line is checked.
        QTRY_VERIFY(hasActed(command));
        QVERIFY2(line().contains(item), qPrintable(line()));
        // Taking in the typed text leaves the help box empty.
        QCOMPARE(help(), QString());
        // Every command started matches the line shown, which already includes the typed text.
        for (const QString& started : std::as_const(m_platform.startedCommands))
            QCOMPARE(started, line());
    }

    void theViewMenuMarksThePageWithACheckMark()
    {
        start();
        // Reaches the protected member through a pointer to it: the menu is no MenuProbe to cast to.
        struct MenuProbe : QMenu
        {
            static void styleOption(const QMenu* menu, QStyleOptionMenuItem* option, const QAction* item)
            {
                (menu->*&MenuProbe::initStyleOption)(option, item);
            }
        };
        const QMenu* view = control<QMenu>(u"View"_s);
        for (QAction* item : view->actions()) {
            QStyleOptionMenuItem option;
            MenuProbe::styleOption(view, &option, item);
            // The View items are checkable without being exclusive, so a check mark is drawn
            // instead of a radio dot.
            QCOMPARE(option.checkType, QStyleOptionMenuItem::NonExclusive);
        }
        menuItem(u"Miscellaneous"_s)->trigger();
        QVERIFY(menuItem(u"Miscellaneous"_s)->isChecked() && !menuItem(u"General"_s)->isChecked());
    }

    // The separator lines under the menu bar and the command-line and help boxes take the colours
    // of the host's scheme: on Windows the system colours themselves (for the test ones no palette
    // has), elsewhere the palette's colours nearest in meaning.
    void theLinesAndBoxesTakeTheSystemColours()
    {
#ifdef Q_OS_WIN
        // Test colours for the inactive caption and border; the window colour is read below but
        // not changed.
        const SystemColoursForTest scheme({{COLOR_INACTIVECAPTION, RGB(0x12, 0x34, 0x56)},
                                           { COLOR_INACTIVEBORDER,
                                             RGB(0xab, 0xcd, 0xef) }});
        const QColor titleBar(0x12, 0x34, 0x56);
        const QColor border(0xab, 0xcd, 0xef);
        const COLORREF window = GetSysColor(COLOR_WINDOW);
        const QColor background(GetRValue(window), GetGValue(window), GetBValue(window));
#else
        // Off Windows the expected colours are the palette roles named in the comment above.
        const QPalette palette = QApplication::palette();
        const QColor titleBar = palette.color(QPalette::Dark);
        const QColor border = palette.color(QPalette::Window);
        const QColor background = palette.color(QPalette::Base);
#endif
        start();
        // The colour at the centre of the top pixel row of a grabbed line.
        const auto middleOf = [this](const QString& line) {
            const QImage picture = control(line)->grab().toImage();
            return picture.pixel(picture.width() / 2, 0);
        };
        QCOMPARE(middleOf(u"Line1"_s), titleBar.rgb());
        QCOMPARE(middleOf(u"Line2"_s), background.rgb());
        for (const QString& name : {u"txtCommandLineOptions"_s, u"txtStatus"_s}) {
            const QImage picture = control<QAbstractScrollArea>(name)->viewport()->grab().toImage();
            // Sampled 3 pixels in from the viewport's bottom-right corner, where the border colour
            // must show.
            QCOMPARE(picture.pixel(picture.width() - 3, picture.height() - 3), border.rgb());
        }
        const QImage projectName = control(u"txtProjectName"_s)->grab().toImage();
        // The project name box must not take the border colour that the two text boxes use.
        QVERIFY(projectName.pixel(projectName.width() - 5, projectName.height() / 2) != border.rgb());
    }

    void theEntityOptionsStopWhereTheSelectedOneIs()
    {
        start();
        menuItem(u"Formatting"_s)->trigger();
        auto* viewOutput = control(u"btnViewOutput"_s);
        viewOutput->setFocus(Qt::TabFocusReason);
        QTest::keyClick(viewOutput, Qt::Key_Tab);
        // Tab from View Output reaches only the selected entity option and skips the other one.
        QCOMPARE(QApplication::focusWidget(), control(u"optHyperlinkEntities"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control(u"btnViewLogfile"_s));

        control<QRadioButton>(u"optColorCodeEntities"_s)->click();
        viewOutput->setFocus(Qt::TabFocusReason);
        QTest::keyClick(viewOutput, Qt::Key_Tab);
        // After colour coding is chosen, Tab lands on that option instead.
        QCOMPARE(QApplication::focusWidget(), control(u"optColorCodeEntities"_s));
    }

    void switchingPagesPutsTheFocusOnTheTabs_data()
    {
        QTest::addColumn<bool>("byTab");
        QTest::addRow("tab click") << true;
        QTest::addRow("View menu") << false;
    }

    // The focus leaves the hidden page for the tab strip, not for a control that would put up its help.
    void switchingPagesPutsTheFocusOnTheTabs()
    {
        QFETCH(bool, byTab);
        start();
        auto* output = control<QLineEdit>(u"txtOutputFolder"_s);
        // The output folder box holds the focus when the page is hidden.
        output->setFocus(Qt::TabFocusReason);
        QTabBar* tabs = control<QTabWidget>(u"TabStrip1"_s)->tabBar();
        if (byTab)
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        else
            menuItem(u"Database"_s)->trigger();
        QCOMPARE(QApplication::focusWidget(), tabs);
        // The help box is emptied instead of explaining a control on the new page.
        QCOMPARE(help(), QString());
    }

    void controlsSitInsideTheirFrames()
    {
        start();
        const QList<QGroupBox*> frames = m_form->findChildren<QGroupBox*>();
        for (const QGroupBox* frame : frames) {
            QStyleOptionGroupBox option;
            option.initFrom(frame);
            option.text = frame->title();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            // The frame rectangle as the style draws it, title included.
            const QRect border =
                frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, frame);
            for (const QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                QVERIFY2(child->geometry().top() > border.top(), qPrintable(child->objectName()));
        }
    }

    void theLineBreaksOnlyBetweenItems()
    {
        start();
        showTask([](TaskSettings& s) {
            s.ListInputFolders = {u"C:\\src\\Shop.vbp"_s, u"C:\\src\\Admin.vbg"_s};
            AddDatabaseEntry(s.databases, u"Orders"_s, u"Microsoft Access"_s,
                             u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db\\orders.mdb"_s);
            s.CheckGuessStoredProcedureCalls = 1;
        });
        auto* box = control<CommandLineBox>(u"txtCommandLineOptions"_s);
        // The rows as they are shown, read as a screen reader reads them.
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(box)->textInterface();
        QVERIFY(text);
        // The accessible text is the line itself, with no inserted breaks.
        QCOMPARE(text->text(0, text->characterCount()), line());
        QStringList rows;
        // Walks the rows by line boundary, each starting where the previous one ended. The start
        // check confirms that no text is skipped.
        for (int offset = 0, start = 0, end = 0; offset < text->characterCount(); offset = end) {
            rows.append(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end));
            QCOMPARE(start, offset);
        }
        QVERIFY(rows.size() > 2);
        // Every row but the last ends in a space, so breaks fall only after spaces.
        for (qsizetype row = 0; row + 1 < rows.size(); ++row)
            QVERIFY2(rows[row].endsWith(u' '), qPrintable(rows[row]));
        QCOMPARE(rows.join(QString()), line());
        // Copying gives the line itself.
        box->selectAll();
        box->copy();
        // Copying gives the line itself, without row breaks.
        QCOMPARE(QApplication::clipboard()->text(), line());
    }

    // A word wider than the box fills rows of its own, each cut where it is full; the words
    // around it still end their rows at spaces.
    void aWordWiderThanTheBoxIsCutWhereTheRowIsFull()
    {
        start();
        auto* box = control<CommandLineBox>(u"txtCommandLineOptions"_s);
        // 3 + 40 × 12 + 8 = 491 characters with no space, too wide for one row of the box.
        const QString word = u"C:\\"_s + u"Verzeichnis\\"_s.repeated(40) + u"Shop.vbp"_s;
        const QString item = u"--i=\""_s + word + u"\" "_s;
        const QString typed = u"\"C:\\Parchwise.exe\" "_s + item + u"--o=\"C:\\out\" --v=1 "_s;
        box->setCommandLine(typed);
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(box)->textInterface();
        QStringList rows;
        for (int offset = 0, start = 0, end = 0; offset < text->characterCount(); offset = end)
            rows.append(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end));
        QCOMPARE(rows.join(QString()), typed);
        QVERIFY(rows.size() > 3);
        for (const QString& row : std::as_const(rows)) {
            // Each row, trimmed, fits within the viewport's width.
            QVERIFY2(box->fontMetrics().horizontalAdvance(row.trimmed()) <= box->viewport()->width(), qPrintable(row));
            // A row that does not end in a space must be a piece of the long item.
            QVERIFY2(row.endsWith(u' ') || item.contains(row), qPrintable(row));
        }
    }

    void editingTheLineByHandTakesWhatTheUserSees()
    {
        start();
        auto* box = control<CommandLineBox>(u"txtCommandLineOptions"_s);
        box->setFocus(); // the project name's LostFocus recomposes first
        box->setCommandLine(u"run --o=1"_s);
        // Ctrl+End and four Backspaces remove "-o=1", leaving "run -". Typing "-v=1 /x" then gives
        // "run --v=1 /x".
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->commandLine(), u"run -"_s);
        QTest::keyClicks(box, u"-v=1 /x"_s);
        QCOMPARE(box->commandLine(), u"run --v=1 /x"_s);
    }

    void oneFontThroughout()
    {
        start();
        const QFont font = m_form->font();
        // The window's font is also the application's, the menus', the tool tips' and a new
        // message box's.
        QCOMPARE(QApplication::font(), font);
        QCOMPARE(control<QMenu>(u"File"_s)->font(), font);
        QCOMPARE(m_form->menuBar()->font(), font);
        QCOMPARE(QToolTip::font(), font);
        QMessageBox box;
        QCOMPARE(box.font(), font);
        // A face the host really has: one the font list lacks would fall back to its first face, a serif.
#ifdef Q_OS_WIN
        QCOMPARE(QFontInfo(font).family(), SystemFaceOf(u"MS Shell Dlg 2"_s));
#else
        // The face expected on hosts other than Windows.
        QCOMPARE(QFontInfo(font).family(), u"Liberation Sans"_s);
#endif
    }

    void droppedFilesAreTakenAsTheChooserTakesThem()
    {
        QTemporaryDir folder;
        for (const QString& name : {u"Shop.VBP"_s, u"notes.txt"_s}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QFile task(folder.filePath(u"task.bat"_s));
        QVERIFY(task.open(QIODevice::WriteOnly));
        // One task line with a CRLF ending.
        task.write("\"C:\\Tools\\Doc\\Parchwise.exe\" --project=\"Dropped\" \r\n");
        task.close();
        // The dropped files are real, so paths follow this host's conventions instead of Windows'.
        m_platform.host = HostConventions::host(); // real files, named as this host names them
        start();
        // Sends a drag-enter and then a drop to the target. It returns whether the enter was
        // accepted, that is, whether the target would take the files at all.
        const auto drop = [&](QWidget* target, const QStringList& names) {
            QMimeData data;
            QList<QUrl> urls;
            for (const QString& name : names)
                urls.append(QUrl::fromLocalFile(folder.filePath(name)));
            data.setUrls(urls);
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &enter);
            QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &dropped);
            return enter.isAccepted();
        };
        QWidget* inputList = control<QListWidget>(u"ListInputFolders"_s)->viewport();
        // A drop holding only a text file is refused. A mixed drop is accepted, but only the
        // project file is kept, with native separators.
        QVERIFY(!drop(inputList, {u"notes.txt"_s}));
        QVERIFY(drop(inputList, {u"Shop.VBP"_s, u"notes.txt"_s}));
        QCOMPARE(m_form->settings().ListInputFolders,
                 QStringList{QDir::toNativeSeparators(folder.filePath(u"Shop.VBP"_s))});
        QVERIFY(line().contains(u"Shop.VBP\" "_s));
        QVERIFY(m_platform.messages.isEmpty());

        // A task file dropped on the project name is loaded: its name comes in and the inputs are
        // emptied, as the task line has no --i.
        QVERIFY(drop(control(u"txtProjectName"_s), {u"task.bat"_s}));
        QCOMPARE(control<QLineEdit>(u"txtProjectName"_s)->text(), u"Dropped"_s);
        QVERIFY(m_form->settings().ListInputFolders.isEmpty());
    }

    // As "ParchwiseConfigurator TASK.bat" does it: the same checks and messages as File Load.
    void openingATaskFromOutsideLoadsItAsFileLoadDoes()
    {
        QTemporaryDir folder;
        QFile task(folder.filePath(u"task.bat"_s));
        QVERIFY(task.open(QIODevice::WriteOnly));
        task.write("\"C:\\Tools\\Doc\\Parchwise.exe\" --project=\"Outside\" --o=\"C:\\out\" \r\n");
        task.close();
        start();
        // Opening the task by path loads it without any box.
        m_form->openBatchFile(folder.filePath(u"task.bat"_s));
        QCOMPARE(control<QLineEdit>(u"txtProjectName"_s)->text(), u"Outside"_s);
        QVERIFY(line().contains(u" --o=\"C:\\out\" "_s));
        QVERIFY(m_platform.messages.isEmpty());

        // A missing batch file shows a box quoting its path and leaves the loaded task as it was.
        m_form->openBatchFile(folder.filePath(u"missing.bat"_s));
        QCOMPARE(m_platform.messages.size(), 1);
        QVERIFY(m_platform.messages.first().message.text.startsWith(
            u"The batch file %1 could not be read: "_s.arg(folder.filePath(u"missing.bat"_s))));
        QCOMPARE(control<QLineEdit>(u"txtProjectName"_s)->text(), u"Outside"_s);
    }

    void openingAnOpenDialogOnlyChangesItsMode()
    {
        start();
        menuItem(u"Load"_s)->trigger();
        QWidget* chooser = control(u"frmFileManager"_s);
        menuItem(u"Save"_s)->trigger();
        // Save reuses the chooser that Load opened and only changes its mode; no second chooser is
        // created.
        QCOMPARE(qobject_cast<frmFileManager*>(chooser)->chooserMode(), u"SaveFile"_s);
        QCOMPARE(m_form->findChildren<QDialog*>(u"frmFileManager"_s).size(), 1);
        QCOMPARE(control(u"frmFileManager"_s), chooser);
    }
};

QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
