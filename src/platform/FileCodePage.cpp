#include "platform/FileCodePage.h"

#include "platform/TextOddities.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t None = 0xFFFFFFFF;

// The values of WC_NO_BEST_FIT_CHARS and WC_ERR_INVALID_CHARS, so the choice can be made
// and tested on any host.
constexpr quint32 NoBestFitChars = 0x00000400;
constexpr quint32 ErrorOnInvalidChars = 0x00000080;
constexpr quint32 Utf8 = 65001;

bool refusesConversionFlags(quint32 codePage)
{
    const bool iso2022 = codePage >= 50220 && codePage <= 50229;
    const bool iscii = codePage >= 57002 && codePage <= 57011;
    return iso2022 || iscii || codePage == 52936 || codePage == 54936 || codePage == 65000 || codePage == 42;
}

#ifdef _WIN32

static_assert(NoBestFitChars == WC_NO_BEST_FIT_CHARS && ErrorOnInvalidChars == WC_ERR_INVALID_CHARS);

// The Windows code page a name stands for: the ANSI code page for the empty name, N for
// "windows-N". Windows converts these itself; Qt's own converters know only the Unicode
// encodings and Latin-1 without ICU.
std::optional<UINT> windowsCodePage(const QString& name)
{
    if (name.isEmpty())
        return GetACP();
    bool number = false;
    const UINT codePage = name.startsWith(u"windows-"_s) ? name.mid(8).toUInt(&number) : 0;
    return number ? std::optional(codePage) : std::nullopt;
}

QString fromCodePage(UINT codePage, QByteArrayView bytes)
{
    const int size = int(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.constData(), size, nullptr, 0);
    QString text(length, Qt::Uninitialized);
    MultiByteToWideChar(codePage, 0, bytes.constData(), size, reinterpret_cast<wchar_t*>(text.data()), length);
    return text;
}

QByteArray toCodePage(UINT codePage, QStringView text, bool* lossy)
{
    const AnsiConversion how = AnsiConversionFor(codePage);
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int size = int(text.size());
    BOOL usedDefault = FALSE;
    BOOL* const reported = how.reportsDefaultUse ? &usedDefault : nullptr;
    const int length = WideCharToMultiByte(codePage, how.flags, wide, size, nullptr, 0, nullptr, reported);
    QByteArray bytes(length, Qt::Uninitialized);
    WideCharToMultiByte(codePage, how.flags, wide, size, bytes.data(), length, nullptr, reported);
    const bool replaced = how.reportsDefaultUse ? bool(usedDefault) : fromCodePage(codePage, bytes) != text;
    *lossy = replaced || (size > 0 && length == 0);
    return bytes;
}

#endif

// No code page holds half of a surrogate pair, though some encoders pass one quietly.
bool hasLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return true;
    }
    return false;
}

QByteArray encodeWith(const QString& codePage, QStringView text, bool* lossy)
{
    if (hasLoneSurrogate(text)) {
        *lossy = true;
        return {};
    }
#ifdef _WIN32
    if (const std::optional<UINT> windows = windowsCodePage(codePage))
        return toCodePage(*windows, text, lossy);
#endif
    QStringEncoder encoder(codePage.toLatin1().constData());
    QByteArray bytes = encoder(text);
    *lossy = encoder.hasError() || !encoder.isValid();
    return bytes;
}

// The character at a byte, where UTF-8 is read with replacement characters.
struct Utf8Char
{
    qsizetype length; // its bytes
    qsizetype needed; // the bytes of the sequence its first byte starts; 0 when it starts none

    bool valid() const { return length == needed; }
};

Utf8Char utf8CharAt(QByteArrayView bytes, qsizetype at)
{
    const uchar lead = uchar(bytes[at]);
    const qsizetype needed = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
    if (needed == 0)
        return {1, 0};
    // The range the byte after the lead may take, by Unicode's table of well-formed sequences.
    const uchar low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const uchar high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    qsizetype taken = 1;
    for (; taken < needed && at + taken < bytes.size(); ++taken) {
        const uchar next = uchar(bytes[at + taken]);
        if (next < (taken == 1 ? low : 0x80) || next > (taken == 1 ? high : 0xBF))
            break;
    }
    return {taken, needed};
}

// Valid stretches as Qt decodes them, each broken piece as one U+FFFD, as Windows reads
// what is no UTF-8 in code page 65001.
QString decodeUtf8WithReplacements(QByteArrayView bytes)
{
    QStringDecoder whole(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = whole.decode(bytes);
    if (!whole.hasError())
        return text;
    text.clear();
    qsizetype valid = 0; // where the stretch of valid sequences so far began
    for (qsizetype at = 0; at < bytes.size();) {
        if (uchar(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        const Utf8Char character = utf8CharAt(bytes, at);
        if (character.valid()) {
            at += character.length;
            continue;
        }
        text += QString::fromUtf8(bytes.sliced(valid, at - valid));
        text += QChar(QChar::ReplacementCharacter);
        valid = at += character.length;
    }
    return text + QString::fromUtf8(bytes.sliced(valid));
}

// Whether the last bytes start a sequence and are fewer than it takes, valid so far or not:
// the decoder then still waits for more rather than call them wrong.
bool endsInsideASequence(QByteArrayView bytes)
{
    for (qsizetype at = bytes.size() - 1; at >= 0 && at >= bytes.size() - 3; --at) {
        if ((uchar(bytes[at]) & 0xC0) == 0x80)
            continue;
        return utf8CharAt(bytes, at).needed > bytes.size() - at;
    }
    return false;
}

bool isUtf8Name(const QString& name)
{
    return name.compare(u"UTF-8"_s, Qt::CaseInsensitive) == 0;
}

QString decodeWith(const QString& codePage, QByteArrayView bytes)
{
#ifdef _WIN32
    if (const std::optional<UINT> windows = windowsCodePage(codePage))
        return fromCodePage(*windows, bytes);
#endif
    QStringDecoder decoder(codePage.toLatin1().constData());
    return decoder(bytes);
}

// Only on the error path: the first character that does not encode on its own.
char32_t firstUnencodable(const QString& codePage, const QString& text)
{
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        bool lossy = false;
        encodeWith(codePage, QStringView(text).sliced(i, length), &lossy);
        if (lossy)
            return pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : char32_t(text.at(i).unicode());
        i += length;
    }
    return None;
}

qsizetype unitSize(QStringConverter::Encoding encoding)
{
    switch (encoding) {
    case QStringConverter::Utf16:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        return 2;
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return 4;
    default:
        return 1;
    }
}

// A file in UTF-16 or UTF-32 whose last unit was cut short keeps a trace of it.
QString decodeMarked(const QByteArray& bytes, const FileCodePage::ByteOrderMark& mark)
{
    QStringDecoder decoder(mark.encoding);
    QString text = decoder(bytes);
    if ((bytes.size() - mark.length) % unitSize(mark.encoding) != 0)
        text += QChar(QChar::ReplacementCharacter);
    return text;
}

// The bytes as UTF-8; none when they are no valid UTF-8 to the end of the file. In slices, so
// a file that is not UTF-8 is given up on at its first bad slice.
std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    constexpr qsizetype Slice = 1 << 20;
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size(); at += Slice) {
        text += utf8(QByteArrayView(bytes).sliced(at, std::min(Slice, bytes.size() - at)));
        if (utf8.hasError())
            return std::nullopt;
    }
    // A sequence the file never finishes makes it no UTF-8 file, as a bad byte does.
    if (endsInsideASequence(bytes))
        return std::nullopt;
    return text;
}

} // namespace

qsizetype Utf8CharLength(QByteArrayView bytes, qsizetype at)
{
    return utf8CharAt(bytes, at).length;
}

AnsiConversion AnsiConversionFor(quint32 codePage)
{
    if (codePage == Utf8)
        return {ErrorOnInvalidChars, false};
    if (refusesConversionFlags(codePage))
        return {0, false};
    return {NoBestFitChars, true};
}

FileCodePage::FileCodePage(const QString& writeName, const QString& legacyName)
    : m_writeName(writeName), m_legacyName(legacyName)
{
}

FileCodePage FileCodePage::host()
{
#ifdef _WIN32
    return {QString(), QString()};
#else
    return {u"UTF-8"_s, u"windows-1252"_s};
#endif
}

FileCodePage FileCodePage::named(const QString& name)
{
    return {name, name};
}

QString FileCodePage::name() const
{
#ifdef _WIN32
    if (m_writeName.isEmpty())
        return u"windows-%1"_s.arg(GetACP());
#endif
    return m_writeName;
}

FileCodePage::Encoded FileCodePage::encode(const QString& text) const
{
    bool lossy = false;
    Encoded encoded{encodeWith(m_writeName, text, &lossy), std::nullopt};
    if (lossy) {
        const char32_t character = firstUnencodable(m_writeName, text);
        encoded.unencodable = character == None ? char32_t(QChar::ReplacementCharacter) : character;
    }
    return encoded;
}

std::optional<FileCodePage::ByteOrderMark> FileCodePage::byteOrderMark(QByteArrayView start)
{
    const auto marked = QStringConverter::encodingForData(start);
    if (!marked)
        return std::nullopt;
    const qsizetype length = *marked == QStringConverter::Utf8 ? 3 : unitSize(*marked);
    return ByteOrderMark{*marked, length};
}

bool FileCodePage::mayStartAMark(QByteArrayView start)
{
    static const QByteArrayView marks[] = {"\xef\xbb\xbf", "\xfe\xff", QByteArrayView("\xff\xfe\0\0", 4),
                                           QByteArrayView("\0\0\xfe\xff", 4)};
    return std::any_of(std::cbegin(marks), std::cend(marks),
                       [&](QByteArrayView mark) { return mark.size() > start.size() && mark.startsWith(start); });
}

qsizetype FileCodePage::unfinishedUtf8Tail(QByteArrayView bytes)
{
    for (qsizetype at = bytes.size() - 1; at >= 0 && at >= bytes.size() - 3; --at) {
        if ((uchar(bytes[at]) & 0xC0) == 0x80)
            continue;
        const Utf8Char last = utf8CharAt(bytes, at);
        return at + last.length == bytes.size() && last.length < last.needed ? last.length : 0;
    }
    return 0;
}

QString FileCodePage::decode(const QByteArray& bytes) const
{
    // Notepad's "Unicode" files announce themselves with a byte-order mark.
    if (const auto mark = byteOrderMark(bytes); mark && mark->encoding != QStringConverter::Utf8)
        return decodeMarked(bytes, *mark);
    if (std::optional<QString> text = strictUtf8(bytes))
        return *std::move(text);
    return decodeLegacy(bytes);
}

QString FileCodePage::decodeAsWritten(const QByteArray& bytes) const
{
    const std::optional<ByteOrderMark> mark = byteOrderMark(bytes);
    if (mark && mark->encoding != QStringConverter::Utf8)
        return decodeMarked(bytes, *mark);
    std::optional<QString> utf8 = strictUtf8(bytes);
    if (!utf8)
        return decodeLegacy(bytes);
    // A file that says it is UTF-8, or holds ASCII only, reads one way.
    if (mark || utf8->size() == bytes.size())
        return *std::move(utf8);
    const TextOddities utf8Oddities = OdditiesOf(*utf8);
    const bool holdable = writesUtf8() || fitsWriteCodePage(*utf8);
    utf8.reset(); // a large file is not held twice while it is read again
    QString legacy = decodeLegacy(bytes);
    if (!prefersUtf8(utf8Oddities, holdable, OdditiesOf(legacy)))
        return legacy;
    legacy = QString();
    return strictUtf8(bytes).value_or(QString());
}

bool FileCodePage::writesUtf8() const
{
    const QString written = name();
    return written.compare(u"UTF-8"_s, Qt::CaseInsensitive) == 0 || written == u"windows-65001"_s;
}

bool FileCodePage::fitsWriteCodePage(const QString& text) const
{
    bool lossy = false;
    encodeWith(m_writeName, text, &lossy);
    return !lossy;
}

bool FileCodePage::prefersUtf8(const TextOddities& utf8, bool holdable, const TextOddities& legacy) const
{
    if (utf8.noText != legacy.noText)
        return utf8.noText < legacy.noText;
    // What a host writes itself wins a draw; a legacy host's user could not have written
    // characters its code page lacks.
    if (writesUtf8())
        return true;
    if (utf8.outOfPlace != legacy.outOfPlace)
        return utf8.outOfPlace < legacy.outOfPlace;
    return holdable;
}

QString FileCodePage::decodeLegacy(QByteArrayView bytes) const
{
    if (legacyIsUtf8())
        return decodeUtf8WithReplacements(bytes);
    return decodeWith(m_legacyName, bytes);
}

bool FileCodePage::legacyIsUtf8() const
{
#ifdef _WIN32
    if (windowsCodePage(m_legacyName) == Utf8)
        return true;
#endif
    return isUtf8Name(m_legacyName);
}

std::bitset<256> FileCodePage::legacyLeadBytes() const
{
    std::bitset<256> leads;
#ifdef _WIN32
    if (const std::optional<UINT> windows = windowsCodePage(m_legacyName)) {
        for (int byte = 0x80; byte < 0x100; ++byte)
            leads[size_t(byte)] = IsDBCSLeadByteEx(*windows, BYTE(byte)) != FALSE;
        return leads;
    }
#endif
    // A lead byte alone gives no character yet: the decoder waits for the next byte.
    for (int byte = 0x80; byte < 0x100; ++byte) {
        QStringDecoder decoder(m_legacyName.toLatin1().constData());
        const char alone = char(byte);
        leads[size_t(byte)] = QString(decoder.decode(QByteArrayView(&alone, 1))).isEmpty() && !decoder.hasError();
    }
    return leads;
}
