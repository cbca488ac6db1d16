#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct HostConventions;

// The databases of a task: three maps sharing one 16-bit entry key. Reading a key that
// a map does not hold yields the empty text.
struct DatabaseTable
{
    using Key = qint16;
    static constexpr int MaxEntries = 32768; // keys 0..32767

    QMap<Key, QString> DatabaseNames;
    QMap<Key, QString> DatabaseTypes;
    QMap<Key, QString> DatabaseConnections;

    int count() const { return int(DatabaseNames.size()); }
    QString name(Key key) const { return DatabaseNames.value(key); }
    QString typeText(Key key) const { return DatabaseTypes.value(key); }
    QString connection(Key key) const { return DatabaseConnections.value(key); }
    void clear();
};

// The style sheets the user can pick from: row 0 means none.
struct StyleSheetList
{
    QStringList rows;
    int selected = 0;

    QString selectedText() const { return rows.value(selected); }
};

inline const QString NoStyleSheetRow = QStringLiteral("------------------none------------------");

// One documentation task. Fields bear the names of the main window's controls; check
// fields hold 0 or 1. Texts are kept exactly as entered.
struct TaskSettings
{
    QString txtProjectName;
    QStringList ListInputFolders;
    QString txtOutputFolder;
    QString txtHHCLocation;
    DatabaseTable databases;
    StyleSheetList ComboCSS;
    int chkVerboseMode = 0;
    int chkHTMLHelpOutput = 0;
    int chkTextOutput = 0;
    int chkColorCoding = 0;
    int chkLineNumbering = 0;
    int chkDisplayDescriptions = 0;
    bool optColorCodeEntities = false;
    bool optHyperlinkEntities = false;
    int CheckGuessStoredProcedureCalls = 0;
    int CheckExtras = 0;

    // The two option fields form one group: turning one on turns the other off.
    void setOptColorCodeEntities(bool on);
    void setOptHyperlinkEntities(bool on);
};

// Gives every field its default except the input files, the databases and the two
// switches a fresh task keeps, and lists the style sheets. The caller recomposes.
void ResetSettings(TaskSettings& settings, const QString& appFolder, const HostConventions& host);

// Rebuilds the style-sheet rows from the .css files directly in appFolder, sorted by
// name, and selects row 0. A folder that cannot be listed gives the none row alone.
void FillStyleSheetList(StyleSheetList& list, const QString& appFolder);

// Appends an entry under key = entry count. Returns false, changing nothing, when the
// table has no free key left.
bool AddDatabaseEntry(DatabaseTable& table, const QString& name, const QString& typeText, const QString& connection);

void UpdateDatabaseEntry(DatabaseTable& table, DatabaseTable::Key key, const QString& name, const QString& typeText,
                         const QString& connection);

// Removes the entry shown by the selected database row (nullopt when no row is
// selected); rowCount is the number of rows in the list. Later entries move down one
// key. The caller recomposes in every case.
void RemoveDatabaseEntry(DatabaseTable& table, std::optional<DatabaseTable::Key> selectedKey, int rowCount);

// Where the entry under `key` is after RemoveDatabaseEntry with the same selectedKey and
// rowCount: one key lower when an earlier entry went, none when it went itself.
std::optional<DatabaseTable::Key> KeyAfterRemoval(DatabaseTable::Key key, std::optional<DatabaseTable::Key> selectedKey,
                                                  int rowCount);
