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

namespace {

// The last point whose field is at most value; the log's start when there is none. Bytes and
// units both grow from point to point.
template <qint64 IndexPoint::*Field> IndexPoint lastAtOrBefore(const std::vector<IndexPoint>& points, qint64 value)
{
    const auto after = std::upper_bound(points.cbegin(), points.cend(), value,
                                        [](qint64 wanted, const IndexPoint& point) { return wanted < point.*Field; });
    return after == points.cbegin() ? IndexPoint{} : *(after - 1);
}

} // namespace

IndexPoint LogIndex::atOrBeforeByte(qint64 byte) const
{
    return lastAtOrBefore<&IndexPoint::byte>(m_points, byte);
}

IndexPoint LogIndex::atOrBeforeUnits(qint64 units) const
{
    return lastAtOrBefore<&IndexPoint::units>(m_points, units);
}
