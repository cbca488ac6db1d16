// The log view's reading of any bytes: the bytes are a log file's content (the first byte, taken
// off, picks the code page and the slices the scan reads). The scan decides the code page as the
// program decodes files (the whole text is what FileCodePage gives), every index point's count of
// code units is that of the text before its byte, the units of a stretch map back to the bytes of
// their characters, the start of a character is found from inside it, and the lines and sections
// the view lays out cover the text, each line break ending one line.

#include "FuzzSupport.h"
#include "logview/LineSections.h"
#include "logview/LogDocument.h"
#include "logview/LogScan.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

void checkScan(const QByteArray& bytes, const FileCodePage& codePage, qint64 slice)
{
    const ScanReport scan = LogScan::scanAll(bytes, codePage, slice);
    const QString text = codePage.decode(bytes);
    const std::optional<QString> decoded = scan.codec.decode(0, bytes);
    fuzz::require(decoded && *decoded == text, "the scan's code page reads the log otherwise", text);
    fuzz::require(scan.units == text.size(), "the scan counts another number of code units", text);
    for (const IndexPoint& point : scan.points) {
        const std::optional<QString> before = scan.codec.decode(0, bytes.first(point.byte));
        fuzz::require(before && before->size() == point.units, "an index point counts the units before it wrongly",
                      before.value_or(QString()));
    }
}

// Each unit's character: its bytes decode to the unit, and a position inside it finds its start.
void checkMapping(const QByteArray& bytes, const LogCodec& codec)
{
    std::vector<qint32> offsets;
    const std::optional<QString> text = codec.decode(0, bytes, &offsets);
    if (!text)
        return;
    fuzz::require(offsets.size() == size_t(text->size()) + 1 && offsets.back() == bytes.size(),
                  "the offsets do not cover the units", *text);
    for (qsizetype unit = 0; unit < text->size(); ++unit) {
        fuzz::require(offsets[size_t(unit)] <= offsets[size_t(unit) + 1], "the offsets go back", *text);
        const qint32 start = offsets[size_t(unit)];
        if (unit > 0 && start == offsets[size_t(unit) - 1])
            continue; // the second half of a surrogate pair
        fuzz::require(codec.charStart(0, bytes, start) == start, "a character's start is not found as one", *text);
        // Inside it (or inside a character after it that gives no unit, as a cut-off lead byte):
        // a start between the two.
        for (qint64 inside = start + 1; inside < offsets[size_t(unit) + 1]; ++inside) {
            const qint64 found = codec.charStart(0, bytes, inside);
            fuzz::require(found >= start && found <= inside, "a position inside a character finds no start", *text);
        }
    }
}

// The lines and sections of the log's text cover it, each line break ending a line.
void checkSections(const QString& text)
{
    const LogDocument document(text);
    LineSections lines(document);
    QString joined;
    for (std::optional<Section> section = lines.at(0); section; section = lines.after(*section)) {
        const QString shown = document.text(section->start, section->end);
        fuzz::require(!shown.contains(u'\n') && !shown.contains(u'\r'), "a section holds a line break", shown);
        const QString lineBreak = section->next < 0 ? QString() : document.text(section->end, section->next);
        fuzz::require(lineBreak.isEmpty() || !section->endsLine() || lineBreak == u"\r\n"_s || lineBreak == u"\n"_s ||
                          lineBreak == u"\r"_s,
                      "a line ends in something else than a line break", lineBreak);
        joined += shown + lineBreak;
        fuzz::require(section->next < 0 || section->next > section->start || section->start == document.size(),
                      "the sections do not go on", shown);
        if (section->next == section->start)
            break;
    }
    fuzz::require(joined == text, "the sections do not make up the text", joined);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const FileCodePage codePages[] = {FileCodePage::host(), FileCodePage::named(u"windows-932"_s)};
    const FileCodePage& codePage = codePages[data[0] % 2];
    const qint64 slice = 4 + data[0] / 2 % 61;
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);
    checkScan(bytes, codePage, slice);
    const ScanReport scan = LogScan::scanAll(bytes, codePage);
    checkMapping(bytes, scan.codec);
    checkSections(codePage.decode(bytes));
    return 0;
}
