#pragma once

#include "core/TaskSettings.h"

#include <QList>
#include <QString>

#include <optional>

class Platform;
class QWidget;

// The engine's command line in a batch file's text: the last line in which
// "Parchwise" occurs, in any letter case. CR LF, a lone CR and a lone LF end a line.
std::optional<QString> EngineLineOf(const QString& fileText);

// The options of an engine command line, each read with its own pattern: an option head,
// blanks around "=", a value between double quotes or one digit, anywhere in the line, the
// last occurrence counting. The line is read as if it ended in a
// blank, so a value that an editor left at the very end still counts. A quoted value runs
// from the double quote after an option head to the next double quote; an option lookalike
// inside such a value ("Test -o=", "x -v=0") is no option. So each option is what its pattern
// gives on the whole line or, where that match lies inside another option's value, the value
// of the last occurrence outside every value. A stray double quote outside the values, or one
// that no later quote closes, hides nothing.
class EngineLine
{
public:
    explicit EngineLine(const QString& line);

    // The value of a quoted option such as "o" (`-o="value"`), without its leading blanks;
    // absent when the line carries no such option with a non-empty value.
    std::optional<QString> quotedValue(const QString& option) const;
    // The digit of a switch such as "v" (`-v=1`); absent when the line carries none.
    std::optional<QChar> switchDigit(const QString& option) const;
    // Whether the pattern matches anywhere in the line.
    bool mentions(const QString& pattern) const;

private:
    struct Span
    {
        qsizetype start;
        qsizetype end;
    };

    static std::optional<QChar> unusedNoncharacter(const QString& text);
    static QList<Span> quotedValues(const QString& text);
    QString restored(QString value) const;

    QString m_text; // the line and a blank, hyphens inside quoted values hidden
    QChar m_hidden; // what stands for a hidden hyphen; null when nothing is hidden
};

// Puts the options of an engine command line into the settings. Each option is looked
// for on its own, anywhere in the line; a missing option gives its fallback value.
// Relative input paths are taken as relative to appFolder.
void ReadCommandLine(TaskSettings& settings, const QString& line, const QString& appFolder,
                     const HostConventions& host);

// No batch file of a task comes near this size; a larger one is refused unread.
constexpr qint64 LargestBatchFile = 64 * 1024 * 1024;

// Reads the batch file at path into the settings. A file that cannot be read (no regular
// file, larger than LargestBatchFile), or that names no engine, changes nothing: the user
// is told why and false comes back.
bool LoadBatchFile(Platform& platform, QWidget* owner, TaskSettings& settings, const QString& path,
                   const QString& appFolder);
