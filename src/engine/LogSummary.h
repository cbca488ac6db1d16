#pragma once

#include "platform/FileAccess.h"
#include "platform/FileCodePage.h"

#include <QString>

// The content box's text for a log that is empty or cannot be read.
extern const QString UnreadableLogText;

// The log's text, decoded as the host's files are decoded; empty when the log is empty
// or cannot be read. The bytes are let go as soon as they are decoded, so that a large
// log is held only once.
QString LogText(FileContent file, const FileCodePage& codePage);

// What the content box shows of the log's text.
QString LogBoxText(const QString& logText);

// The one-line summary of the log's text: whether the run completed, and how long it took.
QString LogStatusLine(const QString& logText);
