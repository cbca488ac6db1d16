// The batch-file reader on any bytes: the bytes are a file's content, decoded as the program decodes
// batch files; its engine line is read into the settings and the line composed again, for both path
// conventions, with the program's folder as a fixed text and as a real folder that holds style sheets.

#include "FuzzSupport.h"
#include "core/CommandLine.h"
#include "platform/FileCodePage.h"
#include "platform/HostConventions.h"
#include "store/BatchFileReader.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

struct Setting
{
    HostConventions host;
    QString appFolder;
};

// Creates one temporary folder per process and, on the first call only, puts three empty files in
// it whose names vary the ".css" ending's case and repetition; later calls return the same path.
QString styleSheetFolder()
{
    static QTemporaryDir folder;
    static const bool filled = [] {
        for (const QString& name : {u"blue.css"_s, u"Print.CSS"_s, u"site.css.css"_s})
            QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
        return true;
    }();
    Q_UNUSED(filled);
    return folder.path();
}

// Four settings, built once: each host convention with a fixed folder text and with the real
// style-sheet folder, so every input is read four times.
const QList<Setting>& settingsToTry()
{
    static const QList<Setting> settings{{HostConventions::windows(), u"C:\\Tools\\Doc"_s},
                                         {HostConventions::posix(), u"/opt/parchwise"_s},
                                         {HostConventions::windows(), styleSheetFolder()},
                                         {HostConventions::posix(), styleSheetFolder()}};
    return settings;
}

// Check fields must hold 0 or 1; any other number fails the run.
bool isCheck(int field)
{
    return field == 0 || field == 1;
}

// What any line, however odd, leaves in the settings.
void checkSettings(const TaskSettings& s, const QString& detail)
{
    for (const QString& value : {s.txtOutputFolder, s.txtProjectName, s.txtHHCLocation})
        fuzz::require(!value.contains(u'"'), "a read value holds a double quote", detail);
    for (const int field :
         {s.chkVerboseMode, s.chkHTMLHelpOutput, s.chkTextOutput, s.chkColorCoding, s.chkLineNumbering,
          s.chkDisplayDescriptions, s.CheckGuessStoredProcedureCalls, s.CheckExtras})
        fuzz::require(isCheck(field), "a check field holds neither 0 nor 1", detail);
    // The two entity options exclude each other, so at most one may be on after any line.
    fuzz::require(!(s.optColorCodeEntities && s.optHyperlinkEntities), "both entity options are on", detail);
    // The selected style sheet must index an existing row; with no rows, every selection fails.
    fuzz::require(s.ComboCSS.selected >= 0 && s.ComboCSS.selected < s.ComboCSS.rows.size(),
                  "the selected style sheet is no row", detail);
    fuzz::require(s.databases.count() <= DatabaseTable::MaxEntries, "more databases than keys", detail);
}

void readAndCompose(const QString& line, const Setting& setting)
{
    TaskSettings settings;
    // Resets to the defaults for this folder and host first, so what the line leaves is checked
    // against a known start.
    ResetSettings(settings, setting.appFolder, setting.host);
    ReadCommandLine(settings, line, setting.appFolder, setting.host);
    checkSettings(settings, line);
    const CommandLineResult result = RefreshCommandLine(settings, setting.appFolder, setting.host);
    // The composed line must begin with a double quote followed by the program folder and end with
    // a space, whatever was read.
    fuzz::require(result.line.startsWith(u'"' + setting.appFolder) && result.line.endsWith(u' '),
                  "the composed line does not start with the engine or end in a space", result.line);
    fuzz::require(result.rows.size() <= settings.databases.count(), "more database rows than entries", line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = FileCodePage::host().decodeAsWritten(fuzz::bytesOf(data, size));
    const std::optional<QString> line = EngineLineOf(text);
    // Text without an engine line is skipped with 0, which libFuzzer takes as a finished input.
    if (!line)
        return 0;
    fuzz::require(!line->contains(u'\r') && !line->contains(u'\n'), "the engine line spans two lines", *line);
    // An engine line found by EngineLineOf must name the engine, in any case, and stay on one
    // line.
    fuzz::require(line->contains(u"parchwise"_s, Qt::CaseInsensitive), "the engine line does not name it", *line);
    for (const Setting& setting : settingsToTry())
        readAndCompose(*line, setting);
    return 0;
}
