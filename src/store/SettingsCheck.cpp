/*
 * Checks whether a task would survive being saved as a batch file and loaded again, and whether
 * its values would run the same from that file. SettingsLoadingDifferently reads the composed line
 * back into a copy of the task and compares field by field through Comparison, which gathers each
 * differing field with the task's own value. SettingsRunningDifferently needs no reading back: it
 * collects the text values and keeps those holding a "%". Both give fields in the same order, and
 * rows without a database name are left out of both through listedDatabases.
 */
#include "store/SettingsCheck.h"

#include "core/CommandLine.h"
#include "platform/HostConventions.h"
#include "store/BatchFileReader.h"

using namespace Qt::StringLiterals;

namespace {

// A database as its row and the line show it.
struct ListedDatabase
{
    QString name;
    QString typeText;
    QString connection;
};

// Skipping nameless rows means the k-th listed entry of the task and of the read-back task are
// compared with each other even when nameless rows sit between them in the table.
QList<ListedDatabase> listedDatabases(const DatabaseTable& table)
{
    QList<ListedDatabase> listed;
    for (int k = 0; k < table.count(); ++k) {
        const auto key = DatabaseTable::Key(k);
        if (!table.name(key).isEmpty())
            listed.append({table.name(key), table.typeText(key), table.connection(key)});
    }
    return listed;
}

// An input file as the reader gives back what the composer writes: relative paths come back
// inside the program's folder.
QString loadedInputFile(const QString& row, const QString& appFolder, const HostConventions& host)
{
    // An absolute row is kept as it is; a relative one, such as "a.vb", is compared as appFolder
    // joined with "a.vb".
    return host.isAbsolutePath(row) ? row : host.join(appFolder, row);
}

// Collects the settings that differ, keeping the task's value; each field and value pair is added
// once, so a value lost in two ways is named once.
class Comparison
{
public:
    QList<NamedSetting> lost;

    // Only the task's value is recorded, since that is what the user would miss after a load.
    void text(const QString& field, const QString& task, const QString& back)
    {
        if (task != back)
            add(field, task);
    }

    void flag(const QString& field, bool task, bool back) { text(field, onOff(task), onOff(back)); }

    // Empty rows are not written and do not count.
    void inputFiles(QStringList task, const QStringList& back, const QString& appFolder, const HostConventions& host)
    {
        // The task list is taken by copy so its empty rows can be dropped before the k-th rows are
        // paired.
        task.removeAll(QString());
        for (qsizetype k = 0; k < task.size(); ++k) {
            // value(k) gives an empty string past the end of back, so a row the reader did not
            // give back counts as lost; rows only back has are not looked at.
            if (loadedInputFile(task.at(k), appFolder, host) != back.value(k))
                add(u"Input File"_s, task.at(k));
        }
    }

    // A missing entry in back reads as an empty ListedDatabase, so every field of that task entry
    // is named.
    void databases(const QList<ListedDatabase>& task, const QList<ListedDatabase>& back)
    {
        for (qsizetype k = 0; k < task.size(); ++k) {
            const ListedDatabase theirs = back.value(k);
            text(u"Database Name"_s, task.at(k).name, theirs.name);
            // Types are compared as the engine's words, so two type texts that map to the same
            // word count as given back.
            if (DatabaseTypeWord(task.at(k).typeText) != DatabaseTypeWord(theirs.typeText))
                add(u"Database Type"_s, task.at(k).typeText);
            text(u"Connection String"_s, task.at(k).connection, theirs.connection);
        }
    }

private:
    static QString onOff(bool on) { return on ? u"on"_s : u"off"_s; }

    void add(const QString& field, const QString& value)
    {
        // NamedSetting compares field and value together, so the same field with another value is
        // still added.
        if (!lost.contains(NamedSetting{field, value}))
            lost.append({field, value});
    }
};

void compareSwitches(Comparison& compare, const TaskSettings& task, const TaskSettings& back)
{
    compare.flag(u"Verbose Mode"_s, task.chkVerboseMode, back.chkVerboseMode);
    compare.flag(u"Color Coding"_s, task.chkColorCoding, back.chkColorCoding);
    compare.flag(u"Line Numbering"_s, task.chkLineNumbering, back.chkLineNumbering);
    compare.flag(u"Color Code Entities"_s, task.optColorCodeEntities, back.optColorCodeEntities);
    compare.flag(u"Hyperlink Entities"_s, task.optHyperlinkEntities, back.optHyperlinkEntities);
    compare.flag(u"Display Descriptions"_s, task.chkDisplayDescriptions, back.chkDisplayDescriptions);
    compare.flag(u"HTML Help Output"_s, task.chkHTMLHelpOutput, back.chkHTMLHelpOutput);
    compare.flag(u"Text Output"_s, task.chkTextOutput, back.chkTextOutput);
    compare.flag(u"Guess Stored Procedure Calls In Code"_s, task.CheckGuessStoredProcedureCalls,
                 back.CheckGuessStoredProcedureCalls);
}

} // namespace

QList<NamedSetting> SettingsLoadingDifferently(const TaskSettings& task, const QString& fileText,
                                               const QString& appFolder, const HostConventions& host)
{
    // As a load finds the line in the file, which a line break inside a value would split.
    TaskSettings back = task;
    // back starts as a copy of task, so whatever the reader leaves as it was compares equal. When
    // no engine line is found in fileText, an empty line is read, so whatever the reader clears is
    // named.
    ReadCommandLine(back, EngineLineOf(fileText).value_or(QString()), appFolder, host);
    Comparison compare;
    compare.text(u"Project Name"_s, task.txtProjectName, back.txtProjectName);
    compare.inputFiles(task.ListInputFolders, back.ListInputFolders, appFolder, host);
    compare.text(u"Output Folder"_s, task.txtOutputFolder, back.txtOutputFolder);
    compare.databases(listedDatabases(task.databases), listedDatabases(back.databases));
    compare.text(u"Cascading Style Sheet"_s, task.ComboCSS.selectedText(), back.ComboCSS.selectedText());
    compare.text(u"HTML Help Compiler Location"_s, task.txtHHCLocation, back.txtHHCLocation);
    compareSwitches(compare, task, back);
    return compare.lost;
}

QList<NamedSetting> SettingsRunningDifferently(const TaskSettings& task)
{
    // Every text value is gathered first, empty input rows included; the filter below drops each
    // one without a "%".
    QList<NamedSetting> values{{u"Project Name"_s, task.txtProjectName}};
    for (const QString& row : task.ListInputFolders)
        values.append({u"Input File"_s, row});
    values.append({u"Output Folder"_s, task.txtOutputFolder});
    for (const ListedDatabase& database : listedDatabases(task.databases))
        values << NamedSetting{u"Database Name"_s, database.name}
               << NamedSetting{u"Connection String"_s, database.connection};
    values << NamedSetting{u"Cascading Style Sheet"_s, task.ComboCSS.selectedText()}
           << NamedSetting{u"HTML Help Compiler Location"_s, task.txtHHCLocation};
    // For example, a Project Name of "100%" stays in the list, while "Docs" is removed.
    values.removeIf([](const NamedSetting& value) { return !value.value.contains(u'%'); });
    return values;
}
