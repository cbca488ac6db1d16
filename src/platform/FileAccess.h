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

FileContent ReadWholeFile(const QString& path);

// A reason as the end of a sentence: "No such file or directory" gives
// "No such file or directory.".
QString SentenceOf(const QString& reason);

// Replaces the file atomically: a failed write leaves the old file as it was and no
// half-written one. Returns the system's reason when the file could not be written.
std::optional<QString> ReplaceFile(const QString& path, const QByteArray& bytes);
