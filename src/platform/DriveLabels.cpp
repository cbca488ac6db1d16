/*
 * A network drive is labelled by its share, any other drive by its volume label.
 */
#include "platform/DriveLabels.h"

QString DriveLabel(const DriveFacts& facts, const QString& drive)
{
    return facts.isNetworkDrive(drive) ? facts.networkName(drive) : facts.volumeLabel(drive);
}
