#include "store/BatchFileReader.h"

#include "core/CommandLine.h"
#include "pattern/EcmaRegex.h"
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

// Where a quoted value starts: the head of an option that takes one, up to its opening quote.
const QString QuotedHead = uR"(-(?:i|o|htmlhelpprog|project|db|databasetypes|dsn|css)\s*=\s*")"_s;

} // namespace

EngineLine::EngineLine(const QString& line) : m_text(line + u' ')
{
    const std::optional<QChar> hidden = unusedNoncharacter(m_text);
    if (!hidden)
        return;
    m_hidden = *hidden;
    for (const Span& value : quotedValues(m_text)) {
        for (qsizetype at = value.start; at < value.end; ++at) {
            if (m_text.at(at) == u'-')
                m_text[at] = m_hidden;
        }
    }
}

// A noncharacter stands for nothing in any text, so it can stand for a hidden hyphen; the
// line might hold one, but never all of them.
std::optional<QChar> EngineLine::unusedNoncharacter(const QString& text)
{
    for (char16_t unit = 0xFDD0; unit <= 0xFDEF; ++unit) {
        if (!text.contains(QChar(unit)))
            return QChar(unit);
    }
    return std::nullopt;
}

// From the left: each head that lies outside the values found so far opens a value, which
// ends at the next double quote. A double quote anywhere else opens nothing.
QList<EngineLine::Span> EngineLine::quotedValues(const QString& text)
{
    static const std::optional<EcmaRegex> head = EcmaRegex::compile(QuotedHead, true);
    QList<Span> values;
    qsizetype from = 1; // an option's pattern wants a character before its hyphen
    while (const std::optional<EcmaMatch> found = head->match(text, from)) {
        const qsizetype close = text.indexOf(u'"', found->end());
        if (close < 0)
            break;
        values.append({found->end(), close});
        from = close + 1;
    }
    return values;
}

QString EngineLine::restored(QString value) const
{
    return m_hidden.isNull() ? value : value.replace(m_hidden, u'-');
}

std::optional<QString> EngineLine::quotedValue(const QString& option) const
{
    const QString pattern = SomeOfLine + u'-' + option + uR"(\s*=\s*"\s*([^"]+)\s*")"_s + RestOfLine;
    const QString value = RegexReplace(m_text, u"$1"_s, pattern, true, true);
    // A match leaves only the value; no match leaves the line, which holds more than any value.
    if (value == m_text)
        return std::nullopt;
    return restored(value);
}

std::optional<QChar> EngineLine::switchDigit(const QString& option) const
{
    const QString pattern = SomeOfLine + u'-' + option + uR"(\s*=\s*([\d]))"_s + RestOfLine;
    const QString value = RegexReplace(m_text, u"$1"_s, pattern, true, true);
    if (value == m_text)
        return std::nullopt;
    return value.front();
}

bool EngineLine::mentions(const QString& pattern) const
{
    return RegexTest(m_text, pattern, true, true);
}

namespace {

// "1" turns a switch on and "0" off; any other digit, or no switch, gives its fallback.
int switchValue(const EngineLine& line, const QString& option, int fallback)
{
    const std::optional<QChar> digit = line.switchDigit(option);
    if (digit == u'1')
        return 1;
    if (digit == u'0')
        return 0;
    return fallback;
}

QStringList inputFiles(const EngineLine& line, const QString& appFolder, const HostConventions& host)
{
    QStringList rows;
    if (const std::optional<QString> value = line.quotedValue(u"i"_s)) {
        for (const QString& path : value->split(u'|'))
            rows.append(host.isAbsolutePath(path) ? path : host.join(appFolder, path));
    }
    return rows;
}

QStringList listValue(const EngineLine& line, const QString& option)
{
    const std::optional<QString> value = line.quotedValue(option);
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

// A type the composer knows stays as written; the engine's words in other letter cases
// ("sql", "ACCESS") are those words; only any other text is guessed.
QString typeText(const QString& written, const QString& connection)
{
    if (!DatabaseTypeWord(written).isEmpty())
        return written;
    for (const QString& word : {u"Access"_s, u"SQL"_s}) {
        if (written.compare(word, Qt::CaseInsensitive) == 0)
            return word;
    }
    return guessedTypeText(connection);
}

// Names, types and connection strings member for member. One connection string serves
// every name; a missing or unknown type is guessed from the connection; members without
// a name are dropped, since nothing could show or compose them.
DatabaseTable databases(const EngineLine& line)
{
    DatabaseTable table;
    if (!line.mentions(uR"(db\s*=)"_s) && !line.mentions(uR"(dsn\s*=)"_s))
        return table;
    const QStringList names = listValue(line, u"db"_s).mid(0, DatabaseTable::MaxEntries);
    const QStringList types = listValue(line, u"databasetypes"_s);
    const QStringList connections = listValue(line, u"dsn"_s);
    const bool oneConnection = connections.size() == 1;
    for (qsizetype k = 0; k < names.size(); ++k) {
        const auto key = DatabaseTable::Key(k);
        const QString connection = oneConnection ? connections.front() : connections.value(k);
        table.DatabaseNames.insert(key, names.at(k));
        table.DatabaseTypes.insert(key, typeText(types.value(k), connection));
        if (k < connections.size())
            table.DatabaseConnections.insert(key, connections.at(k));
    }
    return table;
}

void readSwitches(TaskSettings& settings, const EngineLine& line)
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
    if (const std::optional<QChar> digit = line.switchDigit(u"displaydescriptions"_s))
        settings.chkDisplayDescriptions = *digit == u'0' ? 0 : 1;
}

// Selects the row whose file the line names; the none row stays selected otherwise.
void selectStyleSheet(StyleSheetList& list, const EngineLine& line)
{
    const std::optional<QString> value = line.quotedValue(u"css"_s);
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
    const EngineLine line(commandLine);
    settings.databases = databases(line);
    FillStyleSheetList(settings.ComboCSS, appFolder);
    settings.ListInputFolders = inputFiles(line, appFolder, host);
    settings.txtOutputFolder = line.quotedValue(u"o"_s).value_or(QString());
    settings.txtHHCLocation = line.quotedValue(u"htmlhelpprog"_s).value_or(QString());
    settings.txtProjectName = line.quotedValue(u"project"_s).value_or(QString());
    readSwitches(settings, line);
    selectStyleSheet(settings.ComboCSS, line);
}

bool LoadBatchFile(Platform& platform, QWidget* owner, TaskSettings& settings, const QString& path,
                   const QString& appFolder)
{
    const FileContent content = platform.readFile(path, LargestBatchFile);
    if (!content.bytes) {
        tellUser(platform, owner, u"The batch file %1 could not be read: %2"_s.arg(path, SentenceOf(content.error)));
        return false;
    }
    const std::optional<QString> line = EngineLineOf(platform.codePage().decodeAsWritten(*content.bytes));
    if (!line) {
        tellUser(platform, owner,
                 u"The batch file %1 holds no command line for Parchwise.exe, so nothing was loaded."_s.arg(path));
        return false;
    }
    ReadCommandLine(settings, *line, appFolder, platform.conventions());
    return true;
}
