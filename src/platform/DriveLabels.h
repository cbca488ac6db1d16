#pragma once

#include <QString>

// What the system tells of a drive, one question at a time, for the label a drive list shows
// beside its letter. Windows answers in QtPlatform; tests answer with FakeDriveFacts.
class DriveFacts
{
public:
    virtual ~DriveFacts() = default;

    virtual bool isNetworkDrive(const QString& drive) const = 0;
    // The share a network drive stands for (\\server\share), also while it is not connected;
    // empty when unknown.
    virtual QString networkName(const QString& drive) const = 0;
    // Asking a volume may wait: for a disk spinning up, and for the network's time-out where a
    // share is not connected.
    virtual QString volumeLabel(const QString& drive) const = 0;
};

// A network drive is known by its share, and its volume is never asked, so a share that is not
// connected costs the drive list no wait; any other drive by its volume label.
QString DriveLabel(const DriveFacts& facts, const QString& drive);
