#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// A text held whole, with an index of its blocks, so that a view lays out only what it
// shows. A block is a line without its line break; a line longer than MaxBlockLength is
// cut into several blocks, so that no layout grows with the size of the file.
class BlockText
{
public:
    static constexpr qsizetype MaxBlockLength = 1024;

    BlockText() : BlockText(QString()) {}
    explicit BlockText(QString text);
    // Indexes a text off the user-interface thread; nothing when stop answers true first.
    static std::optional<BlockText> index(QString text, const std::function<bool()>& stop);

    const QString& text() const { return m_text; }
    qsizetype size() const { return m_text.size(); }
    qsizetype blockCount() const { return qsizetype(m_starts.size()); }
    qsizetype blockStart(qsizetype block) const { return m_starts[size_t(block)]; }
    // Where the block's text ends: at its line break, or where the next block starts.
    qsizetype blockEnd(qsizetype block) const;
    QString blockText(qsizetype block) const;
    // The block that holds a position; a position between two blocks belongs to the later one.
    qsizetype blockOf(qsizetype position) const;
    // Whether a line break follows the block, so that deleting at its end joins two lines.
    bool endsLine(qsizetype block) const;
    // The line break the text uses itself, for a line the user adds.
    QString lineBreak() const;

    // Replaces the characters from..to; the index is renewed only for the lines touched.
    void replace(qsizetype from, qsizetype to, const QString& with);

private:
    BlockText(QString text, std::vector<qsizetype> starts);
    bool isLineStart(qsizetype position) const;
    qsizetype lineStartBlock(qsizetype block) const;
    qsizetype nextLineStartBlock(qsizetype block) const;

    QString m_text;
    std::vector<qsizetype> m_starts;
};
