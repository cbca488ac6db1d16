#pragma once

#include "core/TaskSettings.h"
#include "store/SettingsCheck.h"

#include <QString>

#include <optional>

class Platform;
class QWidget;

struct SaveOutcome
{
    bool closeChooser = false;            // false: the user can pick another name or place
    std::optional<QString> statusMessage; // for the Help box, once a file was written
};

// The task a command line was composed from, in a program folder: given when the line is
// the composed one and not a hand edit.
struct ComposedTask
{
    TaskSettings settings;
    QString appFolder;
};

// Saves the command line as a one-line batch file, folder joined with name, after
// checking the ".bat" extension and asking before replacing a file. With the task it was
// composed from, the line is read back first; when settings would load differently the
// user is asked whether to save all the same. The file is replaced atomically where the
// folder allows (see ReplaceFile); nothing is written when the line holds a character the
// code page lacks or the write fails, and the user is told why.
SaveOutcome SaveBatchFile(Platform& platform, QWidget* owner, const QString& folder, const QString& name,
                          const QString& line, const std::optional<ComposedTask>& composed = std::nullopt);

// The question before saving settings that would load differently, naming each of them.
QString LoadsDifferentlyQuestion(const QList<NamedSetting>& settings);
