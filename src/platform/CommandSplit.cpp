/*
 * QProcess::splitCommand does all the splitting; no shell runs.
 */
#include "platform/CommandSplit.h"

#include <QProcess>

QStringList SplitCommandLine(const QString& commandLine)
{
    return QProcess::splitCommand(commandLine);
}
