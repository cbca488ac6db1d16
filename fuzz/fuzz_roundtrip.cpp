// Save and load give the task back. The input describes settings, one per line (see fuzz/corpus/roundtrip
// for examples):
//
//   host=windows          the Windows path conventions; any other text, or none, the POSIX ones
//   i=<path>              an input file, in order
//   o=<folder>  project=<name>  hhc=<compiler>
//   db=<name>|<type>|<connection>   a database; left-out parts stay out of their maps
//   switches=<digits>     gsp cs l c h displaydescriptions v hh txt, 1 for on (c and h set one after the other)
//   css=<file name>       a style sheet created in the program's folder, and selected
//
// The task starts from the defaults, takes these settings, is composed, saved through SaveBatchFile with
// the task it was composed from, loaded through LoadBatchFile and composed again; then loaded once more
// after an editor trimmed the line's trailing blanks. Values that end like an option head ("-o=") or
// hold a switch ("-v=0") come back: the reader does not take them for options. A value the line cannot
// carry (a double quote, a bar inside a list member, leading blanks) must be named in the save's question,
// which is answered with OK; every value it does not name comes back. When it names none, the whole task
// comes back, with what the reader does by rule: relative input paths come back inside the program's
// folder, and databases whose type the line leaves out get the type their connection string suggests.
// Line breaks inside values are left out: a batch file's line cannot hold them.

#include "FuzzSupport.h"
#include "ValuesComingBack.h"
#include "core/CommandLine.h"
#include "platform/FakePlatform.h"
#include "store/BatchFileReader.h"
#include "store/BatchFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

struct Folders
{
    QTemporaryDir program; // the program's folder, with two style sheets
    QTemporaryDir files;   // where the batch file is saved

    Folders()
    {
        for (const QString& name : {u"blue.css"_s, u"Print.CSS"_s})
            QFile(program.filePath(name)).open(QIODevice::WriteOnly);
        QDir(files.path()).mkdir(u"x"_s);
    }

    // Joined with a name under either convention, it gives a file inside files: "x\task.bat" or "x/task.bat".
    QString saveFolder() const { return files.filePath(u"x"_s); }
};

Folders& folders()
{
    static Folders instance;
    return instance;
}

// ---- Settings from the input -------------------------------------------------------------------------

struct Task
{
    HostConventions host = HostConventions::posix();
    TaskSettings settings;
    bool possible = true;           // false when a style sheet of that name cannot exist
    QStringList createdStyleSheets; // files made for this input, removed afterwards
};

void addDatabase(DatabaseTable& table, const QString& fields)
{
    const QStringList parts = fields.split(u'|');
    const auto key = DatabaseTable::Key(table.count());
    table.DatabaseNames.insert(key, parts.at(0));
    if (parts.size() > 1)
        table.DatabaseTypes.insert(key, parts.at(1));
    if (parts.size() > 2)
        table.DatabaseConnections.insert(key, parts.mid(2).join(u'|'));
}

void setSwitches(TaskSettings& s, const QString& digits)
{
    const auto on = [&digits](qsizetype i) { return i < digits.size() && digits.at(i) == u'1'; };
    s.CheckGuessStoredProcedureCalls = on(0);
    s.chkColorCoding = on(1);
    s.chkLineNumbering = on(2);
    s.setOptColorCodeEntities(on(3));
    s.setOptHyperlinkEntities(on(4));
    s.chkDisplayDescriptions = on(5);
    s.chkVerboseMode = on(6);
    s.chkHTMLHelpOutput = on(7);
    s.chkTextOutput = on(8);
}

bool isUsableFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(QChar(0)) && name != u"."_s && name != u".."_s;
}

// Creates the style sheet and selects its row; false when no such file can exist.
bool selectStyleSheet(Task& task, const QString& name)
{
    if (!isUsableFileName(name))
        return false;
    const QString path = folders().program.filePath(name);
    if (!QFile::exists(path)) {
        if (!QFile(path).open(QIODevice::WriteOnly))
            return false;
        task.createdStyleSheets.append(path);
    }
    FillStyleSheetList(task.settings.ComboCSS, folders().program.path());
    const QString row = name.toLower().remove(u".css"_s);
    task.settings.ComboCSS.selected = std::max(0, int(task.settings.ComboCSS.rows.lastIndexOf(row)));
    return true;
}

void applyLine(Task& task, const QString& line)
{
    const qsizetype equals = line.indexOf(u'=');
    const QString key = line.left(equals);
    const QString value = line.mid(equals + 1);
    TaskSettings& s = task.settings;
    if (key == u"host")
        task.host = value == u"windows" ? HostConventions::windows() : HostConventions::posix();
    else if (key == u"i")
        s.ListInputFolders.append(value);
    else if (key == u"o")
        s.txtOutputFolder = value;
    else if (key == u"project")
        s.txtProjectName = value;
    else if (key == u"hhc")
        s.txtHHCLocation = value;
    else if (key == u"db" && s.databases.count() < 64)
        addDatabase(s.databases, value);
    else if (key == u"switches")
        setSwitches(s, value);
    else if (key == u"css")
        task.possible = task.possible && selectStyleSheet(task, value);
}

Task taskFrom(const QString& input)
{
    Task task;
    ResetSettings(task.settings, folders().program.path(), task.host);
    for (const QString& line : input.split(u'\n'))
        applyLine(task, QString(line).remove(u'\r'));
    return task;
}

// ---- What the line can carry -------------------------------------------------------------------------

QString joinedInputs(const QStringList& rows)
{
    QStringList nonEmpty = rows;
    nonEmpty.removeAll(QString());
    return nonEmpty.join(u'|');
}

// The database group as the line holds it.
struct DatabaseItems
{
    QStringList names;
    QStringList words;
    QStringList connections;

    bool written() const { return !names.isEmpty() && !words.isEmpty(); }
};

DatabaseItems databaseItems(const DatabaseTable& table)
{
    DatabaseItems items;
    for (int k = 0; k < table.count(); ++k) {
        const auto key = DatabaseTable::Key(k);
        if (table.name(key).isEmpty())
            continue;
        items.names.append(table.name(key));
        if (const QString word = DatabaseTypeWord(table.typeText(key)); !word.isEmpty())
            items.words.append(word);
        items.connections.append(table.connection(key));
    }
    return items;
}

// The values between double quotes in the composed line.
QStringList quotedValues(const TaskSettings& s)
{
    QStringList values{joinedInputs(s.ListInputFolders), s.txtOutputFolder, s.txtProjectName, s.txtHHCLocation};
    const DatabaseItems databases = databaseItems(s.databases);
    if (databases.written())
        values << databases.names.join(u'|') << databases.words.join(u'|') << databases.connections.join(u'|');
    if (s.ComboCSS.selected > 0)
        values << s.ComboCSS.selectedText() + u".css"_s;
    return values;
}

bool lineCanCarry(const TaskSettings& s)
{
    const QStringList values = quotedValues(s);
    for (const QString& value : values) {
        if (value.contains(u'\n') || value.contains(u'\r'))
            return false;
    }
    // A file named ".css.css" gives an empty row, which the line names as ".css", no style sheet.
    return s.ComboCSS.selected == 0 || !s.ComboCSS.selectedText().isEmpty();
}

// ---- What the reader gives back ----------------------------------------------------------------------

// The reader's rule for a database whose type the line leaves out.
QString guessedTypeText(const QString& connection)
{
    const QString upper = connection.toUpper();
    return upper.contains(u"MICROSOFT.JET"_s) || upper.contains(u"MICROSOFT.ACE"_s) ? u"Microsoft Access"_s
                                                                                    : u"SQL Server"_s;
}

DatabaseTable expectedDatabases(const DatabaseTable& table)
{
    const DatabaseItems items = databaseItems(table);
    DatabaseTable expected;
    if (!items.written())
        return expected;
    const QString connectionValue = items.connections.join(u'|');
    const QStringList connections = connectionValue.isEmpty() ? QStringList() : connectionValue.split(u'|');
    for (qsizetype k = 0; k < items.names.size(); ++k) {
        const auto key = DatabaseTable::Key(k);
        const QString connection = connections.size() == 1 ? connections.front() : connections.value(k);
        expected.DatabaseNames.insert(key, items.names.at(k));
        expected.DatabaseTypes.insert(key, k < items.words.size() ? items.words.at(k) : guessedTypeText(connection));
        if (k < connections.size())
            expected.DatabaseConnections.insert(key, connections.at(k));
    }
    return expected;
}

TaskSettings expectedSettings(const Task& task, const QString& appFolder)
{
    TaskSettings expected = task.settings;
    expected.ListInputFolders.clear();
    for (const QString& row : task.settings.ListInputFolders) {
        if (!row.isEmpty())
            expected.ListInputFolders.append(task.host.isAbsolutePath(row) ? row
                                                                           : appFolder + task.host.separator + row);
    }
    expected.databases = expectedDatabases(task.settings.databases);
    expected.CheckExtras = 1; // the composer never writes "--e="
    return expected;
}

// ---- The round trip ----------------------------------------------------------------------------------

// The check fields and options in the order of the description's "switches" line, then CheckExtras.
QString switchDigits(const TaskSettings& s)
{
    QString digits;
    for (const int field : {s.CheckGuessStoredProcedureCalls, s.chkColorCoding, s.chkLineNumbering,
                            int(s.optColorCodeEntities), int(s.optHyperlinkEntities), s.chkDisplayDescriptions,
                            s.chkVerboseMode, s.chkHTMLHelpOutput, s.chkTextOutput, s.CheckExtras})
        digits += QString::number(field);
    return digits;
}

QString describeDatabases(const DatabaseTable& table)
{
    QString text;
    for (auto name = table.DatabaseNames.cbegin(); name != table.DatabaseNames.cend(); ++name) {
        text += u"\ndb %1: %2 / %3 / %4"_s.arg(name.key())
                    .arg(*name, table.DatabaseTypes.value(name.key(), u"(none)"_s),
                         table.DatabaseConnections.value(name.key(), u"(none)"_s));
    }
    return text;
}

QString describe(const TaskSettings& s)
{
    return u"inputs: "_s + s.ListInputFolders.join(u" ; "_s) + u"\noutput: "_s + s.txtOutputFolder + u"\nproject: "_s +
           s.txtProjectName + u"\nhhc: "_s + s.txtHHCLocation + u"\ncss: "_s + s.ComboCSS.selectedText() +
           u"\nswitches and extras: "_s + switchDigits(s) + describeDatabases(s.databases);
}

bool sameTask(const TaskSettings& a, const TaskSettings& b)
{
    return describe(a) == describe(b) && a.databases.DatabaseNames == b.databases.DatabaseNames &&
           a.databases.DatabaseTypes == b.databases.DatabaseTypes &&
           a.databases.DatabaseConnections == b.databases.DatabaseConnections;
}

// Saves the line as the program does, with the task it was composed from, and returns the file's path.
// The question, when there is one, must name exactly what the check finds; OK saves.
QString savedBatchFile(const Task& task, const QString& line, const ComposedTask& composed,
                       const SavingConcerns& concerns)
{
    FakePlatform platform;
    platform.host = task.host;
    platform.answers = {Platform::Answer::Ok};
    const SaveOutcome saved = SaveBatchFile(platform, nullptr, folders().saveFolder(), u"task.bat"_s, line, composed);
    fuzz::require(saved.closeChooser, "the line was not saved", line);
    const QStringList expected = concerns.isEmpty() ? QStringList() : QStringList{LoadsDifferentlyQuestion(concerns)};
    QStringList asked;
    for (const FakePlatform::ShownMessage& shown : std::as_const(platform.messages))
        asked.append(shown.message.text);
    fuzz::require(asked == expected, "the save asked other than its check found", line + u'\n' + asked.join(u'\n'));
    const QString path = task.host.join(folders().saveFolder(), u"task.bat"_s);
    QFile file(path);
    fuzz::require(file.open(QIODevice::ReadOnly) && file.readAll() == line.toUtf8() + "\r\n",
                  "the file does not hold the line and CR LF", line);
    return path;
}

// What an editor that trims trailing blanks leaves of the file.
void trimTrailingBlanks(const QString& path, const QString& line)
{
    QFile file(path);
    QByteArray content = line.toUtf8();
    while (content.endsWith(' ') || content.endsWith('\t'))
        content.chop(1);
    fuzz::require(file.open(QIODevice::WriteOnly) && file.write(content + "\r\n") == content.size() + 2,
                  "the trimmed file could not be written", line);
}

TaskSettings loadedTask(const QString& path, const HostConventions& host, const QString& line)
{
    FakePlatform platform;
    platform.host = host;
    TaskSettings back;
    ResetSettings(back, folders().program.path(), host);
    fuzz::require(LoadBatchFile(platform, nullptr, back, path, folders().program.path()), "the saved file did not load",
                  line);
    return back;
}

void checkWholeTask(const Task& task, const TaskSettings& back, const QString& line)
{
    const QString appFolder = folders().program.path();
    const TaskSettings expected = expectedSettings(task, appFolder);
    fuzz::require(sameTask(back, expected), "the task did not come back",
                  u"line: "_s + line + u"\n--- expected\n"_s + describe(expected) + u"\n--- loaded\n"_s +
                      describe(back));
    const QString again = RefreshCommandLine(back, appFolder, task.host).line;
    fuzz::require(again == RefreshCommandLine(expected, appFolder, task.host).line, "the line came back different",
                  u"saved:    "_s + line + u"\ncomposed: "_s + again);
}

// Every value the question did not name came back, and every value it named was lost.
void checkEachValue(const Task& task, const TaskSettings& back, const QString& line, const QList<NamedSetting>& named)
{
    const ValuesComingBack values(task.settings, back, folders().program.path(), task.host);
    for (const ValueBack& value : values.values()) {
        fuzz::require(value.cameBack || named.contains(value.setting), "a value was lost without a word",
                      line + u'\n' + value.setting.field + u": "_s + value.setting.value);
    }
    for (const NamedSetting& setting : named)
        fuzz::require(values.lost(setting), "the question names a value that came back",
                      line + u'\n' + setting.field + u": "_s + setting.value);
}

void roundTrip(const Task& task)
{
    const QString appFolder = folders().program.path();
    const QString line = RefreshCommandLine(task.settings, appFolder, task.host).line;
    // The file's bytes read back as a load reads them.
    const QString fileText = FileCodePage::host().decodeAsWritten(line.toUtf8() + "\r\n");
    const ComposedTask composed{task.settings, appFolder};
    const SavingConcerns concerns = ConcernsBeforeSaving(line, fileText, composed, task.host);
    const QList<NamedSetting>& named = concerns.loading;
    const QString path = savedBatchFile(task, line, composed, concerns);
    for (const bool trimmed : {false, true}) {
        if (trimmed)
            trimTrailingBlanks(path, line);
        const TaskSettings back = loadedTask(path, task.host, line);
        if (named.isEmpty())
            checkWholeTask(task, back, line);
        else
            checkEachValue(task, back, line, named);
    }
    QFile::remove(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Task task = taskFrom(fuzz::utf8Text(data, size));
    if (task.possible && lineCanCarry(task.settings))
        roundTrip(task);
    for (const QString& path : task.createdStyleSheets)
        QFile::remove(path);
    return 0;
}
