/*
 * Runs composed command lines through the engine executable copied from STANDIN_ENGINE into a
 * temporary program folder, under POSIX conventions, to check the contract between
 * RefreshCommandLine and the engine. Each line is split with SplitCommandLine and started with
 * QProcess. The arguments the engine records in <project>.args.json in the output folder are then
 * compared with expectedArguments, which works them out from the settings alone. Other cases give
 * the engine options it must refuse, or check the log it writes beside the output. initTestCase
 * installs the engine once, before any case runs.
 */
#include "core/CommandLine.h"
#include "platform/CommandSplit.h"
#include "platform/HostConventions.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

using Mutation = std::function<void(TaskSettings&)>;
Q_DECLARE_METATYPE(Mutation)

namespace {

const HostConventions Posix = HostConventions::posix();

struct EngineRun
{
    // -1 marks a run that timed out or did not exit normally; runEngine returns this default in
    // those cases.
    int exitCode = -1;
    QByteArray errors;
};

// Copies the stand-in engine into a fresh program folder, as the real one lies there.
void installEngine(const QString& appFolder)
{
    // The copy must carry the engine's file name, because the composed line names that file as its
    // first item.
    QVERIFY(QFile::copy(QStringLiteral(STANDIN_ENGINE), Posix.join(appFolder, u"Parchwise.exe"_s)));
}

EngineRun runEngine(const QStringList& items, const QProcessEnvironment& environment = {})
{
    QProcess process;
    // An empty environment leaves QProcess with its default environment.
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    // The first item is the program and the rest are passed as separate arguments, so no shell
    // splits them again.
    process.start(items.first(), items.mid(1));
    // Waits up to 30 seconds; a timeout or abnormal exit gives exitCode -1 and no error text.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardError()};
}

QJsonObject recordedArguments(const TaskSettings& settings)
{
    // The path is the output folder plus the project name; a project such as "My Shop" still gives
    // one file name.
    QFile file(settings.txtOutputFolder + u'/' + settings.txtProjectName + u".args.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A missing or unreadable file gives an empty object, which can never equal an expected set.
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString flag(int value)
{
    // Any value other than 1 maps to "0".
    return value == 1 ? u"1"_s : u"0"_s;
}

// What the engine must receive for these settings, worked out from the settings alone.
QJsonObject expectedArguments(const TaskSettings& s)
{
    QStringList inputs = s.ListInputFolders;
    // Blank input rows are dropped before joining, as in the line's --i item: {"/src/Shop.vbp",
    // "", "/src dir/Admin.vbg"} gives "/src/Shop.vbp|/src dir/Admin.vbg".
    inputs.removeAll(QString());
    QJsonObject expected{{u"i"_s, inputs.join(u'|')},
                         {u"o"_s, s.txtOutputFolder},
                         {u"project"_s, s.txtProjectName},
                         {u"gsp"_s, flag(s.CheckGuessStoredProcedureCalls)},
                         {u"cs"_s, flag(s.chkColorCoding)},
                         {u"l"_s, flag(s.chkLineNumbering)},
                         {u"c"_s, flag(s.optColorCodeEntities)},
                         {u"h"_s, flag(s.optHyperlinkEntities)},
                         {u"displaydescriptions"_s, flag(s.chkDisplayDescriptions)},
                         {u"v"_s, flag(s.chkVerboseMode)},
                         {u"hh"_s, flag(s.chkHTMLHelpOutput)},
                         {u"txt"_s, flag(s.chkTextOutput)}};
    // The compiler key is expected only for a non-empty path, and css only when a row after the
    // none row is selected; index 1 of {none, "blue"} gives "blue.css".
    if (!s.txtHHCLocation.isEmpty())
        expected.insert(u"htmlhelpprog"_s, s.txtHHCLocation);
    if (s.ComboCSS.selected > 0)
        expected.insert(u"css"_s, s.ComboCSS.selectedText() + u".css"_s);
    return expected;
}

// The database keys are added by the caller, since the row states what the engine gets once
// unnamed entries and unrecognised types are dropped.
void expectDatabases(QJsonObject& expected, const QString& names, const QString& types, const QString& connections)
{
    expected.insert(u"db"_s, names);
    expected.insert(u"databasetypes"_s, types);
    expected.insert(u"dsn"_s, connections);
}

} // namespace

class EngineContractTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_appFolder;
    QTemporaryDir m_outputFolder;

    TaskSettings taskWritingTo(const QString& folder)
    {
        TaskSettings settings;
        // Defaults are reset with the program folder first, and the output folder is set
        // afterwards so every run writes into the test's temporary folder.
        ResetSettings(settings, m_appFolder.path(), Posix);
        settings.txtOutputFolder = folder;
        return settings;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_appFolder.isValid() && m_outputFolder.isValid());
        installEngine(m_appFolder.path());
    }

    void engineAcceptsEveryComposedLine_data()
    {
        QTest::addColumn<Mutation>("mutate");
        QTest::addColumn<QStringList>("databases"); // names, types, connections as the engine gets them

        QTest::addRow("fresh task") << Mutation([](TaskSettings&) {}) << QStringList();
        QTest::addRow("inputs, blanks and every switch flipped") << Mutation([](TaskSettings& s) {
            s.txtProjectName = u"My Shop"_s;
            s.ListInputFolders = {u"/src/Shop.vbp"_s, QString(), u"/src dir/Admin.vbg"_s};
            s.CheckGuessStoredProcedureCalls = 1;
            s.chkColorCoding = s.chkLineNumbering = s.chkVerboseMode = s.chkTextOutput = 0;
            s.chkDisplayDescriptions = 0;
            s.chkHTMLHelpOutput = 1;
            s.setOptColorCodeEntities(true);
            s.ComboCSS = {{NoStyleSheetRow, u"blue"_s}, 1};
        }) << QStringList();
        QTest::addRow("databases of every type") << Mutation([](TaskSettings& s) {
            AddDatabaseEntry(s.databases, u"Orders"_s, u"Microsoft Access"_s, u"Data Source=/db/orders.mdb"_s);
            // The unnamed entry is left out of all three lists; the unrecognised type adds no type
            // word, yet its empty connection still leaves a trailing bar.
            AddDatabaseEntry(s.databases, QString(), u"SQL"_s, u"unlisted"_s);
            AddDatabaseEntry(s.databases, u"Stock"_s, u"SQL Server"_s, u"Initial Catalog=Stock"_s);
            AddDatabaseEntry(s.databases, u"Legacy"_s, u"Oracle"_s, QString());
        })
                                                 << QStringList{u"Orders|Stock|Legacy"_s, u"Access|SQL"_s,
                                                                u"Data Source=/db/orders.mdb|Initial Catalog=Stock|"_s};
        QTest::addRow("no compiler, both entity options off") << Mutation([](TaskSettings& s) {
            s.txtHHCLocation.clear();
            s.setOptHyperlinkEntities(false);
        }) << QStringList();
    }

    void engineAcceptsEveryComposedLine()
    {
        QFETCH(Mutation, mutate);
        QFETCH(QStringList, databases);
        TaskSettings settings = taskWritingTo(m_outputFolder.path());
        mutate(settings);
        const QString line = RefreshCommandLine(settings, m_appFolder.path(), Posix).line;

        const QStringList items = SplitCommandLine(line);
        // The first split item must be the engine path, which shows that the quoted program name
        // survives splitting.
        QCOMPARE(items.first(), Posix.join(m_appFolder.path(), u"Parchwise.exe"_s));
        const EngineRun run = runEngine(items);
        QVERIFY2(run.exitCode == 0, run.errors.constData());

        QJsonObject expected = expectedArguments(settings);
        // Rows without databases expect no db, databasetypes or dsn keys at all.
        if (!databases.isEmpty())
            expectDatabases(expected, databases[0], databases[1], databases[2]);
        QCOMPARE(recordedArguments(settings), expected);
    }

    void engineRefusesWhatItDoesNotKnow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addRow("unknown option") << QStringList{u"--extras=1"_s};
        QTest::addRow("single hyphen") << QStringList{u"-v=1"_s};
        QTest::addRow("switch out of range") << QStringList{u"--gsp=2"_s};
        QTest::addRow("option twice") << QStringList{u"--v=1"_s, u"--v=0"_s};
        QTest::addRow("style sheet without extension") << QStringList{u"--css=blue"_s};
        QTest::addRow("databases without types") << QStringList{u"--db=a"_s, u"--dsn=x"_s};
        QTest::addRow("unknown database type") << QStringList{u"--db=a"_s, u"--databasetypes=Oracle"_s, u"--dsn=x"_s};
        QTest::addRow("more types than names") << QStringList{u"--db=a"_s, u"--databasetypes=SQL|SQL"_s, u"--dsn=x"_s};
    }

    void engineRefusesWhatItDoesNotKnow()
    {
        QFETCH(QStringList, arguments);
        // The items are built by hand, without composing, so each bad option reaches the engine
        // exactly as written.
        const QStringList items = QStringList{Posix.join(m_appFolder.path(), u"Parchwise.exe"_s),
                                              u"--o="_s + m_outputFolder.path(), u"--project=Refused"_s} +
                                  arguments;
        const EngineRun run = runEngine(items);
        // Requiring a positive code also rules out the -1 of a run that timed out or crashed.
        QVERIFY(run.exitCode > 0);
        QVERIFY(run.errors.startsWith("Parchwise: "));
    }

    void engineWritesItsLogBesideTheOutput_data()
    {
        QTest::addColumn<bool>("withMarker");
        QTest::addRow("completed") << true;
        QTest::addRow("marker left out") << false;
    }

    void engineWritesItsLogBesideTheOutput()
    {
        QFETCH(bool, withMarker);
        const TaskSettings settings = taskWritingTo(m_outputFolder.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The STANDIN_NO_MARKER variable decides whether the completion marker is written; the
        // duration sentence is expected either way.
        environment.insert(u"STANDIN_NO_MARKER"_s, withMarker ? u"0"_s : u"1"_s);
        const QString line = RefreshCommandLine(settings, m_appFolder.path(), Posix).line;
        QCOMPARE(runEngine(SplitCommandLine(line), environment).exitCode, 0);

        QFile log(settings.txtOutputFolder + u'/' + settings.txtProjectName + u".log"_s);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray content = log.readAll();
        // Log lines end in CR LF, and the duration sentence must stand on a line of its own.
        QVERIFY(content.contains("\r\nDocumentation generation took 2 seconds.\r\n"));
        QCOMPARE(content.contains("DOCUMENTATION GENERATION COMPLETE"), withMarker);
    }
};

QTEST_GUILESS_MAIN(EngineContractTest)
#include "tst_enginecontract.moc"
