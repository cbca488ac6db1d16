#include "store/BatchFileReader.h"

#include "core/CommandLine.h"
#include "pattern/Pattern.h"
#include "platform/Platform.h"

using namespace Qt::StringLiterals;

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// ".+" and ".*" of the whole line. "." would stop at U+2028 and U+2029, which a batch file
// holds like any other character, and one of them in a value would cost every option.
const QString SomeOfLine = uR"([^\r\n]+)"_s;
const QString RestOfLine = uR"([^\r\n]*)"_s;

// The line as the option patterns see it: hyphens inside quoted values are hidden, so
// a value that ends like an option ("Test -o=") or holds a switch ("x -v=0") is not
// taken for one. A line that holds the hiding character itself is left as it is.
class PatternLine
{
public:
    explicit PatternLine(const QString& line) : m_text(line), m_hides(!line.contains(Hidden))
    {
        bool quoted = false;
        for (QChar& c : m_text) {
            if (c == u'"')
                quoted = !quoted;
            else if (quoted && c == u'-' && m_hides)
                c = Hidden;
        }
    }

    const QString& text() const { return m_text; }
    QString restored(QString value) const { return m_hides ? value.replace(Hidden, u'-') : value; }

private:
    static constexpr QChar Hidden{0xFFFF}; // a noncharacter: no text means it

    QString m_text;
    bool m_hides;
};

// The value of a quoted option (`-o="value"`), without its leading blanks. Absent when
// the line does not carry the option with a non-empty value. The tail SomeOfLine asks for
// at least one character after the closing quote, as every composed line has.
std::optional<QString> quotedValue(const PatternLine& line, const QString& option, const QString& tail = SomeOfLine)
{
    const QString pattern = SomeOfLine + u'-' + option + uR"(\s*=\s*"\s*([^"]+)\s*")"_s + tail;
    const QString value = RegexReplace(line.text(), u"$1"_s, pattern, true, true);
    // A match leaves only the value, which cannot hold a double quote; no match leaves the line.
    if (value.contains(u'"') || !line.text().contains(u'"'))
        return std::nullopt;
    return line.restored(value);
}

// The digit of a switch (`-v=1`); absent when the line does not carry the switch.
std::optional<QChar> switchDigit(const PatternLine& line, const QString& option)
{
    const QString pattern = SomeOfLine + u'-' + option + uR"(\s*=\s*([\d]))"_s + RestOfLine;
    const QString value = RegexReplace(line.text(), u"$1"_s, pattern, true, true);
    if (value.size() != 1 || value == line.text())
        return std::nullopt;
    return value.front();
}

// "1" turns a switch on and "0" off; any other digit, or no switch, gives its fallback.
int switchValue(const PatternLine& line, const QString& option, int fallback)
{
    const std::optional<QChar> digit = switchDigit(line, option);
    if (digit == u'1')
        return 1;
    if (digit == u'0')
        return 0;
    return fallback;
}

QStringList inputFiles(const PatternLine& line, const QString& appFolder, const HostConventions& host)
{
    QStringList rows;
    if (const std::optional<QString> value = quotedValue(line, u"i"_s)) {
        for (const QString& path : value->split(u'|'))
            rows.append(host.isAbsolutePath(path) ? path : host.join(appFolder, path));
    }
    return rows;
}

QStringList listValue(const PatternLine& line, const QString& option)
{
    const std::optional<QString> value = quotedValue(line, option, RestOfLine);
    return value ? value->split(u'|') : QStringList();
}

// A database the line gives no type for, or one the engine does not know, is taken for
// what its connection string names: the line can only carry the engine's type words,
// and a type without one would give the later databases the wrong types.
QString guessedTypeText(const QString& connection)
{
    const QString provider = connection.toUpper();
    const bool access = provider.contains(u"MICROSOFT.JET"_s) || provider.contains(u"MICROSOFT.ACE"_s);
    return access ? u"Microsoft Access"_s : u"SQL Server"_s;
}

// Names, types and connection strings member for member. One connection string serves
// every name; a missing or unknown type is guessed from the connection; members without
// a name are dropped, since nothing could show or compose them.
DatabaseTable databases(const PatternLine& line)
{
    DatabaseTable table;
    if (!RegexTest(line.text(), uR"(db\s*=)"_s, true, true) && !RegexTest(line.text(), uR"(dsn\s*=)"_s, true, true))
        return table;
    const QStringList names = listValue(line, u"db"_s).mid(0, DatabaseTable::MaxEntries);
    const QStringList types = listValue(line, u"databasetypes"_s);
    const QStringList connections = listValue(line, u"dsn"_s);
    const bool oneConnection = connections.size() == 1;
    for (qsizetype k = 0; k < names.size(); ++k) {
        const auto key = DatabaseTable::Key(k);
        const QString connection = oneConnection ? connections.front() : connections.value(k);
        table.DatabaseNames.insert(key, names.at(k));
        const QString type = types.value(k);
        table.DatabaseTypes.insert(key, DatabaseTypeWord(type).isEmpty() ? guessedTypeText(connection) : type);
        if (k < connections.size())
            table.DatabaseConnections.insert(key, connections.at(k));
    }
    return table;
}

void readSwitches(TaskSettings& settings, const PatternLine& line)
{
    settings.CheckGuessStoredProcedureCalls = switchValue(line, u"gsp"_s, 1);
    settings.chkVerboseMode = switchValue(line, u"v"_s, 1);
    settings.chkColorCoding = switchValue(line, u"cs"_s, 1);
    settings.chkLineNumbering = switchValue(line, u"l"_s, 1);
    settings.setOptColorCodeEntities(switchValue(line, u"c"_s, 1) == 1);
    settings.setOptHyperlinkEntities(switchValue(line, u"h"_s, 1) == 1);
    settings.chkHTMLHelpOutput = switchValue(line, u"hh"_s, 0);
    settings.chkTextOutput = switchValue(line, u"txt"_s, 0);
    settings.CheckExtras = switchValue(line, u"e"_s, 1);
    // A saved task brings its descriptions switch back; a line without it keeps the current one.
    if (const std::optional<QChar> digit = switchDigit(line, u"displaydescriptions"_s))
        settings.chkDisplayDescriptions = *digit == u'0' ? 0 : 1;
}

// Selects the row whose file the line names; the none row stays selected otherwise.
void selectStyleSheet(StyleSheetList& list, const PatternLine& line)
{
    const std::optional<QString> value = quotedValue(line, u"css"_s);
    if (!value)
        return;
    const QString file = value->toLower();
    if (!file.endsWith(u".css"_s) || file == u".css"_s)
        return;
    for (int row = 1; row < list.rows.size(); ++row) {
        if ((list.rows.at(row) + u".css"_s).toLower() == file)
            list.selected = row;
    }
}

void tellUser(Platform& platform, QWidget* owner, const QString& text)
{
    platform.showMessage(owner, {text, u"Parchwise"_s});
}

} // namespace

std::optional<QString> EngineLineOf(const QString& fileText)
{
    const qsizetype found = fileText.lastIndexOf(u"Parchwise"_s, -1, Qt::CaseInsensitive);
    if (found < 0)
        return std::nullopt;
    qsizetype start = found;
    while (start > 0 && !isLineEnd(fileText.at(start - 1)))
        --start;
    qsizetype end = found;
    while (end < fileText.size() && !isLineEnd(fileText.at(end)))
        ++end;
    return fileText.mid(start, end - start);
}

void ReadCommandLine(TaskSettings& settings, const QString& commandLine, const QString& appFolder,
                     const HostConventions& host)
{
    const PatternLine line(commandLine);
    settings.databases = databases(line);
    FillStyleSheetList(settings.ComboCSS, appFolder);
    settings.ListInputFolders = inputFiles(line, appFolder, host);
    settings.txtOutputFolder = quotedValue(line, u"o"_s).value_or(QString());
    settings.txtHHCLocation = quotedValue(line, u"htmlhelpprog"_s).value_or(QString());
    settings.txtProjectName = quotedValue(line, u"project"_s).value_or(QString());
    readSwitches(settings, line);
    selectStyleSheet(settings.ComboCSS, line);
}

bool LoadBatchFile(Platform& platform, QWidget* owner, TaskSettings& settings, const QString& path,
                   const QString& appFolder)
{
    const FileContent content = platform.readFile(path);
    if (!content.bytes) {
        tellUser(platform, owner, u"The batch file %1 could not be read: %2"_s.arg(path, SentenceOf(content.error)));
        return false;
    }
    const std::optional<QString> line = EngineLineOf(platform.codePage().decode(*content.bytes));
    if (!line) {
        tellUser(platform, owner,
                 u"The batch file %1 holds no command line for Parchwise.exe, so nothing was loaded."_s.arg(path));
        return false;
    }
    ReadCommandLine(settings, *line, appFolder, platform.conventions());
    return true;
}
