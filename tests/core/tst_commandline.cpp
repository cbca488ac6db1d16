/*
 * Tests RefreshCommandLine, which turns a TaskSettings record into the engine's command line, the
 * database rows shown beside it and the flags that enable buttons. Each case starts from
 * freshTask, which holds the defaults ResetSettings gives under the chosen host conventions. It
 * then changes some fields and either compares the whole line or checks for a substring that must,
 * or must not, appear. Data-driven cases carry a Mutation, a callable stored in the test table, so
 * any set of field changes can make up a row.
 */
#include "core/CommandLine.h"
#include "platform/HostConventions.h"

#include <QDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

using Mutation = std::function<void(TaskSettings&)>;
Q_DECLARE_METATYPE(Mutation)

namespace {

// The program folder for lines composed with Windows conventions; every expected line begins with
// the engine path inside it.
const QString AppFolder = u"C:\\Tools\\Doc"_s;

// The settings of a fresh task: defaults, no style sheets beyond none.
TaskSettings freshTask(const HostConventions& host = HostConventions::windows())
{
    TaskSettings settings;
    // An empty program folder is passed; the defaults this gives under Windows conventions are
    // output folder C:\temp and project Project1.
    ResetSettings(settings, QString(), host);
    return settings;
}

QString compose(const TaskSettings& settings)
{
    // Always composes with Windows conventions, so the expected texts use backslashes and the
    // Windows default folders.
    return RefreshCommandLine(settings, AppFolder, HostConventions::windows()).line;
}

void addEntries(TaskSettings& settings, const QStringList& names, const QStringList& types, const QStringList& conns)
{
    // The names list decides how many entries are added; types and connections are read with
    // value(i), so a shorter list, even {}, gives empty strings for the missing places.
    for (qsizetype i = 0; i < names.size(); ++i)
        AddDatabaseEntry(settings.databases, names[i], types.value(i), conns.value(i));
}

} // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshTaskGivesTheDocumentedLine()
    {
        // With the defaults there is no --db group and no --css item, because the none row is
        // selected; the line still ends with a space after its last item.
        QCOMPARE(compose(freshTask()),
                 u"\"C:\\Tools\\Doc\\Parchwise.exe\" --i=\"\" --o=\"C:\\temp\" --project=\"Project1\" "
                 u"--htmlhelpprog=\"C:/Progra~1/HTMLHe~1/hhc.exe\" --gsp=0 --cs=1 --l=1 --c=0 --h=1 "
                 u"--displaydescriptions=1 --v=1 --hh=0 --txt=1 "_s);
    }

    void fullTaskGivesTheDocumentedLineAndRows()
    {
        TaskSettings settings = freshTask();
        settings.ListInputFolders = {u"C:\\src\\Shop.vbp"_s, u"C:\\src\\Admin.vbg"_s};
        settings.txtOutputFolder = u"C:\\out\\Shop"_s;
        settings.txtProjectName = u"Shop"_s;
        AddDatabaseEntry(settings.databases, u"Orders"_s, u"Microsoft Access"_s,
                         u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db\\orders.mdb"_s);
        AddDatabaseEntry(settings.databases, u"Stock"_s, u"SQL"_s, u"Provider=SQLOLEDB;Initial Catalog=Stock"_s);
        settings.CheckGuessStoredProcedureCalls = 1;
        // ComboCSS holds the rows and the selected index; selecting row 1 ("blue") adds
        // --css="blue.css" at the end of the line.
        settings.ComboCSS = {{NoStyleSheetRow, u"blue"_s}, 1};

        // Each recognised type text is written in its short word in --databasetypes, while each
        // row keeps the type text exactly as entered.
        const CommandLineResult result = RefreshCommandLine(settings, AppFolder, HostConventions::windows());
        QCOMPARE(
            result.line,
            u"\"C:\\Tools\\Doc\\Parchwise.exe\" --i=\"C:\\src\\Shop.vbp|C:\\src\\Admin.vbg\" --o=\"C:\\out\\Shop\" "
            u"--project=\"Shop\" --db=\"Orders|Stock\" --databasetypes=\"Access|SQL\" "
            u"--dsn=\"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db\\orders.mdb|"
            u"Provider=SQLOLEDB;Initial Catalog=Stock\" --htmlhelpprog=\"C:/Progra~1/HTMLHe~1/hhc.exe\" "
            u"--gsp=1 --cs=1 --l=1 --c=0 --h=1 --displaydescriptions=1 --v=1 --hh=0 --txt=1 --css=\"blue.css\" "_s);
        // Each row pairs "name - type" with the table key of the entry it shows.
        const QList<DatabaseRow> rows{{u"Orders - Microsoft Access"_s, 0}, {u"Stock - SQL"_s, 1}};
        QCOMPARE(result.rows, rows);
    }

    void posixHostNamesTheEngineWithSlashes()
    {
        const HostConventions posix = HostConventions::posix();
        // Under POSIX conventions the engine keeps its file name but is joined with "/", and the
        // output default becomes QDir::tempPath().
        const QString line = RefreshCommandLine(freshTask(posix), u"/opt/parchwise"_s, posix).line;
        QVERIFY(line.startsWith(u"\"/opt/parchwise/Parchwise.exe\" --i=\"\" --o=\""_s + QDir::tempPath() + u"\" "_s));
        QVERIFY(line.contains(u" --htmlhelpprog=\"/usr/bin/chmcmd\" "_s));
    }

    void itemsFollowTheSettings_data()
    {
        QTest::addColumn<Mutation>("mutate");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("absent");

        // Blank input rows are dropped before the inputs are joined with "|", so a blank gives no
        // doubled, leading or trailing bar.
        QTest::addRow("empty input rows add no bar") << Mutation([](TaskSettings& s) {
            s.ListInputFolders = {QString(), u"a.vbp"_s, QString(), u"b.vbg"_s, QString()};
        }) << u" --i=\"a.vbp|b.vbg\" "_s << QString();
        QTest::addRow("duplicate inputs both written") << Mutation([](TaskSettings& s) {
            s.ListInputFolders = {u"a.vbp"_s, u"a.vbp"_s};
        }) << u" --i=\"a.vbp|a.vbp\" "_s << QString();
        // An empty output folder still writes --o, with empty quotes.
        QTest::addRow("empty output folder")
            << Mutation([](TaskSettings& s) { s.txtOutputFolder.clear(); }) << u" --o=\"\" --project=\""_s << QString();
        QTest::addRow("empty project name") << Mutation([](TaskSettings& s) { s.txtProjectName.clear(); })
                                            << u" --project=\"\" --htmlhelpprog="_s << QString();
        // Values are written as they are: the spaces, quote and bar in " a\"b|c " all reach the
        // line unchanged.
        QTest::addRow("values are not trimmed or escaped")
            << Mutation([](TaskSettings& s) { s.txtProjectName = u" a\"b|c "_s; }) << u" --project=\" a\"b|c \" "_s
            << QString();
        // An empty compiler path drops the whole --htmlhelpprog item, so --project is followed
        // directly by --gsp.
        QTest::addRow("empty compiler leaves its item out")
            << Mutation([](TaskSettings& s) { s.txtHHCLocation.clear(); }) << u" --project=\"Project1\" --gsp=0 "_s
            << u"--htmlhelpprog"_s;
        // Index 0 is the none row, which writes no --css item even though other rows exist.
        QTest::addRow("no style sheet") << Mutation([](TaskSettings& s) {
            s.ComboCSS = {{NoStyleSheetRow, u"blue"_s}, 0};
        }) << u" --txt=1 "_s << u"--css"_s;
        QTest::addRow("both entity options off") << Mutation([](TaskSettings& s) {
            s.optColorCodeEntities = false;
            s.optHyperlinkEntities = false;
        }) << u" --c=0 --h=0 "_s << QString();
        // setOptColorCodeEntities(true) clears the hyperlink option, so --h reads 0 even when
        // every other switch is on.
        QTest::addRow("every switch on") << Mutation([](TaskSettings& s) {
            s.CheckGuessStoredProcedureCalls = s.chkColorCoding = s.chkLineNumbering = 1;
            s.chkDisplayDescriptions = s.chkVerboseMode = s.chkHTMLHelpOutput = s.chkTextOutput = 1;
            s.setOptColorCodeEntities(true);
        }) << u" --gsp=1 --cs=1 --l=1 --c=1 --h=0 --displaydescriptions=1 --v=1 --hh=1 --txt=1 "_s
                                         << QString();
        // CheckExtras is kept in the settings but never composed, so no "--e" item appears.
        QTest::addRow("extras never written")
            << Mutation([](TaskSettings& s) { s.CheckExtras = 1; }) << u"--txt=1 "_s << u"--e"_s;
    }

    void itemsFollowTheSettings()
    {
        QFETCH(Mutation, mutate);
        QFETCH(QString, expected);
        QFETCH(QString, absent);
        TaskSettings settings = freshTask();
        mutate(settings);
        const QString line = compose(settings);
        // The composed line is printed on failure, which shows where the expected text went
        // astray.
        QVERIFY2(line.contains(expected), qPrintable(line));
        // An empty absent column means that row checks only for presence.
        QVERIFY2(absent.isEmpty() || !line.contains(absent), qPrintable(line));
        QVERIFY(line.endsWith(u' '));
    }

    // Each row gives parallel name, type and connection lists, the --db/--databasetypes/--dsn
    // group expected between --project and --htmlhelpprog (empty when no group is written), and
    // the expected row texts.
    void databaseGroup_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("connections");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("rows");

        QTest::addRow("no databases") << QStringList() << QStringList() << QStringList() << QString() << QStringList();
        // An entry with an empty name is left out of both the line and the rows.
        QTest::addRow("empty name gives nothing")
            << QStringList{QString(), u"B"_s} << QStringList{u"SQL"_s, u"Access"_s} << QStringList{u"c1"_s, u"c2"_s}
            << u"--db=\"B\" --databasetypes=\"Access\" --dsn=\"c2\" "_s << QStringList{u"B - Access"_s};
        // When no entry has a recognised type text, the whole group is left out, but every named
        // entry still gets a row, even one with an empty type ("A - ").
        QTest::addRow("unrecognised types only")
            << QStringList{u"A"_s, u"B"_s} << QStringList{QString(), u"Oracle"_s} << QStringList{u"c1"_s, u"c2"_s}
            << QString() << QStringList{u"A - "_s, u"B - Oracle"_s};
        // An unrecognised type adds no word to --databasetypes while its name and connection are
        // still written, so the three lists can differ in length: two names but one type.
        QTest::addRow("one type word for two names")
            << QStringList{u"A"_s, u"B"_s} << QStringList{u"Access"_s, u"Oracle"_s} << QStringList{u"c1"_s, u"c2"_s}
            << u"--db=\"A|B\" --databasetypes=\"Access\" --dsn=\"c1|c2\" "_s
            << QStringList{u"A - Access"_s, u"B - Oracle"_s};
        QTest::addRow("long and short type texts")
            << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}
            << QStringList{u"SQL Server"_s, u"SQL"_s, u"Microsoft Access"_s, u"Access"_s}
            << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}
            << u"--db=\"A|B|C|D\" --databasetypes=\"SQL|SQL|Access|Access\" --dsn=\"1|2|3|4\" "_s
            << QStringList{u"A - SQL Server"_s, u"B - SQL"_s, u"C - Microsoft Access"_s, u"D - Access"_s};
        // Type texts are matched exactly and with case, so upper- or lower-cased forms count as
        // unrecognised.
        QTest::addRow("type texts are case-sensitive")
            << QStringList{u"A"_s, u"B"_s} << QStringList{u"sql server"_s, u"ACCESS"_s} << QStringList{u"1"_s, u"2"_s}
            << QString() << QStringList{u"A - sql server"_s, u"B - ACCESS"_s};
        // An empty connection still takes its slot, which leaves a trailing bar in --dsn.
        QTest::addRow("empty last connection keeps its place")
            << QStringList{u"A"_s, u"B"_s} << QStringList{u"SQL"_s, u"SQL"_s} << QStringList{u"c1"_s, QString()}
            << u"--db=\"A|B\" --databasetypes=\"SQL|SQL\" --dsn=\"c1|\" "_s << QStringList{u"A - SQL"_s, u"B - SQL"_s};
    }

    void databaseGroup()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, types);
        QFETCH(QStringList, connections);
        QFETCH(QString, group);
        QFETCH(QStringList, rows);
        TaskSettings settings = freshTask();
        addEntries(settings, names, types, connections);

        const CommandLineResult result = RefreshCommandLine(settings, AppFolder, HostConventions::windows());
        // Checking the group together with its neighbours also fixes its position, and for an
        // empty group it proves that nothing lies between --project and --htmlhelpprog.
        const QString between = u"--project=\"Project1\" "_s + group + u"--htmlhelpprog="_s;
        QVERIFY2(result.line.contains(between), qPrintable(result.line));
        QStringList rowTexts;
        for (const DatabaseRow& row : result.rows)
            rowTexts.append(row.text);
        QCOMPARE(rowTexts, rows);
        // Editing is enabled exactly when at least one row is shown; removal is expected to be off
        // in every row.
        QCOMPARE(result.editDatabaseEnabled, !rows.isEmpty());
        QVERIFY(!result.removeDatabaseEnabled);
    }

    void rowsCarryTheKeyOfTheEntryTheyShow()
    {
        TaskSettings settings = freshTask();
        // The unnamed entry at key 1 gives no row, so the second row carries key 2 and not its
        // position in the list.
        addEntries(settings, {u"A"_s, QString(), u"C"_s}, {u"SQL"_s, u"SQL"_s, u"SQL"_s}, {});
        const QList<DatabaseRow> rows{{u"A - SQL"_s, 0}, {u"C - SQL"_s, 2}};
        QCOMPARE(RefreshCommandLine(settings, AppFolder, HostConventions::windows()).rows, rows);
    }

    void enableFlagsFollowTheSettings()
    {
        TaskSettings settings = freshTask();
        CommandLineResult result = RefreshCommandLine(settings, AppFolder, HostConventions::windows());
        QVERIFY(!result.removeInputFolderEnabled);
        QVERIFY(!result.editDatabaseEnabled);
        QVERIFY(result.viewOutputEnabled);

        // A single blank input row is enough to enable removing an input; clearing the output
        // folder turns viewing the output off.
        settings.ListInputFolders = {QString()};
        settings.txtOutputFolder.clear();
        result = RefreshCommandLine(settings, AppFolder, HostConventions::windows());
        QVERIFY(result.removeInputFolderEnabled);
        QVERIFY(!result.viewOutputEnabled);
    }

    // Composing must not change anything that would alter a second result for the same settings.
    void composingTwiceGivesTheSameResult()
    {
        TaskSettings settings = freshTask();
        addEntries(settings, {u"A"_s}, {u"SQL"_s}, {u"c"_s});
        const auto first = RefreshCommandLine(settings, AppFolder, HostConventions::windows());
        const auto second = RefreshCommandLine(settings, AppFolder, HostConventions::windows());
        QCOMPARE(second.line, first.line);
        QCOMPARE(second.rows, first.rows);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
