#pragma once

#include <QString>

#include <optional>

class Platform;
class QWidget;

struct SaveOutcome
{
    bool closeChooser = false;            // false: the user can pick another name or place
    std::optional<QString> statusMessage; // for the Help box, once a file was written
};

// Saves the command line as a one-line batch file, folder joined with name, after
// checking the ".bat" extension and asking before replacing a file. The file is
// replaced atomically; nothing is written when the line holds a character the code
// page lacks or the write fails, and the user is told why.
SaveOutcome SaveBatchFile(Platform& platform, QWidget* owner, const QString& folder, const QString& name,
                          const QString& line);
