#pragma once

#include "platform/FileAccess.h"
#include "platform/FileCodePage.h"

#include <QString>

// What the log viewer shows of a log: the text for its content box and the one-line
// summary under it.
struct LogSnapshot
{
    QString content;
    QString statusLine;
};

// The content box's text for a log that is empty or cannot be read.
extern const QString UnreadableLogText;

// The summary of a log's text: whether the run completed, and how long it took.
QString LogStatusLine(const QString& content);

// Decodes the log as the host's files are decoded and summarises it. The bytes are let
// go as soon as they are decoded, so a large log is held only once.
LogSnapshot SnapshotOfLog(FileContent file, const FileCodePage& codePage);
