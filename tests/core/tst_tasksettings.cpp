/*
 * Tests the TaskSettings record and its helpers: ResetSettings restoring defaults,
 * FillStyleSheetList building style-sheet rows from a folder, the two entity options that exclude
 * each other, and the DatabaseTable operations that add, update and remove entries. DatabaseTable
 * keeps three maps (names, types and connections) keyed by DatabaseTable::Key. A removal shifts
 * later keys down, and KeyAfterRemoval must predict that shift. withThreeEntries builds a known
 * table, and entries flattens a table into name/type/connection strings in key order so that
 * results compare as lists.
 */
#include "core/CommandLine.h"
#include "platform/HostConventions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const HostConventions Windows = HostConventions::windows();

TaskSettings withThreeEntries()
{
    TaskSettings settings;
    // Keys 0, 1 and 2 hold first, second and third, with type and connection texts derived from
    // the name, so each entry can still be recognised after it moves.
    for (const QString& name : {u"first"_s, u"second"_s, u"third"_s})
        AddDatabaseEntry(settings.databases, name, name + u"-type"_s, name + u"-conn"_s);
    return settings;
}

QStringList entries(const DatabaseTable& table)
{
    QStringList result;
    // Walks keys 0 to count()-1, so it relies on the keys being contiguous from zero, which the
    // shifting removal keeps true.
    for (int key = 0; key < table.count(); ++key) {
        const auto k = DatabaseTable::Key(key);
        result.append(table.name(k) + u'/' + table.typeText(k) + u'/' + table.connection(k));
    }
    return result;
}

void touch(const QString& path)
{
    QFile file(path);
    // Opening write-only creates the empty file; nothing is written to it.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TaskSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newRecordStartsEmpty()
    {
        const TaskSettings settings;
        QVERIFY(settings.txtProjectName.isEmpty() && settings.txtOutputFolder.isEmpty());
        QVERIFY(settings.ListInputFolders.isEmpty());
        QCOMPARE(settings.databases.count(), 0);
        QCOMPARE(settings.CheckGuessStoredProcedureCalls, 0);
        QCOMPARE(settings.CheckExtras, 0);
        QVERIFY(!settings.optColorCodeEntities && !settings.optHyperlinkEntities);
    }

    void resetKeepsInputsDatabasesAndTwoSwitches()
    {
        TaskSettings settings = withThreeEntries();
        settings.ListInputFolders = {u"C:\\a.vbp"_s};
        settings.CheckGuessStoredProcedureCalls = 1;
        settings.CheckExtras = 1;
        settings.txtProjectName = u"Other"_s;
        settings.chkTextOutput = 0;
        settings.setOptColorCodeEntities(true);
        settings.ComboCSS = {{NoStyleSheetRow, u"blue"_s}, 1};

        // Resetting restores the project, output folder, compiler path, output switches, entity
        // options and style selection, but leaves the input folders, databases, the
        // stored-procedure guess switch and CheckExtras as they were.
        ResetSettings(settings, QString(), Windows);
        QCOMPARE(settings.txtProjectName, u"Project1"_s);
        QCOMPARE(settings.txtOutputFolder, u"C:\\temp"_s);
        QCOMPARE(settings.txtHHCLocation, u"C:/Progra~1/HTMLHe~1/hhc.exe"_s);
        QCOMPARE(settings.chkTextOutput, 1);
        // By default colour-coded entities are off and hyperlinked entities are on.
        QVERIFY(!settings.optColorCodeEntities && settings.optHyperlinkEntities);
        QCOMPARE(settings.ComboCSS.selected, 0);
        QCOMPARE(settings.ListInputFolders, QStringList{u"C:\\a.vbp"_s});
        QCOMPARE(settings.databases.count(), 3);
        QCOMPARE(settings.CheckGuessStoredProcedureCalls, 1);
        QCOMPARE(settings.CheckExtras, 1);
    }

    void resetUsesTheHostsDefaults()
    {
        TaskSettings settings;
        ResetSettings(settings, QString(), HostConventions::posix());
        QCOMPARE(settings.txtOutputFolder, QDir::tempPath());
        QCOMPARE(settings.txtHHCLocation, u"/usr/bin/chmcmd"_s);
    }

    void styleSheetRowsComeFromCssFiles()
    {
        QTemporaryDir folder;
        for (const QString& name : {u"print.css"_s, u"Blue.CSS"_s, u"notes.txt"_s, u".css"_s, u"site.css.css"_s,
                                    u"a.cssx.css"_s, u"x.css.bak"_s})
            touch(folder.filePath(name));
        QVERIFY(QDir(folder.path()).mkdir(u"folder.css"_s));

        // The stale row and selection 1 show that filling replaces every row and sets the
        // selection back to the none row.
        StyleSheetList list{{u"stale"_s}, 1};
        FillStyleSheetList(list, folder.path());
        // Only regular files whose names end in ".css" in any letter case are kept, and each
        // occurrence of ".css" is removed. The name is lowercased and the rows are sorted after
        // the none row. For example "a.cssx.css" gives "ax", "Blue.CSS" gives "blue", while ".css"
        // alone, "x.css.bak" and the folder give no row.
        const QStringList expected{NoStyleSheetRow, u"ax"_s, u"blue"_s, u"print"_s, u"site"_s};
        QCOMPARE(list.rows, expected);
        QCOMPARE(list.selected, 0);
        QCOMPARE(NoStyleSheetRow.size(), 40);
    }

    void missingFolderGivesTheNoneRowAlone()
    {
        StyleSheetList list;
        // A folder that cannot be read still gives the none row, so index 0 always exists.
        FillStyleSheetList(list, u"/no/such/folder/here"_s);
        QCOMPARE(list.rows, QStringList{NoStyleSheetRow});
    }

    void entityOptionsExcludeEachOther()
    {
        TaskSettings settings;
        // Turning one entity option on clears the other, and turning one off leaves both off, so
        // the setters never leave both set.
        settings.setOptColorCodeEntities(true);
        settings.setOptHyperlinkEntities(true);
        QVERIFY(!settings.optColorCodeEntities && settings.optHyperlinkEntities);
        settings.setOptHyperlinkEntities(false);
        QVERIFY(!settings.optColorCodeEntities && !settings.optHyperlinkEntities);
    }

    void removingAnEntryMovesLaterOnesDown_data()
    {
        QTest::addColumn<int>("removedKey");
        QTest::addColumn<QStringList>("remaining");
        QTest::addRow("middle") << 1 << QStringList{u"first"_s, u"third"_s};
        QTest::addRow("last") << 2 << QStringList{u"first"_s, u"second"_s};
        QTest::addRow("first") << 0 << QStringList{u"second"_s, u"third"_s};
    }

    void removingAnEntryMovesLaterOnesDown()
    {
        QFETCH(int, removedKey);
        QFETCH(QStringList, remaining);
        TaskSettings settings = withThreeEntries();
        // The last argument is the number of rows shown; with all three entries named, rows and
        // keys coincide.
        RemoveDatabaseEntry(settings.databases, DatabaseTable::Key(removedKey), 3);
        QStringList expected;
        for (const QString& name : remaining)
            expected.append(name + u'/' + name + u"-type/"_s + name + u"-conn"_s);
        QCOMPARE(entries(settings.databases), expected);
        // DatabaseTypes shrinks as well, so no type is left behind under the key that became free.
        QCOMPARE(settings.databases.DatabaseTypes.size(), 2);
    }

    void removingTheOnlyRowEmptiesEveryMap()
    {
        TaskSettings settings;
        AddDatabaseEntry(settings.databases, u"only"_s, u"SQL"_s, u"c"_s);
        // A surplus type at key 5 has no name; removing the only row still clears every map,
        // including that key, so the next add starts again at key 0.
        settings.databases.DatabaseTypes.insert(5, u"surplus"_s);
        RemoveDatabaseEntry(settings.databases, DatabaseTable::Key(0), 1);
        QVERIFY(settings.databases.DatabaseNames.isEmpty());
        QVERIFY(settings.databases.DatabaseTypes.isEmpty());
        QVERIFY(settings.databases.DatabaseConnections.isEmpty());

        AddDatabaseEntry(settings.databases, u"next"_s, u"SQL"_s, u"c"_s);
        QCOMPARE(settings.databases.DatabaseNames.firstKey(), DatabaseTable::Key(0));
    }

    void removingWithoutSelectionChangesNothing()
    {
        TaskSettings settings = withThreeEntries();
        // nullopt stands for no selected row, and nothing is removed.
        RemoveDatabaseEntry(settings.databases, std::nullopt, 3);
        QCOMPARE(entries(settings.databases), entries(withThreeEntries().databases));
    }

    void removingTheRowAfterAnUnnamedEntryRemovesThatRow()
    {
        TaskSettings settings;
        AddDatabaseEntry(settings.databases, u"A"_s, u"SQL"_s, u"a"_s);
        AddDatabaseEntry(settings.databases, QString(), u"SQL"_s, u"hidden"_s);
        AddDatabaseEntry(settings.databases, u"C"_s, u"SQL"_s, u"c"_s);
        // The unnamed entry at key 1 has no row, so row 1 carries key 2 (C); removing by that key
        // drops C and keeps the unnamed entry.
        const auto rows = RefreshCommandLine(settings, QString(), Windows).rows;
        RemoveDatabaseEntry(settings.databases, rows.at(1).key, int(rows.size()));
        QCOMPARE(entries(settings.databases), (QStringList{u"A/SQL/a"_s, u"/SQL/hidden"_s}));
    }

    // After a removal each entry is found under the key KeyAfterRemoval names, and a removed
    // one under none.
    void eachEntryKnowsItsKeyAfterARemoval_data()
    {
        QTest::addColumn<int>("selected"); // -1: no row selected
        QTest::addColumn<int>("rowCount");
        for (const int selected : {-1, 0, 1, 2})
            QTest::addRow("key %d of three rows", selected) << selected << 3;
        // One row for three entries is the count that would be seen if the other entries were
        // unnamed; KeyAfterRemoval and RemoveDatabaseEntry must still agree on it.
        QTest::addRow("the only row, beside unnamed entries") << 1 << 1;
    }

    void eachEntryKnowsItsKeyAfterARemoval()
    {
        QFETCH(int, selected);
        QFETCH(int, rowCount);
        const std::optional<DatabaseTable::Key> key =
            selected < 0 ? std::nullopt : std::optional(DatabaseTable::Key(selected));
        const TaskSettings before = withThreeEntries();
        TaskSettings after = before;
        RemoveDatabaseEntry(after.databases, key, rowCount);
        for (DatabaseTable::Key k = 0; k < 3; ++k) {
            const std::optional<DatabaseTable::Key> moved = KeyAfterRemoval(k, key, rowCount);
            // Names are unique in withThreeEntries, so keys(name) shows where each original entry
            // now lives: one key, or none if it was removed.
            const QList<DatabaseTable::Key> holders = after.databases.DatabaseNames.keys(before.databases.name(k));
            QCOMPARE(moved ? QList<DatabaseTable::Key>{*moved} : QList<DatabaseTable::Key>(), holders);
        }
    }

    void addUsesTheNextKeyAndOverwritesLeftovers()
    {
        TaskSettings settings = withThreeEntries();
        // A connection at key 3 with no name is overwritten, because the new key is taken one past
        // the last key of the names map.
        settings.databases.DatabaseConnections.insert(3, u"left over from a load"_s);
        QVERIFY(AddDatabaseEntry(settings.databases, u"fourth"_s, u"SQL"_s, u"mine"_s));
        QCOMPARE(settings.databases.DatabaseNames.lastKey(), DatabaseTable::Key(3));
        QCOMPARE(settings.databases.connection(3), u"mine"_s);
    }

    void addRefusesWhenNoKeyIsLeft()
    {
        DatabaseTable table;
        // Keys 0 to 32767 fill up, so MaxEntries is 32768; the next add returns false and leaves
        // the table unchanged.
        for (int i = 0; i < DatabaseTable::MaxEntries; ++i)
            QVERIFY(AddDatabaseEntry(table, u"db"_s, u"SQL"_s, QString()));
        QVERIFY(!AddDatabaseEntry(table, u"one too many"_s, u"SQL"_s, QString()));
        QCOMPARE(table.count(), DatabaseTable::MaxEntries);
        QCOMPARE(table.DatabaseNames.lastKey(), DatabaseTable::Key(32767));
    }

    void updateAddsKeysAMapLacks()
    {
        DatabaseTable table;
        table.DatabaseNames.insert(0, u"named only"_s);
        // The accessors return an empty string for a key missing from their map; the update then
        // inserts into each map, so all three hold key 0.
        QCOMPARE(table.typeText(0), QString());
        QCOMPARE(table.connection(0), QString());
        UpdateDatabaseEntry(table, 0, u"n"_s, u"SQL Server"_s, u"c"_s);
        QCOMPARE(entries(table), QStringList{u"n/SQL Server/c"_s});
    }
};

QTEST_GUILESS_MAIN(TaskSettingsTest)
#include "tst_tasksettings.moc"
