#include "ui/BlockText.h"

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// How many lines the indexer reads between two looks at whether it should stop.
constexpr qsizetype LinesBetweenStopChecks = 65536;

// Where a line's text ends: before its "\n" or "\r\n", or at the end of the text.
qsizetype contentEnd(QStringView text, qsizetype lineStart, qsizetype lineBreak)
{
    if (lineBreak < 0)
        return text.size();
    return lineBreak > lineStart && text[lineBreak - 1] == u'\r' ? lineBreak - 1 : lineBreak;
}

// One line's blocks; a cut never parts the two halves of a surrogate pair.
void addLineBlocks(QStringView text, qsizetype start, qsizetype end, std::vector<qsizetype>& starts)
{
    starts.push_back(start);
    for (qsizetype cut = start + BlockText::MaxBlockLength; cut < end; cut += BlockText::MaxBlockLength) {
        if (text[cut].isLowSurrogate() && text[cut - 1].isHighSurrogate())
            --cut;
        starts.push_back(cut);
    }
}

// The blocks of the lines that start in from..to, to excluded, where from is a line start.
// A text that ends with a line break ends with an empty line, where the caret can go. False
// when stop answered true.
bool addBlocks(QStringView text, qsizetype from, qsizetype to, std::vector<qsizetype>& starts,
               const std::function<bool()>& stop = {})
{
    for (qsizetype line = from, count = 1; line < to; ++count) {
        if (stop && count % LinesBetweenStopChecks == 0 && stop())
            return false;
        const qsizetype lineBreak = text.indexOf(u'\n', line);
        addLineBlocks(text, line, contentEnd(text, line, lineBreak), starts);
        if (lineBreak < 0)
            break;
        line = lineBreak + 1;
    }
    return true;
}

// Past every line start: the blocks of the whole text up to its end.
qsizetype pastTheEnd(QStringView text)
{
    return text.size() + 1;
}

// Replaces in place, with room to spare, so that typing into a large text neither copies
// it nor allocates anew at each key.
void replaceInPlace(QString& text, qsizetype from, qsizetype to, QStringView with)
{
    const qsizetype tail = text.size() - to;
    const qsizetype newSize = from + with.size() + tail;
    if (newSize > text.capacity())
        text.reserve(newSize + newSize / 16);
    if (newSize > text.size())
        text.resize(newSize);
    QChar* const data = text.data();
    std::memmove(data + from + with.size(), data + to, size_t(tail) * sizeof(QChar));
    std::copy(with.cbegin(), with.cend(), data + from);
    text.resize(newSize);
}

} // namespace

BlockText::BlockText(QString text, std::vector<qsizetype> starts) : m_text(std::move(text)), m_starts(std::move(starts))
{
}

BlockText::BlockText(QString text) : m_text(std::move(text))
{
    addBlocks(m_text, 0, pastTheEnd(m_text), m_starts);
}

std::optional<BlockText> BlockText::index(QString text, const std::function<bool()>& stop)
{
    std::vector<qsizetype> starts;
    if (!addBlocks(text, 0, pastTheEnd(text), starts, stop))
        return std::nullopt;
    return BlockText(std::move(text), std::move(starts));
}

bool BlockText::isLineStart(qsizetype position) const
{
    return position == 0 || m_text[position - 1] == u'\n';
}

qsizetype BlockText::blockEnd(qsizetype block) const
{
    if (block + 1 == blockCount())
        return size();
    const qsizetype next = blockStart(block + 1);
    return isLineStart(next) ? contentEnd(m_text, blockStart(block), next - 1) : next;
}

QString BlockText::blockText(qsizetype block) const
{
    const qsizetype start = blockStart(block);
    return m_text.sliced(start, blockEnd(block) - start);
}

qsizetype BlockText::blockOf(qsizetype position) const
{
    const auto after = std::upper_bound(m_starts.cbegin(), m_starts.cend(), position);
    return std::max<qsizetype>(0, after - m_starts.cbegin() - 1);
}

bool BlockText::endsLine(qsizetype block) const
{
    return block + 1 < blockCount() && isLineStart(blockStart(block + 1));
}

QString BlockText::lineBreak() const
{
    const qsizetype first = m_text.indexOf(u'\n');
    return first > 0 && m_text[first - 1] == u'\r' ? u"\r\n"_s : u"\n"_s;
}

qsizetype BlockText::lineStartBlock(qsizetype block) const
{
    while (block > 0 && !isLineStart(blockStart(block)))
        --block;
    return block;
}

qsizetype BlockText::nextLineStartBlock(qsizetype block) const
{
    do
        ++block;
    while (block < blockCount() && !isLineStart(blockStart(block)));
    return block;
}

void BlockText::replace(qsizetype from, qsizetype to, const QString& with)
{
    const qsizetype firstBlock = lineStartBlock(blockOf(from));
    const qsizetype endBlock = nextLineStartBlock(blockOf(to));
    const qsizetype growth = with.size() - (to - from);

    replaceInPlace(m_text, from, to, with);

    const qsizetype regionEnd = endBlock < blockCount() ? blockStart(endBlock) + growth : pastTheEnd(m_text);
    std::vector<qsizetype> renewed;
    addBlocks(m_text, blockStart(firstBlock), regionEnd, renewed);
    for (auto later = m_starts.begin() + endBlock; later != m_starts.end(); ++later)
        *later += growth;
    m_starts.erase(m_starts.begin() + firstBlock, m_starts.begin() + endBlock);
    m_starts.insert(m_starts.begin() + firstBlock, renewed.cbegin(), renewed.cend());
}
