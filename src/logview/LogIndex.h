#pragma once

#include <QtGlobal>

#include <vector>

// A place in a log where decoding can start: a byte between two characters, and how many
// code units of text come before it.
struct IndexPoint
{
    qint64 byte = 0;
    qint64 units = 0;

    friend bool operator==(const IndexPoint&, const IndexPoint&) = default;
};

// A sparse index of a log's positions: a point every Spacing bytes or so, up to where the log
// has been read, so that a byte's place in the text (and a place's byte) is found by decoding
// at most Spacing bytes. Line breaks need no index: the view finds them in the bytes near what
// it shows. The index is built in the background; what lies past it is counted when asked for.
class LogIndex
{
public:
    static constexpr qint64 Spacing = 64 * 1024;

    void clear();
    void add(const std::vector<IndexPoint>& points, qint64 frontier);
    // How far the points reach: every byte before this has been indexed.
    qint64 frontier() const { return m_frontier; }
    const std::vector<IndexPoint>& points() const { return m_points; }
    // The last point at or before a byte; the log's start when there is none.
    IndexPoint atOrBeforeByte(qint64 byte) const;
    // The last point with at most so many units before it.
    IndexPoint atOrBeforeUnits(qint64 units) const;

private:
    std::vector<IndexPoint> m_points;
    qint64 m_frontier = 0;
};
