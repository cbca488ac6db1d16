/*
 * Saves an engine command line as a .bat file. The steps run in this order: check the name, encode
 * the line with CR LF in the file code page, ask about settings that would load or run
 * differently, ask before overwriting, then replace the file. A failed step shows a box or ends on
 * the user's refusal, and an empty SaveOutcome comes back. ConcernsBeforeSaving and
 * LoadsDifferentlyQuestion are also offered to callers outside this flow.
 */
#include "store/BatchFileWriter.h"

#include "platform/Platform.h"
#include "store/BatchFileReader.h"

using namespace Qt::StringLiterals;

namespace {

// The match ignores letter case, so "RUN.BAT" passes. A name shorter than four characters is
// compared whole.
bool hasBatchExtension(const QString& name)
{
    return name.right(4).toLower() == u".bat"_s;
}

// A long value is cut short in the question, and a long list after its first settings.
constexpr qsizetype LongestShownValue = 120;
constexpr qsizetype MostShownSettings = 12;

QString shortened(const QString& value)
{
    if (value.size() <= LongestShownValue)
        return value;
    // Normally 119 characters and the ellipsis make 120. If index 118 is a high surrogate, the cut
    // falls before it so that no surrogate pair is split.
    const qsizetype cut =
        value.at(LongestShownValue - 2).isHighSurrogate() ? LongestShownValue - 2 : LongestShownValue - 1;
    return value.left(cut) + u'\u2026';
}

// Each setting on a line of its own, a long list cut short after its first settings.
QString listed(const QList<NamedSetting>& settings)
{
    QString text;
    // With 15 settings, 12 are listed, followed by "and 3 more".
    for (const NamedSetting& setting : settings.mid(0, MostShownSettings))
        text += u'\n' + setting.field + u": "_s + shortened(setting.value);
    if (settings.size() > MostShownSettings)
        text += u"\nand %1 more"_s.arg(settings.size() - MostShownSettings);
    return text;
}

bool isOk(Platform& platform, QWidget* owner, const QString& question)
{
    // Only Ok counts as consent; Cancel, or closing the box, refuses.
    const Platform::Message message{question, u"Parchwise"_s, Platform::Icon::None, Platform::Buttons::OkCancel};
    return platform.showMessage(owner, message) == Platform::Answer::Ok;
}

SavingConcerns concernsOfEditedLine(const QString& line, const QString& fileText)
{
    const NamedSetting whole{u"Command Line"_s, line};
    SavingConcerns concerns;
    // The whole line is flagged when the saved text would give back a different engine line on
    // loading. A '%' is flagged because cmd.exe expands it.
    if (EngineLineOf(fileText) != EngineLineOf(line))
        concerns.loading.append(whole);
    if (line.contains(u'%'))
        concerns.running.append(whole);
    return concerns;
}

SavingConcerns concernsOfComposedLine(const ComposedTask& composed, const QString& fileText,
                                      const HostConventions& host)
{
    // A setting already listed as loading differently is not listed again among those that run
    // differently.
    SavingConcerns concerns{SettingsLoadingDifferently(composed.settings, fileText, composed.appFolder, host), {}};
    for (const NamedSetting& value : SettingsRunningDifferently(composed.settings)) {
        if (!concerns.loading.contains(value))
            concerns.running.append(value);
    }
    return concerns;
}

// Settings that would not come back, or would run otherwise, are saved only when the user says so.
bool mayStore(Platform& platform, QWidget* owner, const QString& line, const QByteArray& bytes,
              const std::optional<ComposedTask>& composed)
{
    // The check decodes the very bytes to be written, so it sees the file as a later load will.
    const QString fileText = platform.codePage().decodeAsWritten(bytes);
    const SavingConcerns concerns = ConcernsBeforeSaving(line, fileText, composed, platform.conventions());
    return concerns.isEmpty() || isOk(platform, owner, LoadsDifferentlyQuestion(concerns));
}

bool mayReplace(Platform& platform, QWidget* owner, const QString& path)
{
    // No question is asked when nothing exists at the path.
    return !platform.fileExists(path) || isOk(platform, owner, u"Overwrite existing file?"_s);
}

QString unencodableMessage(char32_t character, const QString& codePage)
{
    const QString shown = QString::fromUcs4(&character, 1);
    // The code point in upper-case hex, padded to four digits: U+E9 shows as "00E9" and U+1F600 as
    // "1F600".
    const QString code = QString::number(uint(character), 16).toUpper().rightJustified(4, u'0');
    return u"The command line holds the character \"%1\" (U+%2), which the code page %3 of batch files cannot "
           u"hold, so nothing was saved."_s.arg(shown, code, codePage);
}

// The line and its CR LF in the file's code page; an error box when a character does not fit.
std::optional<QByteArray> fileBytes(Platform& platform, QWidget* owner, const QString& line)
{
    // The CR LF is encoded together with the line, so the bytes are exactly the file's whole
    // content.
    const FileCodePage::Encoded encoded = platform.codePage().encode(line + u"\r\n"_s);
    if (encoded.unencodable) {
        platform.showMessage(owner,
                             {unencodableMessage(*encoded.unencodable, platform.codePage().name()), u"Parchwise"_s});
        return std::nullopt;
    }
    return encoded.bytes;
}

bool written(Platform& platform, QWidget* owner, const QString& path, const QByteArray& bytes)
{
    // replaceFile gives error text on failure and nothing on success.
    const std::optional<QString> error = platform.replaceFile(path, bytes);
    if (error) {
        platform.showMessage(
            owner, {u"The batch file %1 could not be saved: %2"_s.arg(path, SentenceOf(*error)), u"Parchwise"_s});
    }
    return !error;
}

} // namespace

SavingConcerns ConcernsBeforeSaving(const QString& line, const QString& fileText,
                                    const std::optional<ComposedTask>& composed, const HostConventions& host)
{
    return composed ? concernsOfComposedLine(*composed, fileText, host) : concernsOfEditedLine(line, fileText);
}

QString LoadsDifferentlyQuestion(const SavingConcerns& concerns)
{
    QString text;
    if (!concerns.loading.isEmpty())
        text +=
            u"These settings cannot be stored in a batch file and will load differently: "_s + listed(concerns.loading);
    if (!concerns.running.isEmpty()) {
        // A line break separates the two paragraphs only when both are present.
        text += text.isEmpty() ? QString() : u"\n"_s;
        text += u"These settings hold a \"%\", which cmd.exe expands when the batch file runs, so it will run "
                u"differently: "_s +
                listed(concerns.running);
    }
    return text;
}

SaveOutcome SaveBatchFile(Platform& platform, QWidget* owner, const QString& folder, const QString& name,
                          const QString& line, const std::optional<ComposedTask>& composed)
{
    if (!hasBatchExtension(name)) {
        platform.showMessage(owner, {u"Filename must have a .bat file extension"_s, u"Parchwise"_s});
        return {};
    }
    const QString path = platform.conventions().join(folder, name);
    const std::optional<QByteArray> bytes = fileBytes(platform, owner, line);
    // Short-circuiting stops at the first step that fails, so a later question is asked only after
    // the earlier steps pass, and the file is touched only at the end.
    if (!bytes || !mayStore(platform, owner, line, *bytes, composed) || !mayReplace(platform, owner, path) ||
        !written(platform, owner, path, *bytes))
        return {};
    // Success carries true and the status text naming the saved path.
    return {true, u"Configuration file saved as "_s + path};
}
