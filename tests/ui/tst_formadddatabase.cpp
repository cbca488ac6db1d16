/*
 * Drives the Add Database dialog through the main window's Databases page and checks what it
 * writes to the settings' database table, the list and the command line. Each test starts the
 * fixture with entries put straight into the table, then opens the dialog with Add New or Edit
 * Selected, types, and presses Add/Update or Cancel. An edit must stay tied to the entry it was
 * opened for, even when rows are removed, equal twins exist or the task is reloaded. The later
 * tests check layout in twips, tab order, the absence of default buttons and control naming.
 * cleanup stops the fixture after every test, so each test must call startWith first.
 */
#include "WindowChecks.h"
#include "ui/FormAddDatabase.h"
#include "ui/Twips.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// One table entry, as a test puts it in or expects to read it back; a null QString name stands for
// an unnamed entry.
struct Entry
{
    QString name;
    QString typeText;
    QString connection;
};

} // namespace

class FormAddDatabaseTest : public QObject
{
    Q_OBJECT

    MainWindowFixture m_main;

    // The main window on its Databases page, with these entries listed.
    void startWith(const QList<Entry>& entries)
    {
        // Entries are added to the table after start and before refresh, so the list is built from
        // them; triggering the Database menu item then shows the page holding the list and its
        // buttons.
        m_main.start();
        for (const Entry& entry : entries)
            AddDatabaseEntry(m_main.form->settings().databases, entry.name, entry.typeText, entry.connection);
        m_main.form->refresh();
        m_main.menuItem(u"Database"_s)->trigger();
    }

    // The live table in the main form's settings, so checks see every change the dialog made.
    DatabaseTable& table() const { return m_main.form->settings().databases; }

    // Looks the button up among the main window's controls; press does the same inside the dialog.
    void click(const QString& button) const { QTest::mouseClick(m_main.control<QPushButton>(button), Qt::LeftButton); }

    template <typename Widget = QWidget> Widget* field(const QString& name) const
    {
        return m_main.controlOf<Widget>(u"FormAddDatabase"_s, name);
    }

    void press(const QString& button) const { QTest::mouseClick(field<QPushButton>(button), Qt::LeftButton); }

    // Clicks the centre of the row's visual rectangle on the viewport, as a user would, so the
    // list's own selection handling runs.
    void clickRow(int row) const
    {
        auto* list = m_main.control<QListWidget>(u"ListDatabases"_s);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    // Returns the dialog that the click made the active window.
    FormAddDatabase* openDialog(const QString& button) const
    {
        click(button);
        return m_main.activeWindow<FormAddDatabase>(u"FormAddDatabase"_s);
    }

    // Selecting everything first makes the keystrokes replace what the box held.
    void typeInto(const QString& box, const QString& text) const
    {
        auto* edit = field<QLineEdit>(box);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    QString buttonCaption() const { return field<QPushButton>(u"CommandAdd"_s)->text(); }
    int typeRow() const { return field<QComboBox>(u"ComboDatabaseType"_s)->currentIndex(); }
    QString typed(const QString& box) const { return field<QLineEdit>(box)->text(); }

    // Key is given by table position in the tests, so verifyEntry(2, ...) reads the third entry.
    void verifyEntry(DatabaseTable::Key key, const Entry& expected) const
    {
        QCOMPARE(table().name(key), expected.name);
        QCOMPARE(table().typeText(key), expected.typeText);
        QCOMPARE(table().connection(key), expected.connection);
    }

private Q_SLOTS:
    void cleanup() { m_main.stop(); }

    // Row 0 of the combo gives "SQL Server" and row 1 "Microsoft Access"; listRows says whether
    // the new entry shows in the list, which an entry with an empty name does not.
    void addNewAddsWhatWasTypedUntrimmed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<int>("listRows");
        QTest::addRow("nothing typed") << QString() << 0 << QString() << u"SQL Server"_s << 0;
        QTest::addRow("typed with spaces") << u" Orders "_s << 1 << u"DSN=orders; "_s << u"Microsoft Access"_s << 1;
    }

    void addNewAddsWhatWasTypedUntrimmed()
    {
        QFETCH(QString, name);
        QFETCH(int, row);
        QFETCH(QString, connection);
        QFETCH(QString, typeText);
        QFETCH(int, listRows);
        // Starts from an empty table, so the dialog opens blank with the first type chosen and
        // focus in the name box.
        startWith({});
        const QPointer<FormAddDatabase> dialog = openDialog(u"CommandAddDatabase"_s);
        QCOMPARE(dialog->windowTitle(), u"Add Database"_s);
        QCOMPARE(buttonCaption(), u"Add"_s);
        QCOMPARE(QApplication::focusWidget(), field(u"TextDatabaseName"_s));
        auto* types = field<QComboBox>(u"ComboDatabaseType"_s);
        QCOMPARE(types->count(), 2);
        QCOMPARE(types->itemText(0), u"SQL Server"_s);
        QCOMPARE(types->itemText(1), u"Microsoft Access"_s);
        QCOMPARE(types->currentIndex(), 0);
        QVERIFY(!types->isEditable());
        QVERIFY(typed(u"TextDatabaseName"_s).isEmpty() && typed(u"TextConnectionString"_s).isEmpty());

        typeInto(u"TextDatabaseName"_s, name);
        types->setCurrentIndex(row);
        typeInto(u"TextConnectionString"_s, connection);
        press(u"CommandAdd"_s);

        QCOMPARE(table().count(), 1);
        // Name and connection are stored as typed, spaces included: " Orders " stays " Orders ".
        verifyEntry(0, {name, typeText, connection});
        QCOMPARE(m_main.control<QListWidget>(u"ListDatabases"_s)->count(), listRows);
        // The command line names the entry in --db only when it is listed, so the empty-name row
        // must leave no --db="" in it.
        QCOMPARE(m_main.line().contains(u" --db=\"%1\" "_s.arg(name)), listRows == 1);
        // The dialog closes after Add; QTRY_VERIFY waits because the QPointer only clears once the
        // window is destroyed.
        QTRY_VERIFY(!dialog);
    }

    // row is the combo row the stored type text selects; stored is what Update writes back. Short
    // texts from a batch file map to their long forms, while "access" in lower case matches
    // neither and falls to row 0.
    void editOpensOnTheEntryAndUpdateWritesTheLongTypeText_data()
    {
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("stored");
        QTest::addRow("Microsoft Access") << u"Microsoft Access"_s << 1 << u"Microsoft Access"_s;
        QTest::addRow("Access from a batch file") << u"Access"_s << 1 << u"Microsoft Access"_s;
        QTest::addRow("SQL Server") << u"SQL Server"_s << 0 << u"SQL Server"_s;
        QTest::addRow("SQL from a batch file") << u"SQL"_s << 0 << u"SQL Server"_s;
        QTest::addRow("hand-written type") << u"access"_s << 0 << u"SQL Server"_s;
    }

    void editOpensOnTheEntryAndUpdateWritesTheLongTypeText()
    {
        QFETCH(QString, typeText);
        QFETCH(int, row);
        QFETCH(QString, stored);
        startWith({{u"Orders"_s, typeText, u"DSN=orders"_s}});
        clickRow(0);
        const QPointer<FormAddDatabase> dialog = openDialog(u"CommandEditDatabase"_s);
        QCOMPARE(dialog->windowTitle(), u"Add Database"_s);
        QCOMPARE(buttonCaption(), u"Update"_s);
        QCOMPARE(typed(u"TextDatabaseName"_s), u"Orders"_s);
        QCOMPARE(typed(u"TextConnectionString"_s), u"DSN=orders"_s);
        QCOMPARE(typeRow(), row);

        press(u"CommandAdd"_s);
        QCOMPARE(table().count(), 1);
        verifyEntry(0, {u"Orders"_s, stored, u"DSN=orders"_s});
        // A list row reads "name - type", so it shows the long type text after Update.
        QCOMPARE(m_main.control<QListWidget>(u"ListDatabases"_s)->item(0)->text(), u"Orders - "_s + stored);
        QTRY_VERIFY(!dialog);
    }

    void cancelAndCloseBoxChangeNothing_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("byCloseBox");
        QTest::addRow("Add New, Cancel") << u"CommandAddDatabase"_s << false;
        QTest::addRow("Add New, close box") << u"CommandAddDatabase"_s << true;
        QTest::addRow("Edit Selected, Cancel") << u"CommandEditDatabase"_s << false;
        QTest::addRow("Edit Selected, close box") << u"CommandEditDatabase"_s << true;
    }

    void cancelAndCloseBoxChangeNothing()
    {
        QFETCH(QString, opener);
        QFETCH(bool, byCloseBox);
        // A selected row lets Edit Selected open, so both openers are exercised on the same entry.
        startWith({{u"Orders"_s, u"Access"_s, u"o"_s}});
        clickRow(0);
        // A hand-edited line survives until the next recomposition, so it shows whether one ran.
        const QString handEdited = u"edited by hand"_s;
        // Setting the line by hand means any recomposition caused by Cancel or the close box would
        // overwrite it.
        m_main.control<CommandLineBox>(u"txtCommandLineOptions"_s)->setCommandLine(handEdited);

        const QPointer<FormAddDatabase> dialog = openDialog(opener);
        typeInto(u"TextDatabaseName"_s, u"Changed"_s);
        // Row 0 differs from the stored "Access", so a change the dialog kept would show up in the
        // table.
        field<QComboBox>(u"ComboDatabaseType"_s)->setCurrentIndex(0);
        if (byCloseBox)
            dialog->close();
        else
            press(u"CommandCancel"_s);

        QTRY_VERIFY(!dialog);
        QCOMPARE(table().count(), 1);
        verifyEntry(0, {u"Orders"_s, u"Access"_s, u"o"_s});
        QCOMPARE(m_main.line(), handEdited);
        // The row selected before opening stays selected after the dialog goes.
        QCOMPARE(m_main.control<QListWidget>(u"ListDatabases"_s)->selectedItems().size(), 1);
    }

    void editAfterAnUnnamedEntryLandsOnTheRowsEntry()
    {
        // The unnamed middle entry is not listed, so list row 1 is table entry 2, Stock.
        startWith(
            {{u"Orders"_s, u"SQL"_s, u"o"_s}, {QString(), u"SQL"_s, u"unnamed"_s}, {u"Stock"_s, u"Access"_s, u"s"_s}});
        clickRow(1);
        openDialog(u"CommandEditDatabase"_s);
        QCOMPARE(typed(u"TextDatabaseName"_s), u"Stock"_s);
        QCOMPARE(typed(u"TextConnectionString"_s), u"s"_s);
        // Stock's "Access" selects combo row 1.
        QCOMPARE(typeRow(), 1);

        typeInto(u"TextDatabaseName"_s, u"Stock2"_s);
        press(u"CommandAdd"_s);
        QCOMPARE(table().count(), 3);
        verifyEntry(1, {QString(), u"SQL"_s, u"unnamed"_s});
        verifyEntry(2, {u"Stock2"_s, u"Microsoft Access"_s, u"s"_s});
        // --db joins listed names with "|" and skips the unnamed entry: Orders|Stock2.
        QVERIFY(m_main.line().contains(u" --db=\"Orders|Stock2\" "_s));
    }

    void editWithNoRowSelectedAsksForOne()
    {
        startWith({{u"Orders"_s, u"SQL"_s, u"o"_s}});
        // The Edit button stays enabled with no row selected; the check happens on the click.
        QVERIFY(m_main.control(u"CommandEditDatabase"_s)->isEnabled());
        click(u"CommandEditDatabase"_s);

        QCOMPARE(m_main.platform.messages.size(), 1);
        const Platform::Message expected{u"Select the database to edit in the list."_s, u"Parchwise Configurator"_s,
                                         Platform::Icon::Error, Platform::Buttons::Ok};
        QCOMPARE(m_main.platform.messages.first().message, expected);
        // No dialog is created when nothing is selected.
        QCOMPARE(m_main.countOf(u"FormAddDatabase"_s), 0);
        QCOMPARE(table().count(), 1);
        verifyEntry(0, {u"Orders"_s, u"SQL"_s, u"o"_s});
    }

    void aSecondClickWhileOpenLeavesTheDialogAsItWasSetUp_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("adds");
        // adds says whether the dialog was opened for a new entry; the second opener must not turn
        // it into the other kind.
        QTest::addRow("Add New, then Edit Selected") << u"CommandAddDatabase"_s << u"CommandEditDatabase"_s << true;
        QTest::addRow("Edit Selected, then Add New") << u"CommandEditDatabase"_s << u"CommandAddDatabase"_s << false;
    }

    void aSecondClickWhileOpenLeavesTheDialogAsItWasSetUp()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, adds);
        startWith({{u"Orders"_s, u"SQL"_s, u"o"_s}, {u"Stock"_s, u"SQL"_s, u"s"_s}});
        clickRow(0);
        const QPointer<FormAddDatabase> dialog = openDialog(first);
        const QString caption = buttonCaption();
        typeInto(u"TextDatabaseName"_s, u"New"_s);
        // Selecting row 1 before the second click shows that the open dialog keeps the target it
        // was opened with.
        clickRow(1);
        click(second);

        QCOMPARE(m_main.countOf(u"FormAddDatabase"_s), 1);
        QCOMPARE(m_main.control<FormAddDatabase>(u"FormAddDatabase"_s), dialog.get());
        QCOMPARE(buttonCaption(), caption);
        QCOMPARE(typed(u"TextDatabaseName"_s), u"New"_s);

        press(u"CommandAdd"_s);
        // Stock, selected at the second click, is left alone in both cases.
        verifyEntry(1, {u"Stock"_s, u"SQL"_s, u"s"_s});
        if (adds) {
            QCOMPARE(table().count(), 3);
            verifyEntry(0, {u"Orders"_s, u"SQL"_s, u"o"_s});
            // An added entry takes the combo's default "SQL Server" and the empty connection
            // string.
            verifyEntry(2, {u"New"_s, u"SQL Server"_s, QString()});
        } else {
            QCOMPARE(table().count(), 2);
            // The edit keeps Orders' connection "o" and writes the long type text for combo row 0.
            verifyEntry(0, {u"New"_s, u"SQL Server"_s, u"o"_s});
        }
    }

    // Removing an earlier row shifts the edited entry from position 1 to 0; Update must still find
    // it there.
    void anEditFollowsItsEntryWhenAnEarlierOneIsRemoved()
    {
        startWith({{u"Orders"_s, u"SQL"_s, u"o"_s}, {u"Stock"_s, u"SQL"_s, u"s"_s}, {u"Sales"_s, u"SQL"_s, u"a"_s}});
        clickRow(1);
        openDialog(u"CommandEditDatabase"_s);
        typeInto(u"TextDatabaseName"_s, u"Stock2"_s);
        clickRow(0);
        click(u"CommandRemoveDatabase"_s);

        press(u"CommandAdd"_s);
        QCOMPARE(table().count(), 2);
        verifyEntry(0, {u"Stock2"_s, u"SQL Server"_s, u"s"_s});
        verifyEntry(1, {u"Sales"_s, u"SQL"_s, u"a"_s});
        // No question is asked because the edited entry is still in the table.
        QVERIFY(m_main.platform.messages.isEmpty());
    }

    void anEditOfARemovedEntryOffersToAddIt()
    {
        startWith({{u"Orders"_s, u"SQL"_s, u"o"_s}, {u"Stock"_s, u"SQL"_s, u"s"_s}});
        clickRow(1);
        const QPointer<FormAddDatabase> dialog = openDialog(u"CommandEditDatabase"_s);
        typeInto(u"TextDatabaseName"_s, u"Stock2"_s);
        clickRow(1);
        // Row 1 is the entry the dialog edits, so Update finds it gone.
        click(u"CommandRemoveDatabase"_s);

        // The queued Cancel answers the question that Update raises.
        m_main.platform.answers = {Platform::Answer::Cancel};
        press(u"CommandAdd"_s);
        QCOMPARE(m_main.platform.messages.size(), 1);
        const Platform::Message question{
            u"The database \"Stock\" is no longer in the list. Add what you entered as a new database?"_s,
            u"Parchwise Configurator"_s, Platform::Icon::None, Platform::Buttons::OkCancel};
        QCOMPARE(m_main.platform.messages.first().message, question);
        // Cancel adds nothing and leaves the dialog open with what was typed.
        QCOMPARE(table().count(), 1);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(typed(u"TextDatabaseName"_s), u"Stock2"_s);

        // This second press ends with the typed name appended, keeping the removed entry's
        // connection "s" and the combo's "SQL Server".
        press(u"CommandAdd"_s);
        QCOMPARE(table().count(), 2);
        verifyEntry(0, {u"Orders"_s, u"SQL"_s, u"o"_s});
        verifyEntry(1, {u"Stock2"_s, u"SQL Server"_s, u"s"_s});
        QTRY_VERIFY(!dialog);
    }

    // Of two equal entries, the one the dialog was opened for is edited, never its twin: once
    // it is removed, or the task loaded anew, Update asks before it adds what was typed.
    void anEditNeverLandsOnAnEqualEntry_data()
    {
        QTest::addColumn<int>("edited");
        // removed equals edited in the rows that remove one: the dialog's own entry goes while its
        // equal twin stays.
        QTest::addColumn<int>("removed"); // -1: a batch file with the same entries is loaded instead
        QTest::addRow("second removed") << 1 << 1;
        QTest::addRow("first removed") << 0 << 0;
        QTest::addRow("task loaded") << 0 << -1;
    }

    void anEditNeverLandsOnAnEqualEntry()
    {
        QFETCH(int, edited);
        QFETCH(int, removed);
        // Entries 0 and 1 are equal in every field, so matching by content alone could land on the
        // twin.
        startWith({{u"Orders"_s, u"SQL"_s, u"o"_s}, {u"Orders"_s, u"SQL"_s, u"o"_s}, {u"Stock"_s, u"SQL"_s, u"s"_s}});
        clickRow(edited);
        const QPointer<FormAddDatabase> dialog = openDialog(u"CommandEditDatabase"_s);
        typeInto(u"TextDatabaseName"_s, u"Orders2"_s);
        if (removed >= 0) {
            clickRow(removed);
            click(u"CommandRemoveDatabase"_s);
        } else {
            // The current command line, written to a batch file with a CRLF ending and loaded
            // back, yields equal entries that the dialog was not opened for.
            QTemporaryDir folder;
            const QString path = folder.filePath(u"task.bat"_s);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(m_main.line().toUtf8() + "\r\n");
            file.close();
            m_main.form->loadBatchFile(path);
        }
        // A copy of the table taken before Update, so the name and type lists can be compared
        // after the Cancel answer.
        const DatabaseTable before = table();

        m_main.platform.answers = {Platform::Answer::Cancel};
        press(u"CommandAdd"_s);
        QCOMPARE(m_main.platform.messages.size(), 1);
        QCOMPARE(m_main.platform.messages.first().message.text,
                 u"The database \"Orders\" is no longer in the list. Add what you entered as a new database?"_s);
        // After Cancel neither the twin nor any other entry has changed.
        QCOMPARE(table().DatabaseNames, before.DatabaseNames);
        QCOMPARE(table().DatabaseTypes, before.DatabaseTypes);
        QVERIFY(dialog && dialog->isVisible());
    }

    void aFullTableRefusesTheEntryAndKeepsWhatWasTyped()
    {
        startWith({});
        // Fills the table to its limit through the same helper the tests use for setup; each call
        // must succeed.
        for (int k = 0; k < DatabaseTable::MaxEntries; ++k)
            QVERIFY(AddDatabaseEntry(table(), QString(), u"SQL"_s, QString()));
        const QPointer<FormAddDatabase> dialog = openDialog(u"CommandAddDatabase"_s);
        typeInto(u"TextDatabaseName"_s, u"Extra"_s);
        press(u"CommandAdd"_s);

        QCOMPARE(m_main.platform.messages.size(), 1);
        const Platform::Message expected{u"No more databases can be added: the task holds 32768 already."_s,
                                         u"Parchwise Configurator"_s, Platform::Icon::Error, Platform::Buttons::Ok};
        QCOMPARE(m_main.platform.messages.first().message, expected);
        // The refusal leaves the table at its limit and the dialog open with "Extra" still in the
        // name box.
        QCOMPARE(table().count(), DatabaseTable::MaxEntries);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(typed(u"TextDatabaseName"_s), u"Extra"_s);
    }

    void laidOutAsDrawn()
    {
        startWith({});
        FormAddDatabase* dialog = openDialog(u"CommandAddDatabase"_s);
        // Sizes are in twips converted by Twips; the dialog measures 8085 by 1500 twips.
        QCOMPARE(dialog->size(), QSize(Twips(8085), Twips(1500)));
        const QList<std::pair<QString, QRect>> places{
            {u"LabelDatabaseName"_s, TwipsRect(120, 120, 1335, 255)},
            {u"TextDatabaseName"_s, TwipsRect(1440, 120, 3135, 375)},
            {u"Label1"_s, TwipsRect(4680, 120, 1335, 255)},
            {u"ComboDatabaseType"_s, TwipsRect(6000, 120, 2055, 315)},
            {u"Label2"_s, TwipsRect(120, 600, 1335, 255)},
            {u"TextConnectionString"_s, TwipsRect(1440, 600, 6615, 375)},
            {u"CommandAdd"_s, TwipsRect(5760, 1080, 1095, 375)},
            {u"CommandCancel"_s, TwipsRect(6960, 1080, 1095, 375)},
        };
        const auto verifyPlaces = [&] {
            for (const auto& [name, geometry] : places)
                QVERIFY2(field(name)->geometry() == geometry, qPrintable(name));
        };
        verifyPlaces();
        const QPoint ownerCentre = m_main.form->frameGeometry().center();
        // The dialog's frame centre must lie within 4 pixels (Manhattan distance) of the main
        // window's.
        QVERIFY((dialog->frameGeometry().center() - ownerCentre).manhattanLength() <= 4);

        // Growing the dialog by 200 by 100 pixels must leave every control where it was placed;
        // nothing stretches or moves with the window.
        dialog->resize(dialog->width() + 200, dialog->height() + 100);
        QCOMPARE(dialog->size(), QSize(Twips(8085) + 200, Twips(1500) + 100));
        verifyPlaces();
    }

    void tabWalksTheControlsInOrder()
    {
        startWith({});
        openDialog(u"CommandAddDatabase"_s);
        // Focus starts in the name box, so five Tab presses walk the other four controls and wrap
        // back to it.
        const QStringList order{u"ComboDatabaseType"_s, u"TextConnectionString"_s, u"CommandAdd"_s, u"CommandCancel"_s,
                                u"TextDatabaseName"_s};
        for (const QString& name : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), field(name));
        }
    }

    void enterAndEscPressNoButton_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addRow("Enter in the name") << u"TextDatabaseName"_s << int(Qt::Key_Return);
        QTest::addRow("Enter on Add") << u"CommandAdd"_s << int(Qt::Key_Return);
        QTest::addRow("keypad Enter on Cancel") << u"CommandCancel"_s << int(Qt::Key_Enter);
        QTest::addRow("Esc in the name") << u"TextDatabaseName"_s << int(Qt::Key_Escape);
        QTest::addRow("Esc on Add") << u"CommandAdd"_s << int(Qt::Key_Escape);
    }

    void enterAndEscPressNoButton()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        startWith({});
        const QPointer<FormAddDatabase> dialog = openDialog(u"CommandAddDatabase"_s);
        for (const QString& name : {u"CommandAdd"_s, u"CommandCancel"_s}) {
            const auto* button = field<QPushButton>(name);
            // Neither button is default or auto-default, so Enter has no button to press.
            QVERIFY(!button->isDefault() && !button->autoDefault());
        }
        QWidget* widget = field(focus);
        widget->setFocus(Qt::TabFocusReason);
        QTest::keyClick(widget, Qt::Key(key));
        // Lets any queued close or click run before the dialog is checked.
        QCoreApplication::processEvents();

        QVERIFY(dialog && dialog->isVisible());
        // Nothing was added, so neither key pressed Add.
        QCOMPARE(table().count(), 0);
    }

    void everyControlIsNamedAndEveryCaptionFits_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addRow("Add") << u"CommandAddDatabase"_s;
        QTest::addRow("Edit") << u"CommandEditDatabase"_s;
    }

    void everyControlIsNamedAndEveryCaptionFits()
    {
        QFETCH(QString, opener);
        startWith({{u"Orders"_s, u"SQL"_s, u"o"_s}});
        clickRow(0);
        const FormAddDatabase* dialog = openDialog(opener);
        verifyEveryControlIsNamed(dialog);
        verifyEveryCaptionFits(dialog);
        // The Add button's accessible name follows its caption, Add or Update, in both modes.
        QCOMPARE(field(u"CommandAdd"_s)->accessibleName(), buttonCaption());
    }
};

QTEST_MAIN(FormAddDatabaseTest)
#include "tst_formadddatabase.moc"
