#pragma once

#include "platform/DriveLabels.h"
#include "platform/Platform.h"

#include <QList>
#include <QMap>
#include <QSet>

#include <functional>

// A host that tests script: it answers message boxes from a queue and records every
// box, launch and shell request. Files are the real ones unless a test lists its own.
class FakePlatform : public Platform
{
public:
    struct ShownMessage
    {
        QWidget* owner = nullptr;
        Message message;
    };

    HostConventions host = HostConventions::host();
    QList<Answer> answers;              // taken in order; OK once empty
    QList<ShownMessage> messages;       // every box shown
    std::optional<QSet<QString>> files; // when set, the only files that exist
    QMap<QString, QString> shortPaths;  // path -> short form; others have none
    QList<Drive> driveList{{QStringLiteral("C:"), {}}};
    QSet<QString> readyDrives{QStringLiteral("C:")};
    FileCodePage fileCodePage = FileCodePage::host();
    std::optional<QString> startError; // when set, every start fails with this reason
    // When set, gives each start that succeeds the run whose output is shown, as on Linux.
    std::function<std::shared_ptr<ProgramRun>()> startRun;
    QStringList startedCommands;
    std::optional<QString> folderError; // when set, opening a folder fails with this reason
    QStringList openedFolders;
    QStringList shellTargets;
    QStringList helpFiles;
    std::optional<QString> writeError; // when set, every write fails with this reason
    QStringList writtenFiles;
    // Runs while a box is up, before it is answered, so a test can look at the window then.
    std::function<void(const Message&)> onMessage;

    const HostConventions& conventions() const override { return host; }
    Answer showMessage(QWidget* owner, const Message& message) override;
    bool fileExists(const QString& path) const override;
    std::optional<QString> shortPath(const QString& path) const override;
    QList<Drive> drives() const override { return driveList; }
    bool driveReady(const QString& drive) const override { return readyDrives.contains(drive); }
    ProcessStart startProcess(const QString& commandLine) override;
    std::optional<QString> openFolder(QWidget*, const QString& path) override;
    void openWithShell(QWidget*, const QString& target) override { shellTargets.append(target); }
    void showHelpFile(QWidget*, const QString& path) override { helpFiles.append(path); }
    FileContent readFile(const QString& path, std::optional<qint64> largest) const override
    {
        return ReadWholeFile(path, largest);
    }
    std::optional<QString> replaceFile(const QString& path, const QByteArray& bytes) override;
    const FileCodePage& codePage() const override { return fileCodePage; }
};

// Drives as a test describes them, with the volumes that were asked for their labels.
class FakeDriveFacts : public DriveFacts
{
public:
    QMap<QString, QString> networkNames; // the network drives and their shares
    QMap<QString, QString> volumeLabels;
    mutable QStringList volumesAsked;

    bool isNetworkDrive(const QString& drive) const override { return networkNames.contains(drive); }
    QString networkName(const QString& drive) const override { return networkNames.value(drive); }
    QString volumeLabel(const QString& drive) const override
    {
        volumesAsked.append(drive);
        return volumeLabels.value(drive);
    }
};
