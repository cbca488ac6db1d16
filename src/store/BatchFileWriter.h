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
// checking the ".bat" extension and asking before replacing a file. The bytes about to be
// written are read back first, as a load reads them: when settings would load differently
// (or, for a hand-edited line, the line would), or a value holds a "%" that would run
// differently, the user is asked whether to save all the same. The file is replaced
// atomically where the folder allows (see ReplaceFile); nothing is written when the line
// holds a character the code page lacks or the write fails, and the user is told why.
SaveOutcome SaveBatchFile(Platform& platform, QWidget* owner, const QString& folder, const QString& name,
                          const QString& line, const std::optional<ComposedTask>& composed = std::nullopt);

// What the question before saving names: settings that would load back differently from the
// file's text (fileText: its bytes read as a load reads them), and values whose "%" would run
// differently (SettingsRunningDifferently), each named once. A composed line is judged by the
// settings it was composed from; a hand-edited line as a whole ("Command Line").
struct SavingConcerns
{
    QList<NamedSetting> loading;
    QList<NamedSetting> running;

    bool isEmpty() const { return loading.isEmpty() && running.isEmpty(); }
};

SavingConcerns ConcernsBeforeSaving(const QString& line, const QString& fileText,
                                    const std::optional<ComposedTask>& composed, const HostConventions& host);

// The question before saving settings that would load or run differently, naming each of them.
QString LoadsDifferentlyQuestion(const SavingConcerns& concerns);
