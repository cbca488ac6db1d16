#pragma once

// A reference model of the log view's model, which tst_logmodel and the logmodel fuzz target
// share. It writes random logs that reach the view's limits (lines from empty to a million
// characters; LF, CR LF and a lone CR; characters of several bytes across every 64 K and 256 K
// cut; bytes that are no UTF-8; UTF-16 with a byte-order mark; legacy code pages, UTF-8 among
// them), lets a document take them in as they grow in random splits, and compares what the
// document says with what the whole decoded text says, searched naively: a Find line by line
// with the program's own pattern engine, lines and sections, and code units for screen readers.
// Each check gives an empty text, or what went wrong.

#include "logview/LineSections.h"
#include "logview/LogDocument.h"
#include "logview/LogScan.h"
#include "logview/LogSearch.h"
#include "logview/LogSource.h"
#include "pattern/EcmaRegex.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace logmodel {

using namespace Qt::StringLiterals;

// Where the model's choices come from: a random generator in the tests, the fuzzer's bytes there.
class Dice
{
public:
    virtual ~Dice() = default;
    // A number below n (n > 0).
    virtual quint32 below(quint32 n) = 0;
    bool oneIn(quint32 n) { return below(n) == 0; }
    template <typename T> const T& pick(const std::vector<T>& from) { return from[below(quint32(from.size()))]; }
};

class RandomDice : public Dice
{
public:
    explicit RandomDice(quint32 seed) : m_random(seed) {}
    quint32 below(quint32 n) override { return m_random.bounded(n); }

private:
    QRandomGenerator m_random;
};

enum class Writing { Utf8, Utf8WithBadBytes, Utf16LE, Utf16BE, Windows1252, ShiftJis, AnsiCodePageUtf8 };

struct Log
{
    Writing writing;
    QString codePage; // the legacy code page it is read with
    QByteArray bytes;
};

struct Limits
{
    qsizetype longestLine; // in characters
    qsizetype mostBytes;
};

// ---- Writing a log

inline const std::vector<QString>& wordsFor(Writing writing)
{
    static const std::vector<QString> plain{u"Documenting"_s, u"module"_s, u"Module1.bas"_s, u"took"_s, u"12"_s,
                                            u"seconds."_s,    u"ERROR"_s,  u"a"_s,           u"aXb"_s,  u"-"_s};
    static const std::vector<QString> western{u"caf\u00e9"_s, u"\u20ac5"_s, u"na\u00efve"_s, u"\u00c9T\u00c9"_s};
    static const std::vector<QString> everywhere{u"\U0001F600"_s, u"\u65e5\u672c"_s, u"\u00e9t\u00e9"_s, u"\u20ac"_s};
    static const std::vector<QString> japanese{u"\u65e5\u672c\u8a9e"_s, u"\u30c6\u30b9\u30c8"_s, u"\u30bd"_s};
    static std::vector<std::vector<QString>> all;
    if (all.empty()) {
        const auto join = [](std::vector<QString> words, const std::vector<QString>& more) {
            words.insert(words.end(), more.cbegin(), more.cend());
            return words;
        };
        all = {join(plain, everywhere), join(plain, western), join(plain, japanese)};
    }
    switch (writing) {
    case Writing::Windows1252:
        return all[1];
    case Writing::ShiftJis:
        return all[2];
    default:
        return all[0];
    }
}

// A line of so many characters or a little more: words, blanks, now and then a long run.
inline QString lineOf(Dice& dice, Writing writing, qsizetype length)
{
    const std::vector<QString>& words = wordsFor(writing);
    QString line;
    line.reserve(length + 16);
    while (line.size() < length) {
        if (dice.below(50) == 49)
            line += QString(qsizetype(dice.below(quint32(std::min<qsizetype>(length, 70000)) + 1)), u'a');
        else
            line += dice.pick(words) + (dice.oneIn(8) ? QString() : u" "_s);
    }
    return line;
}

inline qsizetype lineLength(Dice& dice, const Limits& limits)
{
    switch (dice.below(20)) {
    case 19:
        return qsizetype(dice.below(quint32(limits.longestLine) + 1));
    case 18:
    case 17:
        return qsizetype(dice.below(quint32(std::min<qsizetype>(limits.longestLine, 20000)) + 1));
    default:
        return qsizetype(dice.below(90));
    }
}

inline QString textOf(Dice& dice, Writing writing, const Limits& limits)
{
    static const std::vector<QString> breaks{u"\n"_s, u"\r\n"_s, u"\r"_s};
    QString text;
    const QString lineBreak = dice.pick(breaks);
    while (text.size() < limits.mostBytes / 4 && !dice.oneIn(30)) {
        text += lineOf(dice, writing, lineLength(dice, limits));
        text += dice.oneIn(5) ? dice.pick(breaks) : lineBreak;
    }
    return text;
}

// Bytes that are no UTF-8 in a few places: a byte that starts none, a sequence cut short.
inline QByteArray withBadBytes(Dice& dice, QByteArray bytes)
{
    static const std::vector<QByteArray> bad{"\xff", "\xc3(", "\x80", "\xe2\x82", "\xf4\x90\x80\x80", "\xed\xa0\x80"};
    for (int count = 1 + int(dice.below(3)); count > 0; --count)
        bytes.insert(qsizetype(dice.below(quint32(bytes.size()) + 1)), dice.pick(bad));
    return bytes;
}

// A character of several bytes across a cut: written over plain ASCII bytes, so no other cut
// moves.
inline void crossCut(Dice& dice, QByteArray& bytes, qsizetype cut, Writing writing)
{
    static const std::vector<QByteArray> utf8{"\xf0\x9f\x98\x80", "\xe2\x82\xac", "\xc3\xa9"};
    QByteArray character;
    qsizetype start = 0;
    switch (writing) {
    case Writing::Utf16LE:
    case Writing::Utf16BE: // a surrogate pair, the cut between its halves or inside one
        character = writing == Writing::Utf16LE ? QByteArray("\x3d\xd8\x00\xde", 4) : QByteArray("\xd8\x3d\xde\x00", 4);
        start = (cut - 2) / 2 * 2 - 2 * qsizetype(dice.below(2));
        break;
    case Writing::ShiftJis:
        character = "\x83\x5c"; // a trail byte that is also ASCII: only the lead byte tells
        start = cut - 1;
        break;
    case Writing::Windows1252:
        return;
    default:
        character = dice.pick(utf8);
        start = cut - 1 - qsizetype(dice.below(quint32(character.size()) - 1));
    }
    if (start < 2 || start + character.size() > bytes.size())
        return;
    const QByteArrayView over = QByteArrayView(bytes).sliced(start, character.size());
    const bool plain = std::all_of(over.begin(), over.end(), [](char byte) { return byte >= 'a' && byte <= 'z'; });
    if (plain)
        bytes.replace(start, character.size(), character);
}

inline void crossEveryCut(Dice& dice, QByteArray& bytes, Writing writing)
{
    for (qsizetype cut = 64 * 1024; cut < bytes.size(); cut += 64 * 1024)
        crossCut(dice, bytes, cut, writing);
}

inline Log makeLog(Dice& dice, const Limits& limits)
{
    const Writing writing = Writing(dice.below(7));
    const QString text = textOf(dice, writing, limits);
    Log log{writing, u"windows-1252"_s, {}};
    switch (writing) {
    case Writing::Utf8:
        log.bytes = text.toUtf8();
        break;
    case Writing::Utf8WithBadBytes:
        log.bytes = withBadBytes(dice, text.toUtf8());
        break;
    case Writing::Utf16LE:
        log.bytes = QByteArray("\xff\xfe") + QStringEncoder(QStringConverter::Utf16LE)(text);
        break;
    case Writing::Utf16BE:
        log.bytes = QByteArray("\xfe\xff") + QStringEncoder(QStringConverter::Utf16BE)(text);
        break;
    case Writing::Windows1252:
        log.bytes = FileCodePage::named(log.codePage).encode(text).bytes;
        break;
    case Writing::ShiftJis:
        log.codePage = u"windows-932"_s;
        log.bytes = FileCodePage::named(log.codePage).encode(text).bytes;
        break;
    case Writing::AnsiCodePageUtf8:
        log.codePage = u"UTF-8"_s;
        log.bytes = withBadBytes(dice, text.toUtf8());
        break;
    }
    crossEveryCut(dice, log.bytes, writing);
    return log;
}

// Where the writer flushes: random places, some of them inside the characters across the cuts.
inline std::vector<qsizetype> flushes(Dice& dice, qsizetype size)
{
    std::vector<qsizetype> at;
    for (int count = int(dice.below(6)); count > 0; --count)
        at.push_back(qsizetype(dice.below(quint32(size) + 1)));
    for (qsizetype cut = 64 * 1024; cut < size; cut += 64 * 1024) {
        if (dice.oneIn(3))
            at.push_back(cut);
    }
    at.push_back(size);
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
}

// ---- What the document says, and what the text says

inline QString describe(const Log& log)
{
    return u"a log of %1 bytes, writing %2, code page %3"_s.arg(log.bytes.size())
        .arg(int(log.writing))
        .arg(log.codePage);
}

// The scan's work goes on in a thread and comes back through the event loop.
inline bool waitForScan(const LogDocument& document, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!document.isScanned() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::yieldCurrentThread();
    }
    return document.isScanned();
}

// Units of the text as positions can name them: inside a surrogate pair is its start.
inline qsizetype charStartOf(const QString& text, qsizetype unit)
{
    return unit > 0 && unit < text.size() && text[unit].isLowSurrogate() && text[unit - 1].isHighSurrogate() ? unit - 1
                                                                                                             : unit;
}

// After the writer's flushes so far: the text is what the host reads for the bytes written, but
// for a character not yet written whole at the end; a log that is UTF-8 stays UTF-8.
inline QString checkTakenIn(const LogDocument& document, const Log& log, qsizetype written, bool complete)
{
    const qint64 held = written - document.size();
    if (held < 0 || held > (complete ? 0 : 3))
        return u"%1 bytes of %2 held back"_s.arg(held).arg(written);
    const QString expected = FileCodePage::named(log.codePage).decode(log.bytes.first(document.size()));
    if (const QString text = document.text(0, document.size()); text != expected) {
        const auto differ = std::mismatch(text.cbegin(), text.cend(), expected.cbegin(), expected.cend());
        return u"the text is not what the host reads for %1 bytes, from unit %2 on (%3 units, not %4)"_s
            .arg(document.size())
            .arg(differ.first - text.cbegin())
            .arg(text.size())
            .arg(expected.size());
    }
    if (log.writing == Writing::Utf8 && document.codec().kind() != LogCodec::Kind::Utf8)
        return u"a UTF-8 log was taken for no UTF-8 after %1 bytes"_s.arg(written);
    if (document.unitsBefore(document.size()) != expected.size())
        return u"the code units of the text are miscounted"_s;
    return {};
}

// The scan, in slices of any size, counts what the text holds before each index point.
inline QString checkScan(Dice& dice, const Log& log, const QString& text)
{
    const qint64 slice = 4 + qint64(dice.below(200000));
    const ScanReport scan = LogScan::scanAll(log.bytes, FileCodePage::named(log.codePage), slice);
    if (scan.units != text.size())
        return u"the scan in slices of %1 counts %2 code units"_s.arg(slice).arg(scan.units);
    for (int look = 0; look < 4 && !scan.points.empty(); ++look) {
        const IndexPoint& point = dice.pick(scan.points);
        const std::optional<QString> before = scan.codec.decode(0, log.bytes.first(point.byte));
        if (!before || before->size() != point.units || !text.startsWith(*before))
            return u"the index point at byte %1 miscounts"_s.arg(point.byte);
    }
    return {};
}

// Code units and positions map to each other as the text has them.
inline QString checkUnits(Dice& dice, const LogDocument& document, const QString& text)
{
    if (document.countedEnd() != document.size())
        return u"not every code unit is counted once the scan is through"_s;
    for (int look = 0; look < 40; ++look) {
        const qsizetype unit = charStartOf(text, qsizetype(dice.below(quint32(text.size()) + 1)));
        const qint64 position = document.positionAtUnits(unit);
        if (document.unitsBefore(position) != unit)
            return u"unit %1 maps to position %2, which has %3 units before it"_s.arg(unit).arg(position).arg(
                document.unitsBefore(position));
        const qsizetype length = std::min<qsizetype>(text.size() - unit, qsizetype(dice.below(300)));
        const qint64 end = document.positionAtUnits(charStartOf(text, unit + length));
        const MappedText mapped = document.mappedText(position, end);
        if (mapped.text != QStringView(text).sliced(unit, mapped.text.size()) || mapped.end() != end)
            return u"the text at unit %1 is not the text's"_s.arg(unit);
        for (qsizetype at = 0; at < mapped.text.size(); at += 1 + qsizetype(dice.below(40))) {
            if (mapped.positions[size_t(at)] != document.positionAtUnits(charStartOf(text, unit + at)))
                return u"unit %1 is mapped to another position"_s.arg(unit + at);
        }
    }
    return {};
}

// The sections cover the text, each line break ending a line and no section holding one.
inline QString checkSections(const LogDocument& document, const QString& text)
{
    LineSections sections(document);
    QString joined;
    for (std::optional<Section> section = sections.at(0); section; section = sections.after(*section)) {
        const QString shown = document.text(section->start, section->end);
        if (std::any_of(shown.cbegin(), shown.cend(), IsLineBreak) ||
            section->end - section->start > 3 * LineSections::SectionLength)
            return u"the section at %1 holds a line break or is too long"_s.arg(section->start);
        const qint64 next = section->next < 0 ? section->end : section->next;
        const QString lineBreak = document.text(section->end, next);
        if (!(lineBreak.isEmpty() || lineBreak == u"\n"_s || lineBreak == u"\r"_s || lineBreak == u"\r\n"_s))
            return u"the section at %1 ends in no line break"_s.arg(section->start);
        joined += shown + lineBreak;
        if (joined.size() > text.size())
            break;
    }
    return joined == text ? QString() : u"the sections do not make up the text"_s;
}

// ---- Find

using UnitMatch = std::optional<std::pair<qsizetype, qsizetype>>;

// A pattern matched line by line over the whole text: downwards the first match at or after
// from, upwards the last of a line's matches that starts before it, the line nearest from first.
inline UnitMatch naivePattern(const EcmaRegex& regex, const QString& text, qsizetype from, bool up)
{
    struct TextLine
    {
        qsizetype start;
        qsizetype end;
    };
    std::vector<TextLine> lines;
    for (qsizetype start = 0, at = 0;; ++at) {
        if (at == text.size() || IsLineBreak(text[at])) {
            lines.push_back({start, at});
            if (at == text.size())
                break;
            if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
                ++at;
            start = at + 1;
        }
    }
    const auto within = [&](const TextLine& line) {
        return QStringView(text).sliced(line.start, line.end - line.start);
    };
    if (!up) {
        for (const TextLine& line : lines) {
            if (line.end < from)
                continue;
            const qsizetype column = std::max<qsizetype>(0, from - line.start);
            if (const auto match = LogSearch::firstMatchInLine(regex, within(line), column))
                return std::pair(line.start + match->start(), line.start + match->end());
        }
        return std::nullopt;
    }
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (line->start >= from && line->start > 0 && from < text.size())
            continue;
        UnitMatch last;
        for (auto match = LogSearch::firstMatchInLine(regex, within(*line), 0);
             match && line->start + match->start() < from;
             match = LogSearch::firstMatchInLine(regex, within(*line), match->end()))
            last = std::pair(line->start + match->start(), line->start + match->end());
        if (last)
            return last;
    }
    return std::nullopt;
}

inline UnitMatch naiveFind(const QString& text, const SearchRequest& request, qsizetype from)
{
    if (request.pattern) {
        const std::optional<EcmaRegex> regex = EcmaRegex::compile(request.text, !request.matchCase);
        return regex ? naivePattern(*regex, text, from, request.up) : std::nullopt;
    }
    const Qt::CaseSensitivity cs = request.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype at = request.up ? (from == 0 ? -1 : text.lastIndexOf(request.text, from - 1, cs))
                                    : text.indexOf(request.text, from, cs);
    return at < 0 ? UnitMatch() : std::pair(at, at + request.text.size());
}

inline QString escapedForPattern(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (QStringView(u"\\^$.|?*+()[]{}/").contains(c))
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// Something to look for: a piece of the text, maybe in other case, or a pattern made of one.
inline SearchRequest randomRequest(Dice& dice, const QString& text)
{
    // Whole characters, as a user types them.
    const qsizetype at = charStartOf(text, qsizetype(dice.below(quint32(text.size()) + 1)));
    const qsizetype end = charStartOf(text, std::min(text.size(), at + 1 + qsizetype(dice.below(10))));
    QString piece = text.sliced(at, end - at);
    if (piece.isEmpty() || dice.oneIn(10))
        piece = u"ERROR"_s;
    SearchRequest request{piece, dice.oneIn(2), dice.oneIn(2), dice.oneIn(2)};
    if (!request.matchCase && dice.oneIn(2))
        request.text = piece.toUpper();
    if (!request.pattern)
        return request;
    static const std::vector<QString> shapes{u"%1"_s,   u"^%1"_s,        u"%1$"_s,  u"%1.*"_s,     u".+?%1"_s,
                                             u"a+"_s,   u"\\w+\\s"_s,    u"^.*$"_s, u"(%1|aXb)"_s, u"[^ ]+$"_s,
                                             u"^a*b"_s, u"%1[\\s\\S]"_s, u"X.?b"_s, u".\\d+ ?s"_s};
    const QString& shape = dice.pick(shapes);
    request.text = shape.contains(u"%1"_s) ? shape.arg(escapedForPattern(request.text)) : shape;
    return request;
}

// The search in a thread of its own, stopped at a deadline: a search that does not end then
// gives {-1, -1}.
inline std::optional<SearchMatch> findWithin(const LogDocument& document, const SearchRequest& request, qint64 from,
                                             int milliseconds)
{
    std::atomic<bool> stop = false;
    std::optional<SearchMatch> found;
    const std::unique_ptr<QThread> search(
        QThread::create([&] { found = LogSearch::findIn(document.snapshot(), request, from, stop); }));
    search->start();
    if (!search->wait(QDeadlineTimer(milliseconds))) {
        stop = true;
        search->wait();
        return SearchMatch{-1, -1};
    }
    return found;
}

inline QString checkFind(Dice& dice, const LogDocument& document, const QString& text, int deadline)
{
    const SearchRequest request = randomRequest(dice, text);
    const qsizetype fromUnit = charStartOf(text, qsizetype(dice.below(quint32(text.size()) + 1)));
    const std::optional<SearchMatch> found =
        findWithin(document, request, document.positionAtUnits(fromUnit), deadline);
    UnitMatch expected = naiveFind(text, request, fromUnit);
    if (expected)
        expected = std::pair(charStartOf(text, expected->first), charStartOf(text, expected->second));
    const UnitMatch actual =
        found ? std::pair(qsizetype(document.unitsBefore(found->start)), qsizetype(document.unitsBefore(found->end)))
              : UnitMatch();
    if (found && found->start < 0)
        return u"the search for \"%1\" did not end in time"_s.arg(request.text);
    if (actual == expected)
        return {};
    const auto shown = [](const UnitMatch& match) {
        return match ? u"%1..%2"_s.arg(match->first).arg(match->second) : u"none"_s;
    };
    return u"%1 \"%2\"%3%4 from unit %5 finds %6, the text %7"_s
        .arg(request.pattern ? u"pattern"_s : u"text"_s, request.text, request.matchCase ? u", case"_s : u""_s,
             request.up ? u", up"_s : u", down"_s)
        .arg(fromUnit)
        .arg(shown(actual), shown(expected));
}

// ---- One log, from its first flush to its end

struct Round
{
    Limits limits;
    int finds;
    int deadline; // for each search and each scan, in milliseconds
};

// Every check on one random log; the first failure, described.
inline QString checkLog(Dice& dice, const Round& round)
{
    const Log log = makeLog(dice, round.limits);
    if (log.bytes.isEmpty())
        return {};
    const std::vector<qsizetype> written = flushes(dice, log.bytes.size());
    auto source = std::make_shared<MemoryLogSource>(log.bytes.first(written.front()));
    LogDocument document(source, FileCodePage::named(log.codePage), LogEnd::MayGrow);
    for (size_t flush = 0; flush < written.size(); ++flush) {
        if (flush > 0) {
            source->append(log.bytes.sliced(written[flush - 1], written[flush] - written[flush - 1]));
            document.takeInAppended();
        }
        if (!waitForScan(document, round.deadline))
            return describe(log) + u": the scan did not end in time"_s;
        if (const QString failure = checkTakenIn(document, log, written[flush], false); !failure.isEmpty())
            return describe(log) + u": "_s + failure;
    }
    document.takeInAppended(LogEnd::Final);
    if (!waitForScan(document, round.deadline))
        return describe(log) + u": the scan did not end in time"_s;
    const QString text = FileCodePage::named(log.codePage).decode(log.bytes);
    QString failure = checkTakenIn(document, log, log.bytes.size(), true);
    if (failure.isEmpty())
        failure = checkScan(dice, log, text);
    if (failure.isEmpty())
        failure = checkUnits(dice, document, text);
    if (failure.isEmpty())
        failure = checkSections(document, text);
    for (int find = 0; find < round.finds && failure.isEmpty(); ++find)
        failure = checkFind(dice, document, text, round.deadline);
    return failure.isEmpty() ? QString() : describe(log) + u": "_s + failure;
}

} // namespace logmodel
