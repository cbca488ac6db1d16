/*
 * Reads a whole file back, or writes one and then sets its permissions, with any failure shown as
 * an empty result or false.
 */
#pragma once

// Files the platform tests make and read back.
#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions)
{
    QFile file(path);
    // A failed open skips the write, and a short write skips setting the permissions.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.setPermissions(permissions);
}

inline const QFile::Permissions Readable = QFile::ReadOwner | QFile::WriteOwner;
inline const QFile::Permissions Executable = Readable | QFile::ExeOwner;
