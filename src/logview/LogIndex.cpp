#include "logview/LogIndex.h"

#include <algorithm>

void LogIndex::clear()
{
    m_points.clear();
    m_frontier = 0;
}

void LogIndex::add(const std::vector<IndexPoint>& points, qint64 frontier)
{
    for (const IndexPoint& point : points) {
        if (m_points.empty() || point.byte > m_points.back().byte)
            m_points.push_back(point);
    }
    m_frontier = std::max(m_frontier, frontier);
}

IndexPoint LogIndex::atOrBeforeByte(qint64 byte) const
{
    const auto after = std::upper_bound(m_points.cbegin(), m_points.cend(), byte,
                                        [](qint64 value, const IndexPoint& point) { return value < point.byte; });
    return after == m_points.cbegin() ? IndexPoint{} : *(after - 1);
}

IndexPoint LogIndex::atOrBeforeUnits(qint64 units) const
{
    const auto after = std::upper_bound(m_points.cbegin(), m_points.cend(), units,
                                        [](qint64 value, const IndexPoint& point) { return value < point.units; });
    return after == m_points.cbegin() ? IndexPoint{} : *(after - 1);
}
