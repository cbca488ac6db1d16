#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Text files in the host's ANSI code page: the Windows ANSI code page, and the
// locale's encoding elsewhere. Characters the code page lacks are written as "?".
QString FromAnsi(const QByteArray& bytes);
QByteArray ToAnsi(const QString& text);

std::optional<QString> ReadAnsiFile(const QString& path);
// Replaces the file atomically: a failed write leaves the old content in place.
bool WriteAnsiFile(const QString& path, const QString& text);
