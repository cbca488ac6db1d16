/*
 * Each call records what it was asked, then answers from the test's settings.
 */
#include "platform/FakePlatform.h"

#include <QFileInfo>

Platform::Answer FakePlatform::showMessage(QWidget* owner, const Message& message)
{
    messages.append({owner, message});
    if (onMessage)
        onMessage(message);
    // An empty queue answers OK, so a test queues only the answers that matter.
    return answers.isEmpty() ? Answer::Ok : answers.takeFirst();
}

bool FakePlatform::fileExists(const QString& path) const
{
    // Without a test's list, the real disk decides, and a folder counts as no file.
    return files ? files->contains(path) : QFileInfo(path).isFile();
}

std::optional<QString> FakePlatform::shortPath(const QString& path) const
{
    const auto found = shortPaths.constFind(path);
    return found == shortPaths.cend() ? std::nullopt : std::optional(*found);
}

Platform::ProcessStart FakePlatform::startProcess(const QString& commandLine)
{
    // Recorded before any set error is returned, so failed starts are listed too.
    startedCommands.append(commandLine);
    if (startError)
        return {startError, nullptr};
    return {std::nullopt, startRun ? startRun() : nullptr};
}

std::optional<QString> FakePlatform::openFolder(QWidget*, const QString& path)
{
    openedFolders.append(path);
    return folderError;
}

std::optional<QString> FakePlatform::replaceFile(const QString& path, const QByteArray& bytes)
{
    // A set error returns before the path is recorded; otherwise the real file is replaced.
    if (writeError)
        return writeError;
    writtenFiles.append(path);
    return ReplaceFile(path, bytes);
}
