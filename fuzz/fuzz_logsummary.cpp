// The log summary on any bytes: the bytes are a log file's content, decoded as the program decodes
// logs, and summarised into the status line the viewer shows. The status line keeps one of its two
// forms (three for an unreadable log), a marker it reports is in the log, and a duration it reports
// comes from a duration sentence of the log.

#include "FuzzSupport.h"
#include "engine/LogSummary.h"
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
    const QString log = LogText(FileContent{fuzz::bytesOf(data, size), QString()}, FileCodePage::host());
    const QString box = LogBoxText(log);
    fuzz::require(!box.isEmpty(), "the log box is empty");
    checkStatusLine(log, LogStatusLine(log));
    return 0;
}
