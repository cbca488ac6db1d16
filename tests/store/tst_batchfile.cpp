/*
 * Tests reading and writing the batch file that carries a task's engine command line. Table-driven
 * rows feed lines to EngineLineOf and ReadCommandLine and read the result back through describe().
 * A seeded LineGenerator and the PlainPatterns model cross-check the reader on thousands of random
 * lines. Save and load tests call SaveBatchFile and LoadBatchFile on a FakePlatform that records
 * every message box and plays back queued answers, so each test queues answers before a call and
 * inspects messages after it. init() gives each test a fresh file folder and platform, while the
 * app folder with its two style sheets lasts the whole run.
 */
#include "AnsiWords.h"
#include "core/CommandLine.h"
#include "pattern/Pattern.h"
#include "platform/FakePlatform.h"
#include "store/BatchFileReader.h"
#include "store/BatchFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#ifdef Q_OS_WIN
#include <winerror.h>
#endif
#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/mount.h>
#endif

using namespace Qt::StringLiterals;

using TaskChange = std::function<void(TaskSettings&)>;
// Registers the std::function type so a QTest data column can carry a change to apply to the
// sample task.
Q_DECLARE_METATYPE(TaskChange)

class BatchFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_appFolder;               // holds blue.css and print.css
    // Replaced in init(), which deletes the previous test's folder along with its files, so no
    // test sees another's batch files.
    std::unique_ptr<QTemporaryDir> m_folder; // a fresh one for each test
    QString m_files;
    // Records each message box it is asked to show and answers from a queue the test fills. It is
    // reset in init(), so neither messages nor answers carry over between tests.
    FakePlatform m_platform;

    // Any failure to write aborts the whole run through qFatal rather than failing one test.
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    // Gives what a load into a freshly reset task yields, so fields the line lacks show their
    // reset values.
    TaskSettings loaded(const QString& line, const HostConventions& host) const;
    // Maps a short field key to text, so data tables can state what they expect as strings.
    static QString describe(const TaskSettings& settings, const QString& field);

private Q_SLOTS:
    // The style sheets are empty files. Blue.CSS is written in other capitals than the lines that
    // name it ("blue.css", "BLUE.css"), which still select it.
    void initTestCase();
    void init();

    void theEngineLineIsTheLastLineNamingIt_data();
    void theEngineLineIsTheLastLineNamingIt();
    void optionsAreReadFromTheLine_data();
    void optionsAreReadFromTheLine();
    void eachOptionIsItsPlainPatternsOrItsOwnValue();
    void descriptionsComeBackOnlyWhenTheLineCarriesThem();
    void composedTasksComeBackFromTheirLine_data();
    void composedTasksComeBackFromTheirLine();

    void theWriterWritesTheLineAndCrLf();
    void namesMustEndInBat_data();
    void namesMustEndInBat();
    void replacingAFileIsAskedFirst();
    void settingsThatWouldLoadDifferentlyAreAskedFor_data();
    void settingsThatWouldLoadDifferentlyAreAskedFor();
    void bytesThatReadBackOtherwiseAreAskedFor_data();
    void bytesThatReadBackOtherwiseAreAskedFor();
    void valuesWithAPercentAreAskedFor();
    void theQuestionNamesEachSettingBriefly();
    void aFailedWriteIsReportedAndKeepsTheOldFile();
    void aCharacterTheCodePageLacksSavesNothing();
    void namesWindowsCannotHoldAreRefusedThere_data();
    void namesWindowsCannotHoldAreRefusedThere();

    void thisHostsWordsComeBack();
    void saveAndLoadGiveTheTaskBack_data();
    void saveAndLoadGiveTheTaskBack();
    void badFilesChangeNothing_data();
    void badFilesChangeNothing();
    void pipesDevicesAndHugeFilesAreRefused_data();
    void pipesDevicesAndHugeFilesAreRefused();
    void aFullDiskKeepsTheOldFileAndSaysWhy();
    void aFileInAnotherEncodingLoads_data();
    void aFileInAnotherEncodingLoads();
    void aHugeFileLoads();
};

namespace {

// Shared host conventions: most tests read as Windows, a few rows as POSIX.
const HostConventions Windows = HostConventions::windows();
const HostConventions Posix = HostConventions::posix();

// Baseline task, reset under Windows conventions, then given two input files, an output folder, a
// project, two databases, stored-procedure guessing and style-sheet row 1. Tests change one field
// of it and compare against the rest.
TaskSettings sampleTask(const QString& appFolder)
{
    TaskSettings settings;
    ResetSettings(settings, appFolder, Windows);
    settings.ListInputFolders = {u"C:\\src\\Shop.vbp"_s, u"C:\\src\\Admin.vbg"_s};
    settings.txtOutputFolder = u"C:\\out\\Shop"_s;
    settings.txtProjectName = u"Shop"_s;
    AddDatabaseEntry(settings.databases, u"Orders"_s, u"Microsoft Access"_s,
                     u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db\\orders.mdb"_s);
    AddDatabaseEntry(settings.databases, u"Stock"_s, u"SQL Server"_s, u"Provider=SQLOLEDB;Initial Catalog=Stock"_s);
    settings.CheckGuessStoredProcedureCalls = 1;
    settings.ComboCSS.selected = 1;
    return settings;
}

// A missing or unreadable file gives empty bytes, so it compares equal to an empty file.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QuotedOptions take a value in double quotes and Switches take a digit; both lists drive the
// generator and the cross-check.
const QStringList QuotedOptions{u"i"_s,  u"o"_s,   u"htmlhelpprog"_s,  u"project"_s,
                                u"db"_s, u"dsn"_s, u"databasetypes"_s, u"css"_s};
const QStringList Switches{u"gsp"_s, u"v"_s,  u"cs"_s,  u"l"_s, u"c"_s,
                           u"h"_s,   u"hh"_s, u"txt"_s, u"e"_s, u"displaydescriptions"_s};

// Engine lines made of options, switches, option lookalikes inside values, stray and unclosed
// double quotes, bars, blanks and text, in any order and letter case, with or without a
// blank at the end.
class LineGenerator
{
public:
    // A fixed seed makes every run produce the same lines, so a failure can be replayed.
    explicit LineGenerator(quint32 seed) : m_random(seed) {}

    // The engine path comes first, then zero to eight items (pick(9) gives 0 to 8), and half the
    // lines end in a blank.
    QString line()
    {
        QString text = u"\"C:\\Tools\\Parchwise.exe\""_s;
        for (int n = pick(9); n > 0; --n)
            text += u' ' + item();
        return pick(2) ? text + u' ' : text;
    }

private:
    // Returns a number from 0 to bound - 1.
    int pick(int bound) { return int(m_random.bounded(bound)); }
    QString oneOf(const QStringList& texts) { return texts.at(pick(int(texts.size()))); }

    // Each character is upper-cased with chance one in four, when pick(4) gives 0.
    QString randomCase(const QString& name)
    {
        QString result;
        for (const QChar c : name)
            result += pick(4) ? c : c.toUpper();
        return result;
    }

    // Builds one or two hyphens, the option name, then '='. Half the time nothing surrounds the
    // '=' (the two empty entries); otherwise a blank or a tab does. The opening quote of a quoted
    // option is left to the caller.
    QString head(const QStringList& names)
    {
        const QStringList blanks{QString(), QString(), u" "_s, u"\t"_s};
        return oneOf({u"--"_s, u"-"_s}) + randomCase(oneOf(names)) + oneOf(blanks) + u'=' + oneOf(blanks);
    }

    QString item()
    {
        // Of six equal outcomes, three build a quoted option whose closing quote is dropped one
        // time in eight. One builds a switch numbered 0 to 11, so two-digit numbers appear. The
        // last two give a bare value or a lookalike.
        switch (pick(6)) {
        case 0:
        case 1:
        case 2:
            return head(QuotedOptions) + u'"' + value() + (pick(8) ? u"\""_s : QString());
        case 3:
            return head(Switches) + QString::number(pick(12));
        case 4:
            return value();
        default:
            return lookalike();
        }
    }

    // A head followed by a double quote, a 1 or nothing. It may open a quote that a later double
    // quote closes, or pose as a switch.
    QString lookalike() { return head(pick(2) ? QuotedOptions : Switches) + oneOf({u"\""_s, u"1"_s, QString()}); }

    // Builds zero to four pieces. Each is a fixed piece with chance two in three, else a blank and
    // a lookalike, which is how lookalikes end up inside quoted values. The line separator and
    // no-break space count as blanks for \s under Unicode properties, while [^\r\n] still crosses
    // them.
    QString value()
    {
        const QStringList pieces{u"Shop"_s,      u"C:\\out"_s,      u"a b"_s,    u" "_s,      u"|"_s,   u"\""_s,
                                 u"12\" Disk"_s, u"\u00e4\u20ac"_s, u"\u2028"_s, u"\u00a0"_s, u"x-y"_s, u"blue.css"_s,
                                 u"="_s};
        QString text;
        for (int n = pick(5); n > 0; --n)
            text += pick(3) ? oneOf(pieces) : u' ' + lookalike();
        return text;
    }

    QRandomGenerator m_random;
};

// The reader's rule, worked out apart from it. Every place where an option's own pattern
// (".+-o\s*=\s*\"\s*([^\"]+)\s*\".*" and the like, on the line and a blank) could match is tried,
// and the quoted values are found from the left: an option head outside the values found so
// far opens one, which the next double quote closes.
class PlainPatterns
{
public:
    struct Match
    {
        // With "--o" the head is the second hyphen, since the patterns start at a single '-'.
        qsizetype head = -1; // where the option's hyphen stands
        QString value;
    };

    // A blank is appended, as in the reader's rule. The scan starts at 1 because the plain pattern
    // needs a character before the hyphen. Each head's quote opens a value that the next double
    // quote closes, and the search resumes after it. A head with no closing quote ends the scan,
    // so text after an unclosed quote lies inside no value. In ` -o="a -i=" -v=1`, the value runs
    // from a to the second quote: -i= is inside it and -v=1 is not.
    explicit PlainPatterns(const QString& line) : m_text(line + u' ')
    {
        static const QRegularExpression head(uR"(-(?:i|o|htmlhelpprog|project|db|databasetypes|dsn|css)\s*=\s*")"_s,
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::UseUnicodePropertiesOption);
        for (qsizetype from = 1;;) {
            const QRegularExpressionMatch found = head.match(m_text, from);
            const qsizetype close = found.hasMatch() ? m_text.indexOf(u'"', found.capturedEnd()) : -1;
            if (close < 0)
                break;
            m_values.append({found.capturedEnd(), close});
            from = close + 1;
        }
    }

    // Every place the pattern of a quoted option or a switch matches, from the left.
    QList<Match> matches(const QString& option, bool quoted) const
    {
        // Each offset from 1 is tried with an anchored match, so every candidate is listed,
        // overlapping or inside values. [^"]+ needs one character, so "" never matches.
        // Backtracking hands blanks to [^"]+ when \s* cannot keep them: "   " gives " ", and "
        // Shop  " gives "Shop  ". A switch takes a single digit, so --txt=10 gives 1.
        const QString tail = quoted ? uR"(\s*=\s*"\s*([^"]+)\s*")"_s : uR"(\s*=\s*(\d))"_s;
        const QRegularExpression pattern(u'-' + QRegularExpression::escape(option) + tail,
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::UseUnicodePropertiesOption);
        QList<Match> found;
        for (qsizetype at = 1; at < m_text.size(); ++at) {
            const QRegularExpressionMatch match = pattern.match(m_text, at, QRegularExpression::NormalMatch,
                                                                QRegularExpression::AnchorAtOffsetMatchOption);
            if (match.hasMatch())
                found.append({at, match.captured(1)});
        }
        return found;
    }

    // True when the position lies in some [start, end) range the constructor found.
    bool insideAValue(qsizetype at) const
    {
        return std::any_of(m_values.cbegin(), m_values.cend(), [at](const std::pair<qsizetype, qsizetype>& value) {
            return at >= value.first && at < value.second;
        });
    }

    // What the plain pattern gives through the pattern facility: the last match's value.
    std::optional<QString> plain(const QString& option, bool quoted) const
    {
        const QString tail = quoted ? uR"(\s*=\s*"\s*([^"]+)\s*"[^\r\n]*)"_s : uR"(\s*=\s*([\d])[^\r\n]*)"_s;
        const QString result = RegexReplace(m_text, u"$1"_s, uR"([^\r\n]+-)"_s + option + tail, true, true);
        return result == m_text ? std::nullopt : std::optional(result);
    }

private:
    QString m_text;
    QList<std::pair<qsizetype, qsizetype>> m_values; // [start, end) of each quoted value
};

// A switch's digit becomes a one-character string, so both kinds compare with the model's captured
// values.
std::optional<QString> readerValue(const EngineLine& line, const QString& option, bool quoted)
{
    if (quoted)
        return line.quotedValue(option);
    const std::optional<QChar> digit = line.switchDigit(option);
    return digit ? std::optional(QString(*digit)) : std::nullopt;
}

} // namespace

// Writes into this test's folder and returns the full path.
QString BatchFileTest::writeFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = QDir(m_files).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

TaskSettings BatchFileTest::loaded(const QString& line, const HostConventions& host) const
{
    TaskSettings settings;
    ResetSettings(settings, m_appFolder.path(), host);
    ReadCommandLine(settings, line, m_appFolder.path(), host);
    return settings;
}

// One field of the settings as text, so a table can name what it expects.
QString BatchFileTest::describe(const TaskSettings& s, const QString& field)
{
    const auto bit = [](bool on) { return on ? u"1"_s : u"0"_s; };
    if (field == u"i")
        return s.ListInputFolders.join(u" ; "_s);
    if (field == u"o")
        return s.txtOutputFolder;
    if (field == u"project")
        return s.txtProjectName;
    if (field == u"hhc")
        return s.txtHHCLocation;
    if (field == u"css")
        return s.ComboCSS.selectedText();
    if (field == u"switches")
        return bit(s.CheckGuessStoredProcedureCalls) + bit(s.chkVerboseMode) + bit(s.chkColorCoding) +
               bit(s.chkLineNumbering) + bit(s.optColorCodeEntities) + bit(s.optHyperlinkEntities) +
               bit(s.chkHTMLHelpOutput) + bit(s.chkTextOutput) + bit(s.CheckExtras);
    if (field == u"db") {
        QStringList entries;
        for (int key = 0; key < s.databases.count(); ++key) {
            const auto k = DatabaseTable::Key(key);
            entries.append(s.databases.name(k) + u'/' + s.databases.typeText(k) + u'/' + s.databases.connection(k));
        }
        return entries.join(u" ; "_s);
    }
    if (field == u"keys")
        return u"%1 %2 %3"_s.arg(s.databases.DatabaseNames.size())
            .arg(s.databases.DatabaseTypes.size())
            .arg(s.databases.DatabaseConnections.size());
    // An unknown key aborts the run.
    qFatal("no field %s", qPrintable(field));
}

void BatchFileTest::initTestCase()
{
    for (const QString& name : {u"Blue.CSS"_s, u"print.css"_s})
        QFile(m_appFolder.filePath(name)).open(QIODevice::WriteOnly);
}

void BatchFileTest::init()
{
    // Drops the previous test's messages, answers, code page choice and write error.
    m_platform = FakePlatform();
    m_folder = std::make_unique<QTemporaryDir>();
    m_files = m_folder->path();
}

// Each row pairs file text with the line EngineLineOf should pick. The rows show that any line
// naming the engine counts, in any letter case (even a rem line), and that the last one wins. CR,
// LF and CR LF each end a line. The line end is removed while a trailing blank stays.
void BatchFileTest::theEngineLineIsTheLastLineNamingIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::addRow("one line and CR LF") << u"\"C:\\P\\Parchwise.exe\" --o=\"x\" \r\n"_s
                                        << u"\"C:\\P\\Parchwise.exe\" --o=\"x\" "_s;
    QTest::addRow("two engine lines") << u"Parchwise --o=\"first\" --v=0 \r\nParchwise --o=\"second\" \r\n"_s
                                      << u"Parchwise --o=\"second\" "_s;
    QTest::addRow("other lines around") << u"@echo off\r\nrem PARCHWISE task\r\ncd C:\\\r\npause"_s
                                        << u"rem PARCHWISE task"_s;
    QTest::addRow("lone CR") << u"a\rParchwise b\rc"_s << u"Parchwise b"_s;
    QTest::addRow("lone LF") << u"a\nParchwise b\nc"_s << u"Parchwise b"_s;
    QTest::addRow("no line end") << u"Parchwise"_s << u"Parchwise"_s;
}

void BatchFileTest::theEngineLineIsTheLastLineNamingIt()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    QCOMPARE(EngineLineOf(text), std::optional(line));
    // A text with no line naming the engine gives no line at all.
    QCOMPARE(EngineLineOf(u"@echo off\r\npause\r\n"_s), std::nullopt);
}

void BatchFileTest::optionsAreReadFromTheLine_data()
{
    // posix rows read with POSIX conventions, so relative paths join under the app folder with
    // '/'.
    QTest::addColumn<bool>("posix");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected"); // field=value; %A stands for the program folder

    const QString engine = u"\"C:\\Tools\\Doc\\Parchwise.exe\" "_s;
    QTest::addRow("capitals") << false << engine + u"--O=\"C:\\out\" --PROJECT=\"Shop\" --GSP=0 --Hh=1 "_s
                              << QStringList{u"o=C:\\out"_s, u"project=Shop"_s, u"switches=011101101"_s};
    QTest::addRow("blanks inside the quotes")
        << false << engine + u"--o=\"   \" --project=\"  Shop  \" --htmlhelpprog = \" hhc.exe\" "_s
        << QStringList{u"o= "_s, u"project=Shop  "_s, u"hhc=hhc.exe"_s};
    QTest::addRow("empty quotes are no value")
        << false << engine + u"--o=\"\" --project=\"\" --i=\"\" "_s << QStringList{u"o="_s, u"project="_s, u"i="_s};
    QTest::addRow("the last occurrence counts")
        << false << engine + u"--o=\"first\" --o=\"second\" "_s << QStringList{u"o=second"_s};
    QTest::addRow("relative, network and drive paths, empty pieces")
        << false << engine + u"--i=\"Src\\Demo.vbp|\\\\server\\share\\a.vbp|C:\\src\\b.vbg||D:x.vbp\" "_s
        << QStringList{u"i=%A\\Src\\Demo.vbp ; \\\\server\\share\\a.vbp ; C:\\src\\b.vbg ; %A\\ ; D:x.vbp"_s};
    QTest::addRow("posix paths") << true << u"\"/opt/pw/Parchwise.exe\" --i=\"src/Demo.vbp|/home/a.vbp|C:\\x.vbp\" "_s
                                 << QStringList{u"i=%A/src/Demo.vbp ; /home/a.vbp ; C:\\x.vbp"_s};
    // One connection string for two names leaves the dsn list one entry long, so keys reads 2 2 1
    // and B's connection is empty.
    QTest::addRow("one connection string for two names")
        << false << engine + u"--db=\"A|B\" --databasetypes=\"Access|SQL\" --dsn=\"conn\" "_s
        << QStringList{u"db=A/Access/conn ; B/SQL/"_s, u"keys=2 2 1"_s};
    QTest::addRow("two names, two connection strings")
        << false << engine + u"--db=\"A|B\" --databasetypes=\"Access|SQL\" --dsn=\"a|\" "_s
        << QStringList{u"db=A/Access/a ; B/SQL/"_s, u"keys=2 2 2"_s};
    QTest::addRow("a line without types guesses them")
        << false << engine + u"--db=\"A|B\" --dsn=\"Provider=Microsoft.Jet.OLEDB.4.0|Provider=SQLOLEDB\" "_s
        << QStringList{u"db=A/Microsoft Access/Provider=Microsoft.Jet.OLEDB.4.0 ; B/SQL Server/Provider=SQLOLEDB"_s};
    QTest::addRow("fewer types than names")
        << false << engine + u"--db=\"A|B\" --databasetypes=\"SQL\" --dsn=\"a|provider=microsoft.ace.oledb.12.0\" "_s
        << QStringList{u"db=A/SQL/a ; B/Microsoft Access/provider=microsoft.ace.oledb.12.0"_s};
    QTest::addRow("more types and connections than names")
        << false << engine + u"--db=\"A\" --databasetypes=\"SQL|Access\" --dsn=\"a|b\" "_s
        << QStringList{u"db=A/SQL/a"_s, u"keys=1 1 1"_s};
    QTest::addRow("connections without names are no databases")
        << false << engine + u"--DSN = \"a|b\" --databasetypes=\"SQL|SQL\" "_s << QStringList{u"db="_s};
    QTest::addRow("types the engine does not know are guessed")
        << false
        << engine + u"--db=\"A|B|C\" --databasetypes=\"Oracle|Access DB|Access\" --dsn=\"a|Microsoft.Jet|c\" "_s
        << QStringList{u"db=A/SQL Server/a ; B/Microsoft Access/Microsoft.Jet ; C/Access/c"_s};
    QTest::addRow("the engine's words in any letter case are no guess")
        << false
        << engine + u"--db=\"A|B|C|D\" --databasetypes=\"sql|ACCESS|aCCESS|Sql\" "
                    u"--dsn=\"Microsoft.Jet|Provider=SQLOLEDB|a|Microsoft.ACE\" "_s
        << QStringList{u"db=A/SQL/Microsoft.Jet ; B/Access/Provider=SQLOLEDB ; C/Access/a ; D/SQL/Microsoft.ACE"_s};
    // The project value ends at the quote after 12. The stray quote after Disk belongs to no
    // option head, so every later option still reads.
    QTest::addRow("a double quote inside a value costs no other option")
        << false
        << engine +
               u"--i=\"C:\\a.vbp\" --o=\"C:\\out\" --project=\"12\" Disk\" --db=\"Orders\" --databasetypes=\"SQL\" "
               u"--dsn=\"x\" --htmlhelpprog=\"h.exe\" --gsp=1 --cs=0 --l=0 --c=1 --h=0 --displaydescriptions=0 "
               u"--v=0 --hh=1 --txt=0 --css=\"blue.css\" "_s
        << QStringList{u"i=C:\\a.vbp"_s, u"o=C:\\out"_s,          u"project=12"_s, u"db=Orders/SQL/x"_s,
                       u"hhc=h.exe"_s,   u"switches=100010101"_s, u"css=blue"_s};
    // With no closing quote the project has no value, yet --v=0 is still read, turning the second
    // flag off.
    QTest::addRow("a quote that nothing closes hides nothing")
        << false << engine + u"--project=\"abc --v=0 x"_s << QStringList{u"project="_s, u"switches=101101001"_s};
    QTest::addRow("a value at the very end of the line")
        << false << engine + u"--o=\"C:\\out\" --hh=1 --css=\"blue.css\""_s
        << QStringList{u"o=C:\\out"_s, u"css=blue"_s, u"switches=111101101"_s};
    QTest::addRow("the project at the very end of the line")
        << false << engine + u"--project=\"Shop\""_s << QStringList{u"project=Shop"_s};
    QTest::addRow("missing switches take their fallbacks") << false << engine << QStringList{u"switches=111101001"_s};
    // Only the first digit counts, so --txt=10 reads as 1 and sets the eighth flag, which is 0
    // among the fallbacks.
    QTest::addRow("digit 2 and a written 10")
        << false << engine + u"--gsp=2 --v=2 --cs=2 --l=2 --c=2 --h=2 --hh=2 --txt=10 --e=2 "_s
        << QStringList{u"switches=111101011"_s};
    QTest::addRow("both entity options on")
        << false << engine + u"--c=1 --h=1 "_s << QStringList{u"switches=111101001"_s};
    QTest::addRow("both entity options off")
        << false << engine + u"--c=0 --h=0 --e=0 "_s << QStringList{u"switches=111100000"_s};
    QTest::addRow("switches do not catch each other")
        << false << engine + u"--hh=1 --cs=0 --css=\"x.css\" "_s << QStringList{u"switches=110101101"_s};
    QTest::addRow("style sheet in other capitals")
        << false << engine + u"--css=\"BLUE.css\" "_s << QStringList{u"css=blue"_s};
    // A style sheet missing from the app folder, one given with a folder, or ".css" alone all
    // select NoStyleSheetRow.
    QTest::addRow("style sheet no longer there")
        << false << engine + u"--css=\"gone.css\" "_s << QStringList{u"css="_s + NoStyleSheetRow};
    QTest::addRow("style sheet with a folder")
        << false << engine + u"--css=\"sub\\print.css\" "_s << QStringList{u"css="_s + NoStyleSheetRow};
    QTest::addRow("style sheet named .css")
        << false << engine + u"--css=\".css\" "_s << QStringList{u"css="_s + NoStyleSheetRow};
    QTest::addRow("values that end like an option")
        << false
        << engine +
               u"--i=\"C:\\a.vbp\" --o=\"C:\\out\" --project=\"Test -o= -i=\" --db=\"A -dsn=\" --databasetypes=\"SQL\" "
               u"--dsn=\"a\" --htmlhelpprog=\"h.exe\" --v=1 "_s
        << QStringList{u"i=C:\\a.vbp"_s, u"o=C:\\out"_s, u"project=Test -o= -i="_s, u"db=A -dsn=/SQL/a"_s,
                       u"hhc=h.exe"_s};
    // Switches inside the project's quoted value are ignored, so every flag keeps its fallback.
    QTest::addRow("a switch only inside a value is no switch")
        << false << engine + u"--project=\"x -hh=1 -gsp=0\" "_s << QStringList{u"switches=111101001"_s};
    QTest::addRow("line and paragraph separators inside values")
        << false
        << engine + u"--i=\"C:\\a\u2028b.vbp\" --o=\"C:\\out\u2029\" --db=\"A\u2028\" --databasetypes=\"SQL\" "
                    u"--dsn=\"c\" --v=0 --css=\"blue.css\" "_s
        << QStringList{u"i=C:\\a\u2028b.vbp"_s, u"o=C:\\out\u2029"_s, u"db=A\u2028/SQL/c"_s, u"switches=101101001"_s,
                       u"css=blue"_s};
    // Without quotes no quoted option matches; only the switch is read.
    QTest::addRow("a line without quotes has no values")
        << false << u"Parchwise.exe --o=C:\\out --project=Shop --db=A --v=0 "_s
        << QStringList{u"o="_s, u"project="_s, u"i="_s, u"db="_s, u"switches=101101001"_s};
}

void BatchFileTest::optionsAreReadFromTheLine()
{
    QFETCH(bool, posix);
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    const TaskSettings settings = loaded(line, posix ? Posix : Windows);
    for (const QString& expectation : expected) {
        // The split is at the first '=', so an expected value may itself hold '='.
        const qsizetype equals = expectation.indexOf(u'=');
        const QString field = expectation.left(equals);
        const QString value = expectation.mid(equals + 1).replace(u"%A"_s, m_appFolder.path());
        QCOMPARE(describe(settings, field), value);
    }
}

// Each option the reader gives is what its plain pattern gives or, where that pattern's match
// is an option lookalike inside a quoted value, the value of the option itself: the last match
// outside every quoted value, or none. It never reads less than the plain pattern otherwise.
void BatchFileTest::eachOptionIsItsPlainPatternsOrItsOwnValue()
{
    // Seed 13 and 3000 lines, each checked for all eight quoted options and all ten switches.
    LineGenerator generate(13);
    int plainAnswers = 0;
    int ownValues = 0;
    for (int round = 0; round < 3000; ++round) {
        const QString line = generate.line();
        const EngineLine reader(line);
        const PlainPatterns patterns(line);
        for (const bool quoted : {true, false}) {
            for (const QString& option : quoted ? QuotedOptions : Switches) {
                const QList<PlainPatterns::Match> matches = patterns.matches(option, quoted);
                const std::optional<QString> plain = patterns.plain(option, quoted);
                // The model's two readings must agree: the plain pattern gives the last of all
                // matches, or nothing.
                QCOMPARE(plain, matches.isEmpty() ? std::nullopt : std::optional(matches.last().value));
                std::optional<QString> own;
                // own keeps the last match whose hyphen lies outside every quoted value.
                for (const PlainPatterns::Match& match : matches) {
                    if (!patterns.insideAValue(match.head))
                        own = match.value;
                }
                const std::optional<QString> read = readerValue(reader, option, quoted);
                // The line is printed before the comparison so a mismatch can be reproduced by
                // hand.
                if (read != own)
                    qWarning("%s: %s", qPrintable(option), qPrintable(line));
                QCOMPARE(read, own);
                // When the plain pattern's last match stands outside the values, the reader must
                // give exactly what that pattern gives.
                if (matches.isEmpty() || !patterns.insideAValue(matches.last().head))
                    QCOMPARE(read, plain);
                (read == plain ? plainAnswers : ownValues) += plain.has_value();
            }
        }
    }
    // Both kinds of answer were given many times over.
    QVERIFY2(plainAnswers > 3000 && ownValues > 300, qPrintable(u"%1 %2"_s.arg(plainAnswers).arg(ownValues)));
}

// A task that is not reset keeps its chkDisplayDescriptions when the line lacks the switch, and
// takes the line's value when it has one.
void BatchFileTest::descriptionsComeBackOnlyWhenTheLineCarriesThem()
{
    const QString engine = u"\"C:\\Tools\\Doc\\Parchwise.exe\" "_s;
    QCOMPARE(loaded(engine + u"--displaydescriptions=0 "_s, Windows).chkDisplayDescriptions, 0);
    TaskSettings settings;
    settings.chkDisplayDescriptions = 0;
    ReadCommandLine(settings, engine, m_appFolder.path(), Windows);
    QCOMPARE(settings.chkDisplayDescriptions, 0);
    ReadCommandLine(settings, engine + u"--displaydescriptions=1 "_s, m_appFolder.path(), Windows);
    QCOMPARE(settings.chkDisplayDescriptions, 1);
}

void BatchFileTest::composedTasksComeBackFromTheirLine_data()
{
    QTest::addColumn<bool>("posix");
    QTest::addRow("windows") << false;
    QTest::addRow("posix") << true;
}

// The composer's line read back gives the task again, with the type words the line carries.
void BatchFileTest::composedTasksComeBackFromTheirLine()
{
    QFETCH(bool, posix);
    const HostConventions& host = posix ? Posix : Windows;
    TaskSettings task = sampleTask(m_appFolder.path());
    task.chkDisplayDescriptions = 0;
    task.setOptColorCodeEntities(true);
    const QString line = RefreshCommandLine(task, m_appFolder.path(), host).line;
    const TaskSettings back = loaded(line, host);
    QCOMPARE(RefreshCommandLine(back, m_appFolder.path(), host).line, line);
    QCOMPARE(describe(back, u"db"_s),
             u"Orders/Access/Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db\\orders.mdb ; "
             u"Stock/SQL/Provider=SQLOLEDB;Initial Catalog=Stock"_s);
    QCOMPARE(back.CheckExtras, 1);
    QCOMPARE(back.chkDisplayDescriptions, 0);
}

void BatchFileTest::theWriterWritesTheLineAndCrLf()
{
    const QString line = u"\"C:\\Tools\\Parchwise.exe\" --project=\"Übersicht\" "_s;
    // The project holds a non-ASCII letter, so the bytes depend on the file code page. The status
    // names the path as the host joins it, and no box appears.
    const SaveOutcome outcome = SaveBatchFile(m_platform, nullptr, m_files, u"task.bat"_s, line);
    QVERIFY(outcome.closeChooser);
    const QString path = m_platform.host.join(m_files, u"task.bat"_s);
    QCOMPARE(outcome.statusMessage, std::optional(u"Configuration file saved as "_s + path));
    QCOMPARE(contentOf(path), m_platform.codePage().encode(line).bytes + "\r\n"); // UTF-8, or the ANSI code page
    QVERIFY(m_platform.messages.isEmpty());
}

// The check ignores letter case and needs the name to end exactly in .bat: ".bat" alone is a name,
// a trailing blank makes it none.
void BatchFileTest::namesMustEndInBat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::addRow("capitals") << u"RUN.BAT"_s << true;
    QTest::addRow("mixed") << u"Run.Bat"_s << true;
    QTest::addRow("extension alone") << u".bat"_s << true;
    QTest::addRow("blank after") << u"run.bat "_s << false;
    QTest::addRow("other extension") << u"run.cmd"_s << false;
    QTest::addRow("no extension") << u"run"_s << false;
    QTest::addRow("empty") << QString() << false;
}

void BatchFileTest::namesMustEndInBat()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    // A refused name keeps the chooser open, writes nothing and shows a single refusal box.
    const SaveOutcome outcome = SaveBatchFile(m_platform, nullptr, m_files, name, u"x"_s);
    QCOMPARE(outcome.closeChooser, accepted);
    QCOMPARE(QFileInfo(QDir(m_files).filePath(name)).isFile(), accepted);
    if (!accepted) {
        QCOMPARE(m_platform.messages.size(), 1);
        const Platform::Message refusal{u"Filename must have a .bat file extension"_s, u"Parchwise"_s};
        QCOMPARE(m_platform.messages.first().message, refusal);
    }
}

void BatchFileTest::replacingAFileIsAskedFirst()
{
    // The old content is longer than the new line, so any leftover bytes after Ok would show.
    const QString path = writeFile(u"task.bat"_s, "a much longer line that was there before\r\nand more\r\n");
    // The first save is cancelled and leaves the file untouched; the second is accepted. Each asks
    // once, two boxes in all.
    m_platform.answers = {Platform::Answer::Cancel, Platform::Answer::Ok};
    QVERIFY(!SaveBatchFile(m_platform, nullptr, m_files, u"task.bat"_s, u"new"_s).closeChooser);
    QCOMPARE(contentOf(path), QByteArray("a much longer line that was there before\r\nand more\r\n"));
    QVERIFY(SaveBatchFile(m_platform, nullptr, m_files, u"task.bat"_s, u"new"_s).closeChooser);
    QCOMPARE(contentOf(path), QByteArray("new\r\n"));
    const Platform::Message question{u"Overwrite existing file?"_s, u"Parchwise"_s, Platform::Icon::None,
                                     Platform::Buttons::OkCancel};
    QCOMPARE(m_platform.messages.size(), 2);
    QCOMPARE(m_platform.messages.last().message, question);
}

void BatchFileTest::settingsThatWouldLoadDifferentlyAreAskedFor_data()
{
    QTest::addColumn<TaskChange>("change");
    // Rows list which settings the question must name, given one change to the sample task.
    QTest::addColumn<QStringList>("named"); // "Field: value", in the order of the question
    QTest::addRow("nothing lost") << TaskChange([](TaskSettings&) {}) << QStringList();
    QTest::addRow("a double quote in the project")
        << TaskChange([](TaskSettings& s) { s.txtProjectName = u"12\" Disk"_s; })
        << QStringList{u"Project Name: 12\" Disk"_s};
    QTest::addRow("a bar in a connection string")
        << TaskChange([](TaskSettings& s) {
               // A bar in the first connection string splits the joined list into one more piece,
               // so the second database's string no longer lines up and is named too.
               UpdateDatabaseEntry(s.databases, 0, u"Orders"_s, u"Microsoft Access"_s,
                                   u"Data Source=|DataDirectory|\\orders.mdb"_s);
           })
        << QStringList{u"Connection String: Data Source=|DataDirectory|\\orders.mdb"_s,
                       u"Connection String: Provider=SQLOLEDB;Initial Catalog=Stock"_s};
    QTest::addRow("a bar in a database name")
        << TaskChange([](TaskSettings& s) { UpdateDatabaseEntry(s.databases, 1, u"A|B"_s, u"SQL"_s, u"x"_s); })
        << QStringList{u"Database Name: A|B"_s};
    // "C:\a|b.vbp" splits into "C:\a" and "b.vbp", so Admin.vbg shifts one row down and is named
    // as well.
    QTest::addRow("a bar in an input file")
        << TaskChange([](TaskSettings& s) { s.ListInputFolders[0] = u"C:\\a|b.vbp"_s; })
        << QStringList{u"Input File: C:\\a|b.vbp"_s, u"Input File: C:\\src\\Admin.vbg"_s};
    QTest::addRow("leading blanks") << TaskChange([](TaskSettings& s) { s.txtOutputFolder = u"  C:\\out"_s; })
                                    << QStringList{u"Output Folder:   C:\\out"_s};
    // The quote inside the help compiler path ends its value early. That leaves --o="x outside any
    // value, where it can be read as the output folder, so Output Folder is named too.
    QTest::addRow("a value ending in a quote-like head")
        << TaskChange([](TaskSettings& s) { s.txtHHCLocation = u"h\"--o=\"x"_s; })
        << QStringList{u"Output Folder: C:\\out\\Shop"_s, u"HTML Help Compiler Location: h\"--o=\"x"_s};
}

// Before a composed line is written it is read back; settings that would not come back are
// named in a question, and Cancel writes nothing. A hand-edited line is written as it is.
void BatchFileTest::settingsThatWouldLoadDifferentlyAreAskedFor()
{
    QFETCH(TaskChange, change);
    QFETCH(QStringList, named);
    TaskSettings task = sampleTask(m_appFolder.path());
    change(task);
    const QString line = RefreshCommandLine(task, m_appFolder.path(), m_platform.host).line;
    const ComposedTask composed{task, m_appFolder.path()};
    const QString path = QDir(m_files).filePath(u"task.bat"_s);

    // Cancel answers the question if one comes. With nothing named, the file is written without
    // any box.
    m_platform.answers = {Platform::Answer::Cancel};
    const SaveOutcome cancelled = SaveBatchFile(m_platform, nullptr, m_files, u"task.bat"_s, line, composed);
    QCOMPARE(cancelled.closeChooser, named.isEmpty());
    QCOMPARE(QFile::exists(path), named.isEmpty());
    if (named.isEmpty()) {
        QVERIFY(m_platform.messages.isEmpty());
        return;
    }
    const Platform::Message question{
        u"These settings cannot be stored in a batch file and will load differently: \n"_s + named.join(u'\n'),
        u"Parchwise"_s, Platform::Icon::None, Platform::Buttons::OkCancel};
    QCOMPARE(m_platform.messages.size(), 1);
    // Comparing the texts first shows a readable difference before the whole message is compared.
    QCOMPARE(m_platform.messages.first().message.text, question.text);
    QCOMPARE(m_platform.messages.first().message, question);

    m_platform.answers = {Platform::Answer::Ok};
    QVERIFY(SaveBatchFile(m_platform, nullptr, m_files, u"task.bat"_s, line, composed).closeChooser);
    // Every value here is ASCII, so the line's UTF-8 bytes are the file's bytes.
    QCOMPARE(contentOf(path), line.toUtf8() + "\r\n");
    m_platform.messages.clear();
    // Without a ComposedTask the line counts as hand-edited and is written with no question.
    QVERIFY(SaveBatchFile(m_platform, nullptr, m_files, u"edited.bat"_s, line).closeChooser);
    QVERIFY(m_platform.messages.isEmpty());
}

void BatchFileTest::bytesThatReadBackOtherwiseAreAskedFor_data()
{
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QString>("folder");
    // asked tells whether the folder's bytes in that code page would be read back as other text by
    // a load.
    QTest::addColumn<bool>("asked");
    QTest::addRow("windows-1250, read as written") << u"windows-1250"_s << u"C:\\Raporty\\PÓŁROCZE"_s << false;
    QTest::addRow("windows-1252, read as UTF-8") << u"windows-1252"_s << u"C:\\Ã©tude"_s << true;
    QTest::addRow("windows-1251, read as UTF-8") << u"windows-1251"_s << u"C:\\Рё"_s << true;
}

// The check reads the bytes about to be written as a load will: ANSI text that a load would
// take for UTF-8 is named, in a composed line as its setting and in a hand-edited one as the line.
void BatchFileTest::bytesThatReadBackOtherwiseAreAskedFor()
{
    QFETCH(QString, codePage);
    QFETCH(QString, folder);
    QFETCH(bool, asked);
    m_platform.fileCodePage = FileCodePage::named(codePage);
    TaskSettings task = sampleTask(m_appFolder.path());
    task.txtOutputFolder = folder;
    const QString line = RefreshCommandLine(task, m_appFolder.path(), m_platform.host).line;
    const ComposedTask composed{task, m_appFolder.path()};
    // Each row runs twice: once as a composed line, once as a hand-edited one with no
    // ComposedTask.
    for (const std::optional<ComposedTask>& origin : {std::optional(composed), std::optional<ComposedTask>()}) {
        const QString name = origin ? u"composed.bat"_s : u"edited.bat"_s;
        const QString path = QDir(m_files).filePath(name);
        // Messages and answers are reset for each pass, and the files have different names, so
        // neither pass meets an overwrite question.
        m_platform.messages.clear();
        m_platform.answers = {Platform::Answer::Cancel};
        QCOMPARE(SaveBatchFile(m_platform, nullptr, m_files, name, line, origin).closeChooser, !asked);
        QCOMPARE(QFile::exists(path), !asked);
        if (!asked) {
            QVERIFY(m_platform.messages.isEmpty());
            TaskSettings back;
            QVERIFY(LoadBatchFile(m_platform, nullptr, back, path, m_appFolder.path()));
            QCOMPARE(back.txtOutputFolder, folder);
            continue;
        }
        // A composed line names the setting; a hand-edited one names the whole line.
        const NamedSetting named =
            origin ? NamedSetting{u"Output Folder"_s, folder} : NamedSetting{u"Command Line"_s, line};
        QCOMPARE(m_platform.messages.size(), 1);
        QCOMPARE(m_platform.messages.first().message.text, LoadsDifferentlyQuestion({{named}, {}}));
    }
}

// cmd.exe expands "%" when the batch file runs, so values holding one are named before saving;
// saved all the same, the file keeps the line's bytes.
void BatchFileTest::valuesWithAPercentAreAskedFor()
{
    TaskSettings task = sampleTask(m_appFolder.path());
    task.txtProjectName = u"100% \"Shop\""_s;
    task.txtOutputFolder = u"%TEMP%\\Shop"_s;
    const QString line = RefreshCommandLine(task, m_appFolder.path(), m_platform.host).line;
    // Three answers cover three saves: the first is cancelled, the second accepted, the
    // hand-edited one cancelled. No overwrite question arises because the cancelled save wrote
    // nothing.
    m_platform.answers = {Platform::Answer::Cancel, Platform::Answer::Ok, Platform::Answer::Cancel};
    QVERIFY(!SaveBatchFile(m_platform, nullptr, m_files, u"task.bat"_s, line, ComposedTask{task, m_appFolder.path()})
                 .closeChooser);
    // The project holds both a quote and a percent, yet it is listed only among settings that load
    // differently. The output folder's %TEMP% puts it in the percent section.
    QCOMPARE(m_platform.messages.first().message.text,
             u"These settings cannot be stored in a batch file and will load differently: \n"
             u"Project Name: 100% \"Shop\"\n"
             u"These settings hold a \"%\", which cmd.exe expands when the batch file runs, so it will run "
             u"differently: \nOutput Folder: %TEMP%\\Shop"_s);

    QVERIFY(SaveBatchFile(m_platform, nullptr, m_files, u"task.bat"_s, line, ComposedTask{task, m_appFolder.path()})
                .closeChooser);
    // The saved bytes keep every % exactly as the line has it.
    QCOMPARE(contentOf(QDir(m_files).filePath(u"task.bat"_s)), m_platform.codePage().encode(line).bytes + "\r\n");
    const QString edited = u"\"C:\\Tools\\Parchwise.exe\" --o=\"%TEMP%\" "_s;
    // A hand-edited line holding a % is named whole under Command Line.
    QVERIFY(!SaveBatchFile(m_platform, nullptr, m_files, u"edited.bat"_s, edited).closeChooser);
    QCOMPARE(m_platform.messages.last().message.text,
             u"These settings hold a \"%\", which cmd.exe expands when the batch file runs, so it will run "
             u"differently: \nCommand Line: "_s +
                 edited);
}

void BatchFileTest::theQuestionNamesEachSettingBriefly()
{
    QList<NamedSetting> settings;
    // Fourteen settings give a header, twelve named lines and "and 2 more": 14 lines. The first
    // value, 200 characters long, is cut to 119 followed by an ellipsis. lines.at(12) is setting
    // number 11.
    for (int n = 0; n < 14; ++n)
        settings.append({u"Input File"_s, u"C:\\%1|x.vbp"_s.arg(n)});
    settings[0].value = QString(200, u'x');
    const QString text = LoadsDifferentlyQuestion({settings, {}});
    const QStringList lines = text.split(u'\n');
    QCOMPARE(lines.size(), 14);
    QCOMPARE(lines.first(), u"These settings cannot be stored in a batch file and will load differently: "_s);
    QCOMPARE(lines.at(1), u"Input File: "_s + QString(119, u'x') + u'\u2026');
    QCOMPARE(lines.at(12), u"Input File: C:\\11|x.vbp"_s);
    QCOMPARE(lines.last(), u"and 2 more"_s);
}

void BatchFileTest::aFailedWriteIsReportedAndKeepsTheOldFile()
{
    const QString path = writeFile(u"task.bat"_s, "old\r\n");
    // The fake's write error makes the save fail. The box ends with the error text and a full
    // stop, no status is set, and the old bytes stay.
    m_platform.writeError = u"The disk is full"_s;
    const SaveOutcome outcome = SaveBatchFile(m_platform, nullptr, m_files, u"task.bat"_s, u"new"_s);
    QVERIFY(!outcome.closeChooser && !outcome.statusMessage);
    QCOMPARE(contentOf(path), QByteArray("old\r\n"));
    QCOMPARE(m_platform.messages.last().message.text, u"The batch file %1 could not be saved: The disk is full."_s.arg(
                                                          m_platform.host.join(m_files, u"task.bat"_s)));

    m_platform.writeError.reset();
    // A folder that does not exist gives the system's own failure, whose reason varies, so only
    // the start of the text is checked.
    const QString nowhere = QDir(m_files).filePath(u"no/such/folder"_s);
    QVERIFY(!SaveBatchFile(m_platform, nullptr, nowhere, u"task.bat"_s, u"new"_s).closeChooser);
    QVERIFY(m_platform.messages.last().message.text.startsWith(
        u"The batch file %1 could not be saved: "_s.arg(m_platform.host.join(nowhere, u"task.bat"_s))));
    QCOMPARE(m_platform.messages.last().message.caption, u"Parchwise"_s);
}

void BatchFileTest::aCharacterTheCodePageLacksSavesNothing()
{
    m_platform.fileCodePage = FileCodePage::named(u"windows-1252"_s);
    // é is in windows-1252 but ā is not, so the box names ā with its code point, and no file
    // appears.
    const QString line = u"\"C:\\Tools\\Parchwise.exe\" --project=\"Caf\u00e9 \u0101\" "_s;
    QVERIFY(!SaveBatchFile(m_platform, nullptr, m_files, u"task.bat"_s, line).closeChooser);
    QVERIFY(!QFile::exists(QDir(m_files).filePath(u"task.bat"_s)));
    QCOMPARE(m_platform.messages.size(), 1);
    QCOMPARE(m_platform.messages.first().message.text,
             u"The command line holds the character \"\u0101\" (U+0101), which the code page windows-1252 of batch "
             u"files cannot hold, so nothing was saved."_s);
}

void BatchFileTest::namesWindowsCannotHoldAreRefusedThere_data()
{
    QTest::addColumn<QString>("name");
    // Each row is named after the file name it tries.
    for (const QString& name : {u"a:b.bat"_s, u"a*.bat"_s, u"a?.bat"_s, u"a<b.bat"_s, u"a|b.bat"_s})
        QTest::addRow("%s", qPrintable(name)) << name;
}

// Windows would take "a:b.bat" for the stream b.bat inside a file a, and refuses the other
// characters: the save says it failed and nothing is written. Elsewhere they are file names.
void BatchFileTest::namesWindowsCannotHoldAreRefusedThere()
{
    QFETCH(QString, name);
    const SaveOutcome outcome = SaveBatchFile(m_platform, nullptr, m_files, name, u"line"_s);
    // The listing includes hidden and system files, so on Windows even a stray file or stream host
    // would show.
    const QStringList listed = QDir(m_files).entryList(QDir::Files | QDir::Hidden | QDir::System);
#ifdef Q_OS_WIN
    QVERIFY(!outcome.closeChooser && !outcome.statusMessage);
    QCOMPARE(m_platform.messages.size(), 1);
    QCOMPARE(m_platform.messages.first().message.text,
             u"The batch file %1 could not be saved: %2"_s.arg(m_platform.host.join(m_files, name),
                                                               SentenceOf(qt_error_string(ERROR_INVALID_NAME))));
    QCOMPARE(listed, QStringList());
#else
    QVERIFY(outcome.closeChooser);
    QCOMPARE(listed, QStringList{name});
#endif
}

// Words of this host's code page (all of them where it is UTF-8) whose ANSI bytes look like
// UTF-8 are saved with no question and load as they were.
void BatchFileTest::thisHostsWordsComeBack()
{
    // Under a pl_PL locale the host's code page is asserted to be windows-1250.
    if (qEnvironmentVariable("LC_ALL").startsWith(u"pl_PL"_s)) // the Polish run under Wine
        QCOMPARE(m_platform.codePage().name(), u"windows-1250"_s);
    QStringList words;
    // Words are taken for this code page, or from every page when it is UTF-8.
    for (const auto& [codePage, list] : AnsiWordsLookingLikeUtf8()) {
        if (m_platform.codePage().name() == codePage || m_platform.codePage().name() == u"UTF-8")
            words += list;
    }
    if (words.isEmpty())
        QSKIP("no such words are known for this code page");
    for (const QString& word : std::as_const(words)) {
        TaskSettings task = sampleTask(m_appFolder.path());
        task.txtOutputFolder = word;
        const QString line = RefreshCommandLine(task, m_appFolder.path(), m_platform.host).line;
        // Every save after the first replaces task.bat and asks to overwrite; Ok lets it through.
        m_platform.answers = {Platform::Answer::Ok}; // "Overwrite existing file?"
        QVERIFY(SaveBatchFile(m_platform, nullptr, m_files, u"task.bat"_s, line, ComposedTask{task, m_appFolder.path()})
                    .closeChooser);
        TaskSettings back;
        QVERIFY(
            LoadBatchFile(m_platform, nullptr, back, m_platform.host.join(m_files, u"task.bat"_s), m_appFolder.path()));
        QCOMPARE(back.txtOutputFolder, word);
    }
    // One overwrite question per save but the first, so any other question would raise the count.
    QCOMPARE(m_platform.messages.size(), words.size() - 1); // only "Overwrite existing file?"
}

void BatchFileTest::saveAndLoadGiveTheTaskBack_data()
{
    QTest::addColumn<QString>("savedIn");
    QTest::addColumn<QString>("loadedIn");
    QTest::addRow("this host") << QString() << QString();
    QTest::addRow("saved on windows, loaded here") << u"windows-1252"_s << QString();
    QTest::addRow("saved here, loaded on windows") << QString() << u"windows-1252"_s;
}

// Save and load on each host's code page give back every setting, non-ASCII text included.
void BatchFileTest::saveAndLoadGiveTheTaskBack()
{
    QFETCH(QString, savedIn);
    QFETCH(QString, loadedIn);
    // An empty name means the host's own code page.
    const auto codePage = [](const QString& name) {
        return name.isEmpty() ? FileCodePage::host() : FileCodePage::named(name);
    };
    TaskSettings task = sampleTask(m_appFolder.path());
    task.txtProjectName = u"Übersicht"_s;
    task.ListInputFolders.append(u"C:\\Projets\\Résumé.vbp"_s);
    const QString line = RefreshCommandLine(task, m_appFolder.path(), m_platform.host).line;
    // Switching the code page between save and load mimics a file carried between hosts.
    m_platform.fileCodePage = codePage(savedIn);
    QVERIFY(SaveBatchFile(m_platform, nullptr, m_files, u"task.bat"_s, line).closeChooser);

    m_platform.fileCodePage = codePage(loadedIn);
    TaskSettings back;
    // back is reset before loading, so fields the line leaves out take the same reset values as
    // the sample.
    ResetSettings(back, m_appFolder.path(), m_platform.host);
    QVERIFY(LoadBatchFile(m_platform, nullptr, back, m_platform.host.join(m_files, u"task.bat"_s), m_appFolder.path()));
    for (const QString& field : {u"i"_s, u"o"_s, u"project"_s, u"hhc"_s, u"css"_s})
        QCOMPARE(describe(back, field), describe(task, field));
    // The switches come back as the sample sets them, and the database types come back as the
    // short words the line carries.
    QCOMPARE(describe(back, u"switches"_s), u"111101011"_s);
    QCOMPARE(back.databases.typeText(0), u"Access"_s);
    QCOMPARE(back.databases.typeText(1), u"SQL"_s);
    // Recomposing the loaded task gives the same line.
    QCOMPARE(RefreshCommandLine(back, m_appFolder.path(), m_platform.host).line, line);
}

void BatchFileTest::badFilesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("bytes"); // written to a file first, when not empty
    QTest::addColumn<QString>("path");     // else this path is loaded
    QTest::addColumn<QString>("message");
    QByteArray binary(4096, '\0');
    for (char& byte : binary)
        byte = char(QRandomGenerator::global()->bounded(256));
    // Replacing every "arch" keeps the random bytes from spelling the engine's name in that letter
    // case.
    binary.replace("arch", "xxxx");
    // Null byte arrays mean nothing is written: gone.bat does not exist, and "." is the folder
    // itself. The empty row uses a non-null empty array, so an empty file is written.
    QTest::addRow("missing") << QByteArray() << u"gone.bat"_s << u"could not be read: "_s;
    QTest::addRow("a folder") << QByteArray() << u"."_s << u"could not be read: It is a folder, not a file."_s;
    QTest::addRow("empty") << QByteArray("\0", 0) << u"empty.bat"_s << u"holds no command line for Parchwise.exe"_s;
    QTest::addRow("binary") << binary << u"binary.bat"_s << u"holds no command line for Parchwise.exe"_s;
    // The NUL bytes between the letters keep the name from being found.
    QTest::addRow("UTF-16 without a mark") << QByteArray("P\0a\0r\0c\0h\0w\0i\0s\0e\0", 18) << u"utf16.bat"_s
                                           << u"holds no command line for Parchwise.exe"_s;
}

void BatchFileTest::badFilesChangeNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, path);
    QFETCH(QString, message);
    // isNull, not isEmpty, tells the rows apart.
    if (!bytes.isNull())
        writeFile(path, bytes);
    TaskSettings settings = sampleTask(m_appFolder.path());
    // The composed line before and after the failed load must match, as must the style-sheet row,
    // so no part of the task changed.
    const QString before = RefreshCommandLine(settings, m_appFolder.path(), Windows).line;
    QVERIFY(!LoadBatchFile(m_platform, nullptr, settings, QDir(m_files).filePath(path), m_appFolder.path()));
    QCOMPARE(RefreshCommandLine(settings, m_appFolder.path(), Windows).line, before);
    QCOMPARE(settings.ComboCSS.selected, 1);
    QCOMPARE(m_platform.messages.size(), 1);
    // The box must name the full path and carry the expected reason; on failure the whole text is
    // shown.
    QVERIFY2(m_platform.messages.first().message.text.contains(QDir(m_files).filePath(path)), "names the file");
    QVERIFY2(m_platform.messages.first().message.text.contains(message),
             qPrintable(m_platform.messages.first().message.text));
    QCOMPARE(m_platform.messages.first().message.caption, u"Parchwise"_s);
}

void BatchFileTest::pipesDevicesAndHugeFilesAreRefused_data()
{
    QTest::addColumn<QString>("path"); // empty: a file one byte over the limit
    QTest::addColumn<QString>("reason");
    QTest::addRow("larger than 64 MB") << QString() << u"It is larger than 64 MB."_s;
#ifdef Q_OS_UNIX
    QTest::addRow("a device") << u"/dev/zero"_s << u"It is no ordinary file but a device, a pipe or a socket."_s;
#endif
}

// Such a file is not read at all: the box says why and the task stays as it was.
void BatchFileTest::pipesDevicesAndHugeFilesAreRefused()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    // An empty path builds the oversized file here, one byte past LargestBatchFile.
    if (path.isEmpty()) {
        path = QDir(m_files).filePath(u"huge.bat"_s);
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.write("\"C:\\Parchwise.exe\" --o=\"x\" \r\n") > 0);
        QVERIFY(huge.resize(LargestBatchFile + 1)); // sparse: no disk space is taken
    }
    TaskSettings settings = sampleTask(m_appFolder.path());
    const QString before = RefreshCommandLine(settings, m_appFolder.path(), Windows).line;
    QVERIFY(!LoadBatchFile(m_platform, nullptr, settings, path, m_appFolder.path()));
    QCOMPARE(RefreshCommandLine(settings, m_appFolder.path(), Windows).line, before);
    QCOMPARE(m_platform.messages.size(), 1);
    QCOMPARE(m_platform.messages.first().message,
             (Platform::Message{u"The batch file %1 could not be read: %2"_s.arg(path, reason), u"Parchwise"_s}));
}

// Saving onto a disk that is full keeps the old file whole and tells the system's reason. The
// disk is a 64 KB memory file system, mounted where only this test sees it: in a mount
// namespace of its own, which this thread enters for good.
void BatchFileTest::aFullDiskKeepsTheOldFileAndSaysWhy()
{
#ifndef Q_OS_LINUX
    QSKIP("a small disk of its own needs a Linux mount namespace");
#else
    // A mount namespace of its own, with / made recursively private, keeps the small disk out of
    // every other process's view. Without the rights to do this, the test is skipped.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        QSKIP("this test may not have a mount namespace of its own");
    const QByteArray disk = QFile::encodeName(m_files);
    // A 64 KB tmpfs is mounted over this test's empty folder.
    if (::mount("tmpfs", disk.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("this test may not mount a file system");
    // Detaches the mount when the test ends, even on failure, so the bare folder beneath is what
    // init() later removes.
    const auto unmount = qScopeGuard([&disk] { ::umount2(disk.constData(), MNT_DETACH); });
    // The old file goes in first, while there is still room.
    const QString path = writeFile(u"keep.bat"_s, "\"C:\\Tools\\Parchwise.exe\" --project=\"Old\" \r\n");
    QFile filler(QDir(m_files).filePath(u"filler"_s));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    // Writes 4 KB blocks until a write or a flush fails, which leaves the disk full.
    while (filler.write(QByteArray(4096, 'x')) == 4096 && filler.flush()) {
    }
    filler.close();

    // Twenty repeats make a line of about 820 bytes, more than the full disk has left.
    const QString line = u"\"C:\\Tools\\Parchwise.exe\" --project=\"New\" "_s.repeated(20);
    m_platform.answers = {Platform::Answer::Ok}; // "Overwrite existing file?"
    QVERIFY(!SaveBatchFile(m_platform, nullptr, m_files, u"keep.bat"_s, line).closeChooser);
    QCOMPARE(contentOf(path), QByteArray("\"C:\\Tools\\Parchwise.exe\" --project=\"Old\" \r\n"));
    QCOMPARE(m_platform.messages.last().message.text,
             u"The batch file %1 could not be saved: %2."_s.arg(path, qt_error_string(ENOSPC)));
    // Only filler and the old file remain, so the failed save left no partial or temporary file.
    QCOMPARE(QDir(m_files).entryList(QDir::Files | QDir::Hidden), (QStringList{u"filler"_s, u"keep.bat"_s}));
#endif
}

void BatchFileTest::aFileInAnotherEncodingLoads_data()
{
    const QString line = u"\"C:\\Tools\\Parchwise.exe\" --project=\"Übersicht\" \r\n"_s;
    // UTF-16LE, starting with its byte order mark.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("project");
    QTest::addRow("UTF-16 with its mark") << QByteArray(utf16(line)) << u"Übersicht"_s;
    // A sequence the file never finishes makes it no UTF-8 file: all of it is read in the legacy code page.
    QTest::addRow("UTF-8 cut short at the end") << line.toUtf8() + "rem \xc3" << u"\u00c3\u0153bersicht"_s;
}

void BatchFileTest::aFileInAnotherEncodingLoads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, project);
    // Both rows load under windows-1252, the page a file that is not UTF-8 is read in. The
    // cut-short row's Ü therefore comes back as two characters from its two UTF-8 bytes.
    m_platform.fileCodePage = FileCodePage::named(u"windows-1252"_s);
    const QString path = writeFile(u"encoded.bat"_s, bytes);
    TaskSettings settings;
    QVERIFY(LoadBatchFile(m_platform, nullptr, settings, path, m_appFolder.path()));
    QCOMPARE(settings.txtProjectName, project);
}

// A 50 MB file whose engine line is 10 MB long loads without trouble.
void BatchFileTest::aHugeFileLoads()
{
    // Each filler line is 4 + 1023 + 2 = 1029 bytes, and 40 × 1024 lines make 42,147,840 bytes.
    const QByteArray filler = QByteArray("rem ").append(QByteArray(1023, 'x')).append("\r\n").repeated(40 * 1024);
    // Each piece is 18 bytes, and 10 × 1024 × 1024 / 18 = 582,542 pieces make 10,485,756 bytes.
    // The whole file is about 52.6 MB, under the 64 MB limit.
    const QByteArray inputs = QByteArray("C:\\src\\Module.vbp|").repeated(10 * 1024 * 1024 / 18);
    const QByteArray line =
        "\"C:\\Tools\\Parchwise.exe\" --i=\"" + inputs + "C:\\last.vbp\" --o=\"C:\\out\" --v=0 \r\n";
    const QString path = writeFile(u"huge.bat"_s, filler + line);
    TaskSettings settings;
    QVERIFY(LoadBatchFile(m_platform, nullptr, settings, path, m_appFolder.path()));
    // 582,542 pieces plus C:\last.vbp make 582,543 entries.
    QCOMPARE(settings.ListInputFolders.size(), 10 * 1024 * 1024 / 18 + 1);
    QCOMPARE(settings.ListInputFolders.last(), u"C:\\last.vbp"_s);
    QCOMPARE(settings.txtOutputFolder, u"C:\\out"_s);
    QCOMPARE(settings.chkVerboseMode, 0);
}

// Runs without a GUI application; message boxes go to the fake platform.
QTEST_GUILESS_MAIN(BatchFileTest)
#include "tst_batchfile.moc"
