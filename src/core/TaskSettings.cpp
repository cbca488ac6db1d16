/*
 * Resets a TaskSettings to defaults and refills its style sheet list from the .css files in the
 * application folder. The database table keeps three QMaps keyed alike, for names, types and
 * connections, and every add, update and removal writes all three together so one key names one
 * whole entry. Removal shifts later keys down by one to keep them contiguous, and KeyAfterRemoval
 * gives callers the new key for any key they held.
 */
#include "core/TaskSettings.h"

#include "platform/HostConventions.h"

#include <QDir>

using namespace Qt::StringLiterals;

void DatabaseTable::clear()
{
    DatabaseNames.clear();
    DatabaseTypes.clear();
    DatabaseConnections.clear();
}

void TaskSettings::setOptColorCodeEntities(bool on)
{
    // Colour coding and hyperlinking of entities exclude each other: switching one on clears the
    // other, while switching one off leaves the other as it was.
    optColorCodeEntities = on;
    if (on)
        optHyperlinkEntities = false;
}

void TaskSettings::setOptHyperlinkEntities(bool on)
{
    optHyperlinkEntities = on;
    if (on)
        optColorCodeEntities = false;
}

void ResetSettings(TaskSettings& settings, const QString& appFolder, const HostConventions& host)
{
    settings.txtOutputFolder = host.defaultOutputFolder;
    settings.txtProjectName = u"Project1"_s;
    settings.txtHHCLocation = host.defaultCompilerText;
    settings.chkVerboseMode = 1;
    settings.chkHTMLHelpOutput = 0;
    settings.chkTextOutput = 1;
    settings.chkColorCoding = 1;
    settings.chkLineNumbering = 1;
    // Order matters: setting hyperlinking on last leaves it on and colour coding off.
    settings.setOptColorCodeEntities(false);
    settings.setOptHyperlinkEntities(true);
    settings.chkDisplayDescriptions = 1;
    FillStyleSheetList(settings.ComboCSS, appFolder);
}

namespace {

// "Blue.CSS" gives "blue"; every ".css" inside the lower-cased name goes too.
std::optional<QString> styleSheetRowFor(const QString& fileName)
{
    const QString lower = fileName.toLower();
    if (!lower.endsWith(u".css"_s) || lower == u".css"_s)
        return std::nullopt;
    return QString(lower).remove(u".css"_s);
}

} // namespace

void FillStyleSheetList(StyleSheetList& list, const QString& appFolder)
{
    // Row 0 is always the no-style-sheet row, so file rows start at 1 and the reset selection 0
    // picks no style sheet.
    list.rows = {NoStyleSheetRow};
    const QDir folder(appFolder);
    // Hidden and system files are listed too, sorted by name ignoring case.
    const auto files = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        if (const auto row = styleSheetRowFor(file))
            list.rows.append(*row);
    }
    list.selected = 0;
}

bool AddDatabaseEntry(DatabaseTable& table, const QString& name, const QString& typeText, const QString& connection)
{
    // A full table refuses the entry and reports false; otherwise the new entry goes under the key
    // count().
    if (table.count() >= DatabaseTable::MaxEntries)
        return false;
    UpdateDatabaseEntry(table, DatabaseTable::Key(table.count()), name, typeText, connection);
    return true;
}

void UpdateDatabaseEntry(DatabaseTable& table, DatabaseTable::Key key, const QString& name, const QString& typeText,
                         const QString& connection)
{
    // insert replaces any value already under the key, so this serves both adding and editing.
    table.DatabaseNames.insert(key, name);
    table.DatabaseTypes.insert(key, typeText);
    table.DatabaseConnections.insert(key, connection);
}

namespace {

// Moves the value under `from` to `from - 1`; a missing value moves as the empty text.
void moveDown(QMap<DatabaseTable::Key, QString>& map, DatabaseTable::Key from)
{
    map.insert(DatabaseTable::Key(from - 1), map.value(from));
    map.remove(from);
}

void removeAndClose(DatabaseTable& table, DatabaseTable::Key removed)
{
    const int count = table.count();
    // Each later key moves down one: with 3 entries and key 0 removed, key 1 goes to 0, key 2 goes
    // to 1 and key 2 is erased, so the removed entry is overwritten by its successor.
    for (int key = removed + 1; key < count; ++key) {
        for (auto* map : {&table.DatabaseNames, &table.DatabaseTypes, &table.DatabaseConnections})
            moveDown(*map, DatabaseTable::Key(key));
    }
    // When the last key is removed the loop runs zero times, so that key is erased here.
    if (removed == count - 1) {
        for (auto* map : {&table.DatabaseNames, &table.DatabaseTypes, &table.DatabaseConnections})
            map->remove(removed);
    }
}

// The only row's removal empties every map, also of the entries without a row.
bool removesEveryEntry(std::optional<DatabaseTable::Key> selectedKey, int rowCount)
{
    return selectedKey && rowCount == 1;
}

} // namespace

void RemoveDatabaseEntry(DatabaseTable& table, std::optional<DatabaseTable::Key> selectedKey, int rowCount)
{
    // With no selected key nothing is removed.
    if (removesEveryEntry(selectedKey, rowCount))
        table.clear();
    else if (selectedKey)
        removeAndClose(table, *selectedKey);
}

std::optional<DatabaseTable::Key> KeyAfterRemoval(DatabaseTable::Key key, std::optional<DatabaseTable::Key> selectedKey,
                                                  int rowCount)
{
    if (!selectedKey)
        return key;
    if (removesEveryEntry(selectedKey, rowCount) || key == *selectedKey)
        return std::nullopt;
    // Later keys drop by one to follow the shift: with key 1 removed, key 3 becomes 2 while key 0
    // stays 0.
    return key > *selectedKey ? DatabaseTable::Key(key - 1) : key;
}
