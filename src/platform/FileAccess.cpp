#include "platform/FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

FileContent ReadWholeFile(const QString& path)
{
    // Opening a folder succeeds on some systems; reading it never gives a text.
    if (QFileInfo(path).isDir())
        return {std::nullopt, u"It is a folder, not a file"_s};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, file.errorString()};
    return {std::move(bytes), QString()};
}

QString SentenceOf(const QString& reason)
{
    const QString trimmed = reason.trimmed();
    return trimmed.endsWith(u'.') ? trimmed : trimmed + u'.';
}

std::optional<QString> ReplaceFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}
