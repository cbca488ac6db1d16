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
QList<NamedSetting> SettingsLoadingDifferently(const TaskSettings& task, const QString& line, const QString& appFolder,
                                               const HostConventions& host);
