#pragma once

#include "core/TaskSettings.h"

#include <QList>
#include <QString>

// One row of the database list, with the entry it shows: entries with an empty name
// get no row, so a row's index is not always its entry's key.
struct DatabaseRow
{
    QString text;
    DatabaseTable::Key key = 0;

    friend bool operator==(const DatabaseRow&, const DatabaseRow&) = default;
};

struct CommandLineResult
{
    QString line;
    QList<DatabaseRow> rows;
    bool removeInputFolderEnabled = false;
    bool editDatabaseEnabled = false;
    bool removeDatabaseEnabled = false; // no row is selected right after a refresh
    bool viewOutputEnabled = false;
};

// The engine's type word for a database type text: "Access" for "Microsoft Access" and
// "Access", "SQL" for "SQL Server" and "SQL", and the empty text for any other text.
QString DatabaseTypeWord(const QString& typeText);

// Composes the engine's command line from the settings, with the database rows and
// the enabled states that go with it. Every item ends in one space.
CommandLineResult RefreshCommandLine(const TaskSettings& settings, const QString& appFolder,
                                     const HostConventions& host);
