#include "Platform/Map/MarkerGroups.h"

#include <array>
#include <numeric>

namespace {
constexpr std::uint64_t columnMask = 0xffffffffu;

std::uint64_t cellKey(double worldX, double worldY, double width, double height)
{
    const auto column = std::uint64_t(std::max(0.0, std::floor(worldX / width)));
    const auto row = std::uint64_t(std::max(0.0, std::floor(worldY / height)));
    return row << 32 | column;
}

std::int64_t columnOf(std::uint64_t key)
{
    return std::int64_t(key & columnMask);
}

// Least significant digit first, sixteen bits at a time; a digit all keys share costs one count.
void sortByKey(std::vector<std::uint64_t>& keys, std::vector<int>& nodes)
{
    const std::size_t n = keys.size();
    std::vector<std::uint64_t> keysOut(n);
    std::vector<int> nodesOut(n);
    std::vector<std::size_t> offsets(1 << 16);
    for (int shift = 0; shift < 64; shift += 16) {
        std::fill(offsets.begin(), offsets.end(), 0);
        for (const std::uint64_t key : keys)
            ++offsets[(key >> shift) & 0xffff];
        if (offsets[(keys.front() >> shift) & 0xffff] == n)
            continue;
        std::size_t sum = 0;
        for (std::size_t& offset : offsets)
            sum += std::exchange(offset, sum);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t at = offsets[(keys[i] >> shift) & 0xffff]++;
            keysOut[at] = keys[i];
            nodesOut[at] = nodes[i];
        }
        keys.swap(keysOut);
        nodes.swap(nodesOut);
    }
}
} // namespace

namespace {
int digitsOf(int count)
{
    int digits = 1;
    for (; count >= 10; count /= 10)
        ++digits;
    return digits;
}
} // namespace

MarkerGroups::MarkerGroups(const QList<QPointF>& unitPoints, const QList<QSizeF>& nodeSizes,
    int minZoom, int maxZoom, double nodeRoom)
    : points(int(unitPoints.size()))
    , lowest(minZoom)
    , deepest(maxZoom)
    , sizes(nodeSizes.isEmpty() ? QList<QSizeF> {QSizeF(1, 1)} : nodeSizes)
    , room(nodeRoom)
{
    const qsizetype used = std::min<qsizetype>(sizes.size(), points > 1 ? digitsOf(points) + 1 : 1);
    for (qsizetype i = 0; i < used; ++i)
        largest = largest.expandedTo(sizes.at(i));
    largest = largest.expandedTo(QSizeF(std::max(room, 1.0), std::max(room, 1.0)));
    x.reserve(unitPoints.size());
    y.reserve(unitPoints.size());
    for (const QPointF& point : unitPoints) {
        x.push_back(point.x());
        y.push_back(point.y());
    }
    levels.resize(std::size_t(maxZoom - minZoom + 1));
    if (points == 0)
        return;
    // Cells as large as the largest room: nodes that meet lie in neighbouring cells.
    Level start;
    start.cellWidth = largest.width();
    start.cellHeight = largest.height();
    std::vector<int> all(static_cast<std::size_t>(points));
    std::iota(all.begin(), all.end(), 0);
    index(start, std::move(all), TileMath::worldSize(maxZoom));
    const Level* below = &start;
    for (int zoom = maxZoom; zoom >= minZoom; --zoom) {
        const double world = TileMath::worldSize(zoom);
        bool merged = false;
        std::vector<int> shown = groupPass(zoom, *below, merged);
        // A group stands at its weighted centre, and a grown count draws larger: it may now meet
        // a node it did not before. Swept again until no two drawings meet.
        while (merged) {
            Level again;
            again.cellWidth = largest.width();
            again.cellHeight = largest.height();
            index(again, std::move(shown), world);
            shown = groupPass(zoom, again, merged);
        }
        Level& level = levels[std::size_t(zoom - lowest)];
        // Cells twice as wide as this level's rooms: those of the level above, which groups
        // next.
        level.cellWidth = largest.width() * 2;
        level.cellHeight = largest.height() * 2;
        index(level, std::move(shown), world);
        below = &level;
    }
}

QSizeF MarkerGroups::size(int node) const
{
    if (!isGroup(node))
        return sizes.front();
    return sizes.at(std::min<qsizetype>(digitsOf(count(node)), sizes.size() - 1));
}

QRectF MarkerGroups::iconRect(int node, const QPointF& position) const
{
    const QSizeF drawn = size(node);
    return {position - QPointF(drawn.width() / 2, drawn.height() / 2), drawn};
}

bool MarkerGroups::meet(int a, int b, double world) const
{
    const QSizeF first = roomOf(a);
    const QSizeF second = roomOf(b);
    return std::abs(x[a] - x[b]) * world < (first.width() + second.width()) / 2
        && std::abs(y[a] - y[b]) * world < (first.height() + second.height()) / 2;
}

bool MarkerGroups::meetsIcon(int zoom, const QRectF& rect, int except) const
{
    bool meets = false;
    const QRectF area = rect.adjusted(
        -largest.width() / 2, -largest.height() / 2, largest.width() / 2, largest.height() / 2);
    visit(zoom, area, [&](int node, const QPointF& position) {
        if (node != except && iconRect(node, position).intersects(rect))
            meets = true;
    });
    return meets;
}

void MarkerGroups::index(Level& level, std::vector<int> nodes, double world) const
{
    level.keys.resize(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const int node = nodes[i];
        level.keys[i]
            = cellKey(x[node] * world, y[node] * world, level.cellWidth, level.cellHeight);
    }
    if (!nodes.empty())
        sortByKey(level.keys, nodes);
    level.nodes = std::move(nodes);
}

std::vector<int> MarkerGroups::groupPass(int zoom, const Level& below, bool& merged)
{
    const double world = TileMath::worldSize(zoom);
    const std::vector<int>& nodes = below.nodes;
    const std::vector<std::uint64_t>& keys = below.keys;
    const std::size_t n = nodes.size();
    merged = false;
    std::vector<char> taken(n, 0);
    std::vector<int> shown;
    shown.reserve(n);
    std::vector<std::size_t> members;
    const auto rowOf = [&keys](std::size_t i) { return keys[i] >> 32; };
    const auto rowEnd = [&](std::size_t i) {
        const std::uint64_t row = rowOf(i);
        while (i < n && rowOf(i) == row)
            ++i;
        return i;
    };

    std::size_t previousStart = 0, previousEnd = 0;
    for (std::size_t start = 0; start < n;) {
        const std::size_t end = rowEnd(start);
        const std::uint64_t row = rowOf(start);
        const bool previousAbove = previousEnd > previousStart && rowOf(previousStart) + 1 == row;
        const bool nextBelow = end < n && rowOf(end) == row + 1;
        const std::size_t nextEnd = nextBelow ? rowEnd(end) : end;
        // Three rows of cells, each walked once from left to right as the seeds move right.
        std::array<std::size_t, 3> from {previousAbove ? previousStart : previousEnd, start, end};
        const std::array<std::size_t, 3> to {previousEnd, end, nextEnd};
        for (std::size_t seed = start; seed < end; ++seed) {
            if (taken[seed])
                continue;
            taken[seed] = 1;
            const std::int64_t column = columnOf(keys[seed]);
            const int seedNode = nodes[seed];
            members.clear();
            for (std::size_t r = 0; r < 3; ++r) {
                std::size_t& at = from[r];
                while (at < to[r] && columnOf(keys[at]) + 1 < column)
                    ++at;
                for (std::size_t i = at; i < to[r] && columnOf(keys[i]) <= column + 1; ++i) {
                    if (!taken[i] && meet(nodes[i], seedNode, world)) {
                        taken[i] = 1;
                        members.push_back(i);
                    }
                }
            }
            if (members.empty()) {
                shown.push_back(seedNode);
                continue;
            }
            merged = true;
            // A new group at the weighted centre of the seed and the nodes it took.
            double sumX = x[seedNode] * count(seedNode);
            double sumY = y[seedNode] * count(seedNode);
            int total = count(seedNode);
            firstChild.push_back(int(children.size()));
            children.push_back(seedNode);
            for (const std::size_t i : members) {
                const int node = nodes[i];
                sumX += x[node] * count(node);
                sumY += y[node] * count(node);
                total += count(node);
                children.push_back(node);
            }
            childCount.push_back(int(members.size()) + 1);
            counts.push_back(total);
            splits.push_back(zoom + 1);
            x.push_back(sumX / total);
            y.push_back(sumY / total);
            shown.push_back(int(x.size()) - 1);
        }
        previousStart = start;
        previousEnd = end;
        start = end;
    }
    return shown;
}

const std::vector<int>& MarkerGroups::nodesAt(int zoom) const
{
    static const std::vector<int> none;
    if (zoom < lowest || zoom > deepest)
        return none;
    return levels[std::size_t(zoom - lowest)].nodes;
}

QList<int> MarkerGroups::pointsOf(int node) const
{
    QList<int> found;
    std::vector<int> pending {node};
    while (!pending.empty()) {
        const int next = pending.back();
        pending.pop_back();
        if (!isGroup(next)) {
            found.append(next);
            continue;
        }
        const int first = firstChild[std::size_t(next - points)];
        for (int i = 0; i < childCount[std::size_t(next - points)]; ++i)
            pending.push_back(children[std::size_t(first + i)]);
    }
    std::sort(found.begin(), found.end());
    return found;
}
