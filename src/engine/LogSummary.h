#pragma once

#include "logview/LogFacts.h"

#include <QString>

// The content box's text for a log that is empty or cannot be read.
extern const QString UnreadableLogText;

// The one-line summary of a log's text: whether the run completed, and how long it took. The
// duration is taken out with the pattern facility, as the status line's rules give it.
QString LogStatusLine(const QString& logText);

// The same summary from facts a scan of a non-empty log found (LogScan finds them without
// holding the text).
QString StatusLineOf(const LogFacts& facts);
