// The log summary on any bytes: the bytes are a log file's content, decoded as the program decodes
// logs, and summarised into the status line the viewer shows. The status line keeps one of its two
// forms (three for an unreadable log), a marker it reports is in the log, and a duration it reports
// comes from a duration sentence of the log. And the viewer's own way to the status line, a scan of
// the bytes that never holds the text (in slices of a size the input picks, so that every text the
// rules look for also falls across slices), gives exactly the line the pattern facility gives.

#include "FuzzSupport.h"
#include "engine/LogSummary.h"
#include "logview/LogScan.h"
#include "platform/FileCodePage.h"

using namespace Qt::StringLiterals;

namespace {

const QString Marker = u"DOCUMENTATION GENERATION COMPLETE"_s;
const QString Completed = u"       Documentation Process Completed?: Yes"_s;
const QString Prefix = u"Time Taken: "_s;

void checkStatusLine(const QString& log, const QString& status)
{
    fuzz::require(status.startsWith(Prefix), "the status line does not start with \"Time Taken: \"", status);
    if (!status.endsWith(Completed)) {
        fuzz::require(status.startsWith(u"Time Taken: Unknown       Documentation Process Completed?: "_s),
                      "an incomplete run reports a duration", status);
        fuzz::require(!log.contains(Marker), "a log with the marker is reported as not completed", log);
        return;
    }
    fuzz::require(log.contains(Marker), "a log without the marker is reported as completed", log);
    const QString duration = status.sliced(Prefix.size(), status.size() - Prefix.size() - Completed.size());
    fuzz::require(duration.size() <= 201, "the duration is not cut", duration);
    fuzz::require(!duration.contains(u'\r') && !duration.contains(u'\n'), "the duration spans lines", duration);
    fuzz::require(duration == u"Unknown"_s || log.contains(u"Documentation generation took "_s, Qt::CaseInsensitive),
                  "a duration without a duration sentence", log);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString log = FileCodePage::host().decode(bytes);
    const QString status = LogStatusLine(log);
    checkStatusLine(log, status);
    if (!log.isEmpty()) {
        const qint64 slice = 4 + (size > 0 ? data[size - 1] % 61 : 0);
        const QString scanned = StatusLineOf(LogScan::scanAll(bytes, FileCodePage::host(), slice).facts);
        fuzz::require(scanned == status, "the scan's status line is not the pattern facility's",
                      scanned + u" / "_s + status);
    }
    return 0;
}
