/*
 * Turns stretches of a log's bytes into text and maps each code unit back to the byte where its
 * character starts, reading as UTF-8, a legacy code page or UTF-16/32. forLog picks the kind and
 * the byte-order mark's length from the log's first bytes, and legacy swaps a UTF-8 reading for
 * the code page. decode skips mark bytes in the stretch, hands the rest to the UTF-8, legacy or
 * wide decoder, then shifts the offsets by what it skipped. charStart and completePart find
 * character boundaries, so callers can cut the log into stretches that decode on their own.
 */
#include "logview/LogCodec.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// No partial character is kept between calls. An initial U+FEFF stays a character, so a stretch
// gives the same units wherever it lies.
constexpr auto Stateless = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

bool isContinuation(char byte)
{
    // Continuation bytes have the bit pattern 10xxxxxx.
    return (uchar(byte) & 0xC0) == 0x80;
}

qsizetype utf8Length(char lead)
{
    const uchar byte = uchar(lead);
    // The length follows from the lead byte's high bits. For example, 0xE2 gives 3. ASCII and
    // stray continuation bytes count as 1.
    return byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
}

// Eight bytes at a time: the bytes of a log are mostly ASCII, and there are many of them.
bool isAscii(QByteArrayView bytes)
{
    qsizetype at = 0;
    // memcpy reads eight bytes without any alignment demand, and one mask tests all of their high
    // bits at once. The bytes left after the last whole word are checked one by one.
    for (quint64 word = 0; at + 8 <= bytes.size(); at += 8) {
        std::memcpy(&word, bytes.data() + at, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    return std::all_of(bytes.begin() + at, bytes.end(), [](char byte) { return uchar(byte) < 0x80; });
}

// Gives each byte its own position plus the closing entry: 3 units give {0,1,2,3}. A null vector
// means the caller wants no offsets.
void countOff(std::vector<qint32>* offsets, qsizetype units)
{
    if (!offsets)
        return;
    offsets->resize(size_t(units) + 1);
    std::iota(offsets->begin(), offsets->end(), 0);
}

// Below 0x40 no byte belongs to a character of two bytes in any of Windows' code pages: what
// follows such a byte starts a character.
constexpr uchar BelowEveryTrailByte = 0x40;

} // namespace

// Only a legacy code page that is not UTF-8 gets a real lead-byte table; every other reading gets
// an empty set. Copies of the codec share the one table.
LogCodec::LogCodec(Kind kind, qint64 textStart, const FileCodePage& codePage)
    : m_kind(kind), m_textStart(textStart), m_codePage(codePage),
      m_legacyUtf8(kind == Kind::Legacy && codePage.legacyIsUtf8()),
      m_leadBytes(std::make_shared<const std::bitset<256>>(
          kind == Kind::Legacy && !m_legacyUtf8 ? codePage.legacyLeadBytes() : std::bitset<256>()))
{
}

LogCodec LogCodec::forLog(QByteArrayView start, const FileCodePage& codePage)
{
    // Without a mark the log is UTF-8 from byte 0; a mark of any other encoding is read as UTF-8
    // after its bytes.
    const std::optional<FileCodePage::ByteOrderMark> mark = FileCodePage::byteOrderMark(start);
    if (!mark)
        return LogCodec(Kind::Utf8, 0, codePage);
    switch (mark->encoding) {
    case QStringConverter::Utf16LE:
        return LogCodec(Kind::Utf16LE, mark->length, codePage);
    case QStringConverter::Utf16BE:
        return LogCodec(Kind::Utf16BE, mark->length, codePage);
    case QStringConverter::Utf32LE:
        return LogCodec(Kind::Utf32LE, mark->length, codePage);
    case QStringConverter::Utf32BE:
        return LogCodec(Kind::Utf32BE, mark->length, codePage);
    default:
        return LogCodec(Kind::Utf8, mark->length, codePage);
    }
}

LogCodec LogCodec::legacy() const
{
    // Only a UTF-8 reading changes, and the legacy reading starts its text at byte 0.
    return m_kind == Kind::Utf8 ? LogCodec(Kind::Legacy, 0, m_codePage) : *this;
}

qint64 LogCodec::unitBytes() const
{
    switch (m_kind) {
    case Kind::Utf16LE:
    case Kind::Utf16BE:
        return 2;
    case Kind::Utf32LE:
    case Kind::Utf32BE:
        return 4;
    default:
        return 1;
    }
}

// Only used for the wide kinds, so the default branch stands for Utf32BE.
QStringConverter::Encoding LogCodec::wideEncoding() const
{
    switch (m_kind) {
    case Kind::Utf16LE:
        return QStringConverter::Utf16LE;
    case Kind::Utf16BE:
        return QStringConverter::Utf16BE;
    case Kind::Utf32LE:
        return QStringConverter::Utf32LE;
    default:
        return QStringConverter::Utf32BE;
    }
}

std::optional<QString> LogCodec::decode(qint64 offset, QByteArrayView bytes, std::vector<qint32>* offsets) const
{
    // The part of the mark that falls inside this stretch. With textStart 2, offset 0 and 10
    // bytes, mark is 2; with offset 5 it clamps to 0.
    const qsizetype mark = qsizetype(std::clamp<qint64>(m_textStart - offset, 0, bytes.size()));
    const QByteArrayView text = bytes.sliced(mark);
    QString decoded;
    switch (m_kind) {
    case Kind::Utf8: {
        bool valid = true;
        decoded = decodeUtf8(text, offsets, &valid);
        if (!valid)
            return std::nullopt;
        break;
    }
    case Kind::Legacy:
        decoded = decodeLegacy(text, offsets);
        break;
    default:
        decoded = decodeWide(text, offsets);
    }
    // The decoders count from the start of text, so each entry is moved back onto the stretch:
    // with mark 2, a first offset of 0 becomes 2.
    if (offsets && mark > 0) {
        for (qint32& at : *offsets)
            at += qint32(mark);
    }
    return decoded;
}

std::optional<qsizetype> LogCodec::countUtf8Units(qint64 offset, QByteArrayView bytes, QChar* out) const
{
    const qsizetype mark = qsizetype(std::clamp<qint64>(m_textStart - offset, 0, bytes.size()));
    QStringDecoder decoder(QStringConverter::Utf8, Stateless);
    // UTF-8 never gives more code units than bytes, which is why out needs room for as many units
    // as bytes.
    const QChar* const end = decoder.appendToBuffer(out, bytes.sliced(mark));
    if (decoder.hasError())
        return std::nullopt;
    return end - out;
}

QString LogCodec::decodeUtf8(QByteArrayView bytes, std::vector<qint32>* offsets, bool* valid) const
{
    // For ASCII, Latin-1 gives the same characters, so one unit per byte needs no walk.
    if (offsets && isAscii(bytes)) {
        countOff(offsets, bytes.size());
        return QString::fromLatin1(bytes);
    }
    QStringDecoder decoder(QStringConverter::Utf8, Stateless);
    QString text = decoder.decode(bytes);
    *valid = !decoder.hasError();
    if (!*valid || !offsets)
        return text;
    offsets->clear();
    offsets->reserve(size_t(text.size()) + 1);
    // The bytes proved valid, so every step lands on a lead byte. A four-byte character decodes to
    // a surrogate pair, and both halves point at it: "a" followed by F0 9F 98 80 gives {0,1,1,5}.
    for (qsizetype at = 0; at < bytes.size(); at += utf8Length(bytes[at])) {
        offsets->push_back(qint32(at));
        if (utf8Length(bytes[at]) == 4)
            offsets->push_back(qint32(at)); // the second half of a surrogate pair
    }
    offsets->push_back(qint32(bytes.size()));
    return text;
}

// How many bytes the legacy character at `at` takes, should the bytes go on that far.
qsizetype LogCodec::legacyCharLength(QByteArrayView bytes, qsizetype at) const
{
    if (m_legacyUtf8)
        return Utf8CharLength(bytes, at);
    // A byte in the lead-byte table takes its follower with it.
    return (*m_leadBytes)[uchar(bytes[at])] ? 2 : 1;
}

std::vector<qint32> LogCodec::legacyCharStarts(QByteArrayView bytes) const
{
    std::vector<qint32> starts;
    // The last step may go past the end when a lead byte closes the stretch; its start is still
    // recorded.
    for (qsizetype at = 0; at < bytes.size(); at += legacyCharLength(bytes, at))
        starts.push_back(qint32(at));
    return starts;
}

QString LogCodec::decodeLegacy(QByteArrayView bytes, std::vector<qint32>* offsets) const
{
    QString text = m_codePage.decodeLegacy(bytes);
    if (!offsets)
        return text;
    // One unit per byte only holds if the code page produced exactly that many units.
    if (isSingleByte() && text.size() == bytes.size()) {
        countOff(offsets, bytes.size());
        return text;
    }
    std::vector<qint32> starts = legacyCharStarts(bytes);
    // In UTF-8 with replacement, extra units can only be second halves of surrogate pairs. Any
    // other mismatch is settled one character at a time.
    if (m_legacyUtf8 && qsizetype(starts.size()) != text.size())
        return withSecondHalves(bytes, std::move(text), starts, offsets);
    if (qsizetype(starts.size()) != text.size())
        return decodeEach(bytes, starts, offsets);
    starts.push_back(qint32(bytes.size()));
    *offsets = std::move(starts);
    return text;
}

QString LogCodec::decodeWide(QByteArrayView bytes, std::vector<qint32>* offsets) const
{
    const qsizetype width = qsizetype(unitBytes());
    // Bytes rounded down to whole units. For example, UTF-32 with 10 bytes decodes 8.
    const qsizetype whole = bytes.size() - bytes.size() % width;
    QStringDecoder decoder(wideEncoding(), Stateless);
    QString text = decoder.decode(bytes.first(whole));
    // A unit the file cut short keeps a trace, as FileCodePage leaves one.
    if (whole < bytes.size())
        text += QChar(QChar::ReplacementCharacter);
    if (!offsets)
        return text;
    std::vector<qint32> starts;
    for (qsizetype at = 0; at < bytes.size(); at += width)
        starts.push_back(qint32(at));
    // A two-byte unit gives one QChar unless decoding went wrong. In UTF-32 a character above the
    // BMP gives two QChars, so counts differ and each character is decoded alone.
    if (width == 2 && qsizetype(starts.size()) == text.size()) {
        // Both halves of a surrogate pair belong to the one character.
        for (qsizetype unit = 1; unit < text.size(); ++unit) {
            // For example, D83D DE00 at bytes 0..3 gives offsets {0,0,4}.
            if (text[unit].isLowSurrogate() && text[unit - 1].isHighSurrogate())
                starts[size_t(unit)] = starts[size_t(unit - 1)];
        }
        starts.push_back(qint32(bytes.size()));
        *offsets = std::move(starts);
        return text;
    }
    return decodeEach(bytes, starts, offsets);
}

// UTF-8 read with replacement characters: only a whole sequence of four bytes gives two units.
QString LogCodec::withSecondHalves(QByteArrayView bytes, QString text, const std::vector<qint32>& starts,
                                   std::vector<qint32>* offsets) const
{
    offsets->clear();
    offsets->reserve(size_t(text.size()) + 1);
    for (size_t index = 0; index < starts.size(); ++index) {
        // For example, starts {0,1} in 5 bytes: the second character is 4 bytes long and so fills
        // two entries of 1.
        const qsizetype end = index + 1 < starts.size() ? starts[index + 1] : bytes.size();
        offsets->insert(offsets->end(), end - starts[index] == 4 ? 2 : 1, starts[index]);
    }
    offsets->push_back(qint32(bytes.size()));
    return text;
}

// One character at a time, where characters and code units do not pair off.
QString LogCodec::decodeEach(QByteArrayView bytes, const std::vector<qint32>& starts,
                             std::vector<qint32>* offsets) const
{
    QString text;
    offsets->clear();
    for (size_t index = 0; index < starts.size(); ++index) {
        const qsizetype end = index + 1 < starts.size() ? starts[index + 1] : bytes.size();
        const QByteArrayView character = bytes.sliced(starts[index], end - starts[index]);
        // A wide unit cut short gives one replacement character, as decodeWide does. Every unit
        // the character decodes to gets the character's start.
        const QString units = m_kind == Kind::Legacy ? m_codePage.decodeLegacy(character)
                              : qsizetype(character.size()) < unitBytes()
                                  ? QString(QChar(QChar::ReplacementCharacter))
                                  : QString(QStringDecoder(wideEncoding(), Stateless).decode(character));
        text += units;
        offsets->insert(offsets->end(), size_t(units.size()), starts[index]);
    }
    offsets->push_back(qint32(bytes.size()));
    return text;
}

qint64 LogCodec::charStart(qint64 offset, QByteArrayView bytes, qint64 position, bool offsetStartsOne) const
{
    const qint64 end = offset + bytes.size();
    const auto byteAt = [&](qint64 at) { return bytes[qsizetype(at - offset)]; };
    switch (m_kind) {
    case Kind::Utf8:
        // Walks back at most three bytes to a non-continuation byte. The stretch's end counts as a
        // start. If all four bytes are continuations, position stands alone.
        for (qint64 at = position; at >= offset && at > position - 4; --at) {
            if (at == end || !isContinuation(byteAt(at)))
                return at;
        }
        return position;
    case Kind::Legacy: {
        if (isSingleByte())
            return position;
        if (m_legacyUtf8)
            return utf8CharStart(offset, bytes, position);
        // The start is known only at the file's start or when the caller vouches for offset; -1
        // means not yet known.
        qint64 known = offset == 0 || offsetStartsOne ? offset : -1;
        for (qint64 at = std::min(position, end) - 1; at >= offset; --at) {
            // No character continues with a byte like this, so the next byte starts one.
            if (uchar(byteAt(at)) < BelowEveryTrailByte) {
                known = at + 1;
                break;
            }
        }
        if (known < 0)
            return position;
        qint64 at = known;
        while (at < position)
            at += at < end && (*m_leadBytes)[uchar(byteAt(at))] ? 2 : 1;
        // Overshooting means position is the second byte of a pair. For example, known 10, lead
        // bytes at 10 and 12, position 13: 10, 12, 14, so the answer is 12. Bytes past the stretch
        // count as 1.
        return at > position ? at - 2 : at;
    }
    default: {
        // Inside the mark, the character is taken to start at byte 0.
        if (position < m_textStart)
            return 0;
        // Units are counted from textStart. For example, UTF-16 with textStart 2 and position 7
        // gives 6.
        const qint64 aligned = position - (position - m_textStart) % unitBytes();
        // Steps back to the high surrogate only when both units lie in the bytes and after the
        // mark.
        const bool pairAround = unitBytes() == 2 && aligned - 2 >= std::max(offset, m_textStart) &&
                                aligned + 2 <= end &&
                                QChar::isLowSurrogate(unit16(byteAt(aligned), byteAt(aligned + 1))) &&
                                QChar::isHighSurrogate(unit16(byteAt(aligned - 2), byteAt(aligned - 1)));
        return pairAround ? aligned - 2 : aligned;
    }
    }
}

char16_t LogCodec::unit16(char first, char second) const
{
    // In little-endian order the first byte is the low one.
    return m_kind == Kind::Utf16LE ? char16_t(uchar(first) | uchar(second) << 8)
                                   : char16_t(uchar(first) << 8 | uchar(second));
}

// With UTF-8 read with replacement characters: every byte that is no continuation byte starts
// a character, which runs on for Utf8CharLength bytes; a continuation byte past that stands alone.
qint64 LogCodec::utf8CharStart(qint64 offset, QByteArrayView bytes, qint64 position) const
{
    const qint64 end = offset + bytes.size();
    for (qint64 at = std::min(position, end - 1); at >= offset && at > position - 4; --at) {
        if (isContinuation(bytes[qsizetype(at - offset)]))
            continue;
        // If the character found does not reach position, position is a continuation byte standing
        // alone. For example, C3 A9 A9 with position 2: C3 covers bytes 0..1, so the answer is 2.
        return position < at + Utf8CharLength(bytes, qsizetype(at - offset)) ? at : position;
    }
    return position;
}

qsizetype LogCodec::completePart(qint64 offset, QByteArrayView bytes, bool atEnd) const
{
    // Nothing more will come, so a cut character is decoded as it is.
    if (atEnd)
        return bytes.size();
    // Holds back the bytes FileCodePage::unfinishedUtf8Tail counts as the start of an unfinished
    // character.
    if (m_kind == Kind::Utf8 || m_legacyUtf8)
        return bytes.size() - FileCodePage::unfinishedUtf8Tail(bytes);
    switch (m_kind) {
    case Kind::Legacy: {
        qsizetype at = 0;
        while (at < bytes.size())
            at += (*m_leadBytes)[uchar(bytes[at])] ? 2 : 1;
        // A lead byte whose second byte has not arrived is left out. For example, 5 bytes with a
        // lead byte at 4 step to 6, so the result is 4.
        return at > bytes.size() ? at - 2 : at;
    }
    default: {
        const qint64 end = offset + bytes.size();
        // A stretch that lies wholly within the mark gives no text, so it is complete as it
        // stands.
        if (end <= m_textStart)
            return bytes.size();
        // Drops a partial unit, measured from textStart. For example, UTF-16 with textStart 2,
        // offset 0 and 7 bytes keeps 6.
        const qsizetype whole = bytes.size() - qsizetype((end - m_textStart) % unitBytes());
        // Nor between the halves of a surrogate pair.
        const bool endsInPair = unitBytes() == 2 && whole >= 2 && offset + whole - 2 >= m_textStart &&
                                QChar::isHighSurrogate(unit16(bytes[whole - 2], bytes[whole - 1]));
        return endsInPair ? whole - 2 : whole;
    }
    }
}
