#pragma once

#include "core/TaskSettings.h"

#include <QString>

#include <optional>

class Platform;
class QWidget;

// The engine's command line in a batch file's text: the last line in which
// "Parchwise" occurs, in any letter case. CR LF, a lone CR and a lone LF end a line.
std::optional<QString> EngineLineOf(const QString& fileText);

// Puts the options of an engine command line into the settings. Each option is looked
// for on its own, anywhere in the line; a missing option gives its fallback value.
// Relative input paths are taken as relative to appFolder.
void ReadCommandLine(TaskSettings& settings, const QString& line, const QString& appFolder,
                     const HostConventions& host);

// Reads the batch file at path into the settings. A file that cannot be read, or that
// names no engine, changes nothing: the user is told why and false comes back.
bool LoadBatchFile(Platform& platform, QWidget* owner, TaskSettings& settings, const QString& path,
                   const QString& appFolder);
