/*
 * Builds the command line for Parchwise.exe from the task settings: the quoted executable path,
 * the non-empty input rows, the output folder and project, the database options, an optional HTML
 * help program, the on/off switches and an optional stylesheet, in that order. Database entries
 * are gathered in one ascending pass over their name, type and connection maps, which also yields
 * the list rows. The result also carries the enabled states that follow from the same settings.
 */
#include "core/CommandLine.h"

#include "pattern/Pattern.h"
#include "platform/HostConventions.h"

using namespace Qt::StringLiterals;

namespace {

// Appends `option"value" `; values are written as they stand, unquoted inside.
void appendQuoted(QString& line, QStringView option, QStringView value)
{
    // With an empty option this writes only the quoted value, which is how the executable path is
    // written.
    line += option;
    line += u'"';
    line += value;
    line += u"\" "_s;
}

void appendSwitch(QString& line, QStringView option, bool on)
{
    line += option;
    line += on ? u"1 "_s : u"0 "_s;
}

void appendMember(QString& list, QStringView member)
{
    list += member;
    list += u'|';
}

QString withoutFinalBar(const QString& list)
{
    // Strips the single bar that appendMember leaves after the last member; a list with no members
    // stays empty.
    return RegexReplace(list, QString(), u"\\|$"_s, true, true);
}

// The non-empty input rows joined by bars, straight into the line.
void appendInputFiles(QString& line, const QStringList& rows)
{
    line += u"--i=\""_s;
    // Members are written straight into the line, so the chop below only removes the bar after the
    // last row; if every row is empty nothing is chopped and the item reads --i="".
    const qsizetype start = line.size();
    for (const QString& row : rows) {
        if (!row.isEmpty())
            appendMember(line, row);
    }
    if (line.size() > start)
        line.chop(1);
    line += u"\" "_s;
}

qsizetype totalLength(const QStringList& texts)
{
    qsizetype length = 0;
    // The extra 1 per text leaves room for the bar that follows each row.
    for (const QString& text : texts)
        length += text.size() + 1;
    return length;
}

struct DatabaseGroup
{
    QString names;
    QString types;
    QString connections;
    QList<DatabaseRow> rows;
};

// Reads a map's values for ascending keys in one pass; a missing key reads as empty.
class AscendingReader
{
public:
    explicit AscendingReader(const QMap<DatabaseTable::Key, QString>& map) : m_next(map.begin()), m_end(map.end()) {}

    QString at(DatabaseTable::Key key)
    {
        // The iterator only moves forward, so keys must be asked in ascending order; asking for a
        // key below one already passed reads as empty.
        while (m_next != m_end && m_next.key() < key)
            ++m_next;
        return m_next != m_end && m_next.key() == key ? m_next.value() : QString();
    }

private:
    QMap<DatabaseTable::Key, QString>::const_iterator m_next;
    QMap<DatabaseTable::Key, QString>::const_iterator m_end;
};

DatabaseGroup databaseGroup(const DatabaseTable& table)
{
    DatabaseGroup group;
    group.rows.reserve(table.count());
    AscendingReader names(table.DatabaseNames);
    AscendingReader types(table.DatabaseTypes);
    AscendingReader connections(table.DatabaseConnections);
    // Only keys 0 to count() - 1 are read; map entries with other keys are ignored.
    for (int k = 0; k < table.count(); ++k) {
        const auto key = DatabaseTable::Key(k);
        const QString name = names.at(key);
        if (name.isEmpty())
            continue;
        const QString typeText = types.at(key);
        // A name "Main" with type "SQL Server" gives the row text "Main - SQL Server".
        group.rows.append({name + u" - "_s + typeText, key});
        appendMember(group.names, name);
        // An unrecognised type adds no member, so the types list can be shorter than the names
        // list. A connection is always added, even an empty one, which keeps connections in step
        // with names.
        if (const QString word = DatabaseTypeWord(typeText); !word.isEmpty())
            appendMember(group.types, word);
        appendMember(group.connections, connections.at(key));
    }
    group.names = withoutFinalBar(group.names);
    group.types = withoutFinalBar(group.types);
    group.connections = withoutFinalBar(group.connections);
    return group;
}

void appendDatabaseItems(QString& line, const DatabaseGroup& group)
{
    // If every type is unrecognised, no database option is written at all, even though rows still
    // exist.
    if (group.names.isEmpty() || group.types.isEmpty())
        return;
    appendQuoted(line, u"--db=", group.names);
    appendQuoted(line, u"--databasetypes=", group.types);
    appendQuoted(line, u"--dsn=", group.connections);
}

void appendSwitches(QString& line, const TaskSettings& s)
{
    // Fields compared with 1 give "0" for any other value, such as 2.
    appendSwitch(line, u"--gsp=", s.CheckGuessStoredProcedureCalls == 1);
    appendSwitch(line, u"--cs=", s.chkColorCoding == 1);
    appendSwitch(line, u"--l=", s.chkLineNumbering == 1);
    appendSwitch(line, u"--c=", s.optColorCodeEntities);
    appendSwitch(line, u"--h=", s.optHyperlinkEntities);
    appendSwitch(line, u"--displaydescriptions=", s.chkDisplayDescriptions == 1);
    appendSwitch(line, u"--v=", s.chkVerboseMode == 1);
    appendSwitch(line, u"--hh=", s.chkHTMLHelpOutput == 1);
    appendSwitch(line, u"--txt=", s.chkTextOutput == 1);
}

} // namespace

QString DatabaseTypeWord(const QString& typeText)
{
    // The comparison is exact and case-sensitive, so "sql server" yields the empty text.
    if (typeText == u"Microsoft Access"_s || typeText == u"Access"_s)
        return u"Access"_s;
    if (typeText == u"SQL Server"_s || typeText == u"SQL"_s)
        return u"SQL"_s;
    return {};
}

CommandLineResult RefreshCommandLine(const TaskSettings& settings, const QString& appFolder,
                                     const HostConventions& host)
{
    const DatabaseGroup databases = databaseGroup(settings.databases);
    QString line;
    line.reserve(totalLength(settings.ListInputFolders) + databases.names.size() + databases.types.size() +
                 databases.connections.size() + settings.txtOutputFolder.size() + settings.txtProjectName.size() +
                 settings.txtHHCLocation.size() + appFolder.size() + 400); // 400 covers the option names and switches
    appendQuoted(line, QStringView(), host.join(appFolder, u"Parchwise.exe"_s));
    appendInputFiles(line, settings.ListInputFolders);
    appendQuoted(line, u"--o=", settings.txtOutputFolder);
    appendQuoted(line, u"--project=", settings.txtProjectName);
    appendDatabaseItems(line, databases);
    if (!settings.txtHHCLocation.isEmpty())
        appendQuoted(line, u"--htmlhelpprog=", settings.txtHHCLocation);
    appendSwitches(line, settings);
    // Index 0 writes no stylesheet; a selected text "blue" gives --css="blue.css".
    if (settings.ComboCSS.selected > 0)
        appendQuoted(line, u"--css=", settings.ComboCSS.selectedText() + u".css"_s);

    CommandLineResult result;
    result.line = std::move(line);
    result.rows = databases.rows;
    result.removeInputFolderEnabled = !settings.ListInputFolders.isEmpty();
    result.editDatabaseEnabled = !databases.rows.isEmpty();
    result.removeDatabaseEnabled = false;
    result.viewOutputEnabled = !settings.txtOutputFolder.isEmpty();
    return result;
}
