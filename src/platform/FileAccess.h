#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Whole files as bytes, with the system's reason when something fails.
struct FileContent
{
    std::optional<QByteArray> bytes;
    QString error; // why the file could not be read, when bytes is empty
};

// Only regular files are read: a pipe or a device could block the reader or never end. With
// `largest`, a file of more bytes is refused without being read.
FileContent ReadWholeFile(const QString& path, std::optional<qint64> largest = std::nullopt);

// A reason as the end of a sentence: "No such file or directory" gives
// "No such file or directory.".
QString SentenceOf(const QString& reason);

// Replaces the file with the bytes. Where the folder takes a new file, this is atomic: the
// bytes go to a temporary file beside it, which is renamed over the old one only once all
// were written, so a failed write leaves the old file as it was and no half-written one;
// the new file keeps the old one's mode and, where the system allows, its owner and group.
// Where a POSIX folder refuses new files but the file itself may be written, the file is
// rewritten in place: it keeps its owner and mode, but a failure halfway leaves it cut
// short. A name Windows cannot hold as a file (a colon, which would name a stream inside
// another file, "<>\"|?*", a trailing dot or space) is refused there with the system's reason
// for a bad name. Returns the system's reason when the file could not be written.
std::optional<QString> ReplaceFile(const QString& path, const QByteArray& bytes);
