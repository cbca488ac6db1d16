#pragma once

#include "core/TaskSettings.h"

#include <QList>
#include <QString>

struct HostConventions;

// One setting as the windows show it: their caption for it and its value.
struct NamedSetting
{
    QString field; // "Project Name", "Connection String", "Verbose Mode"...
    QString value; // the text as entered; "on" or "off" for a switch

    friend bool operator==(const NamedSetting&, const NamedSetting&) = default;
};

// The settings of a task that its composed line, read back with the reader, would not give
// back, each with its value in the task, in the order of the windows. What loads back by rule
// counts as given back: the type texts as the engine's words, relative input files inside
// appFolder, entries without a name left out; CheckExtras, which no line carries, is not looked at.
// The line is found in fileText as a load finds it: the text of the batch file's bytes, read as
// a load reads them.
QList<NamedSetting> SettingsLoadingDifferently(const TaskSettings& task, const QString& fileText,
                                               const QString& appFolder, const HostConventions& host);

// The settings of a task whose values hold a "%", in the order of the windows. cmd.exe expands
// or drops a "%" when it runs a batch file, even between double quotes ("%TEMP%", "100%"), so
// the file would run another line than Run This Task starts.
QList<NamedSetting> SettingsRunningDifferently(const TaskSettings& task);
