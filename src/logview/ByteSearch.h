#pragma once

#include "logview/ByteFinder.h"
#include "logview/DecodedSearch.h"
#include "logview/RawLog.h"
#include "logview/TextFinder.h"
#include "pattern/EcmaRegex.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

// A text to look for, and its bytes where the log can be searched as bytes: with regard to
// case, or, without, where it is ASCII (other letters fold in more ways than bytes tell).
struct TextNeedle
{
    TextFinder text;
    std::optional<ByteFinder> bytes;
    std::vector<QByteArray> foldingInto; // characters that match its letters where case is folded

    TextNeedle(const QString& needle, bool matchCase, const std::optional<RawLog>& raw)
        : text(needle, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive)
    {
        const bool ascii = std::all_of(needle.cbegin(), needle.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (!raw || !(matchCase || ascii))
            return;
        bytes = raw->finderFor(needle, !matchCase);
        if (!matchCase)
            foldingInto = raw->foldingInto(needle);
    }
    // The most bytes a match can take: a character folding into a letter is longer than it.
    qsizetype longestMatch() const
    {
        qsizetype longestCharacter = 1;
        for (const QByteArray& character : foldingInto)
            longestCharacter = std::max(longestCharacter, character.size());
        return bytes->size() * longestCharacter;
    }
    // Whether bytes hold a character that matches one of the needle's letters as no byte of it does.
    bool foldsIn(QByteArrayView block) const
    {
        return std::any_of(foldingInto.cbegin(), foldingInto.cend(),
                           [&](const QByteArray& character) { return holds(block, character); });
    }

private:
    // These characters are rare, and the C library's memchr is the fastest pass there is over
    // bytes that stay in the cache.
    static bool holds(QByteArrayView block, QByteArrayView character)
    {
        const char* const end = block.data() + block.size();
        for (const char* at = block.data(); at < end; ++at) {
            at = static_cast<const char*>(std::memchr(at, character.front(), size_t(end - at)));
            if (!at)
                return false;
            if (end - at >= character.size() && std::memcmp(at, character.data(), size_t(character.size())) == 0)
                return true;
        }
        return false;
    }
};

// A pattern, and the bytes of the texts of which every match holds one, where the log can be
// searched as bytes; none where it cannot, or the pattern needs no such text.
struct PatternNeedle
{
    EcmaRegex regex;
    std::vector<ByteFinder> required;

    PatternNeedle(EcmaRegex compiled, const std::optional<RawLog>& raw) : regex(std::move(compiled))
    {
        const EcmaRequiredTexts texts = regex.requiredTexts();
        for (const QString& text : texts.anyOf) {
            std::optional<ByteFinder> finder = raw ? raw->finderFor(text, texts.asciiCaseFolded) : std::nullopt;
            if (!finder) {
                required.clear();
                return;
            }
            required.push_back(std::move(*finder));
        }
    }
    qsizetype longestRequired() const
    {
        qsizetype longest = 0;
        for (const ByteFinder& finder : required)
            longest = std::max(longest, finder.size());
        return longest;
    }
};

// Find on the part of the log that can be read as raw bytes (RawLog): a text's bytes looked for
// there, a block at a time, or, for a pattern, only the lines that hold one of the texts every
// match holds; what lies beyond that part, and a text or pattern it cannot take, are left to the
// search of the decoded text.
class ByteSearch
{
public:
    ByteSearch(const LogDocument::Snapshot& snapshot, const DecodedSearch& text, const std::atomic<bool>& stop)
        : m_text(text), m_raw(RawLog::of(snapshot)), m_stop(stop)
    {
    }

    const std::optional<RawLog>& raw() const { return m_raw; }
    std::optional<SearchMatch> textDown(const TextNeedle& needle, qint64 from) const;
    std::optional<SearchMatch> textUp(const TextNeedle& needle, qint64 from) const;
    std::optional<SearchMatch> patternDown(const PatternNeedle& needle, qint64 from) const;
    std::optional<SearchMatch> patternUp(const PatternNeedle& needle, qint64 from) const;

private:
    std::optional<SearchMatch> bytesDown(const TextNeedle& needle, qint64 from, qint64 to) const;
    std::optional<SearchMatch> bytesUp(const TextNeedle& needle, qint64 from, qint64 to) const;
    std::pair<qint64, qint64> lineAround(const RawBlock& block, qint64 byte) const;
    std::optional<SearchMatch> firstInLine(const EcmaRegex& regex, const RawBlock& block,
                                           std::pair<qint64, qint64> line, qint64 from) const;
    std::optional<SearchMatch> lastInLine(const EcmaRegex& regex, const RawBlock& block,
                                          std::pair<qint64, qint64> line) const;
    qint64 rawLinesEnd() const;

    const DecodedSearch& m_text;
    const std::optional<RawLog> m_raw;
    const std::atomic<bool>& m_stop;
};
