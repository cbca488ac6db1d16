#pragma once

#include "platform/Platform.h"

#include <QList>
#include <QMap>
#include <QSet>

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
    QStringList driveList{QStringLiteral("c:")};
    QSet<QString> readyDrives{QStringLiteral("c:")};
    bool startSucceeds = true;
    QStringList startedCommands;
    QStringList shellTargets;
    QStringList helpFiles;
    bool writesFail = false;

    const HostConventions& conventions() const override { return host; }
    Answer showMessage(QWidget* owner, const Message& message) override;
    bool fileExists(const QString& path) const override;
    std::optional<QString> shortPath(const QString& path) const override;
    QStringList drives() const override { return driveList; }
    bool driveReady(const QString& drive) const override { return readyDrives.contains(drive); }
    bool startProcess(const QString& commandLine) override;
    void openWithShell(QWidget*, const QString& target) override { shellTargets.append(target); }
    void showHelpFile(QWidget*, const QString& path) override { helpFiles.append(path); }
    std::optional<QString> readAnsiText(const QString& path) const override;
    bool writeAnsiText(const QString& path, const QString& text) override;
};
