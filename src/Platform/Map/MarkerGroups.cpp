/*
 * Builds a pyramid of marker groups from the deepest zoom level upwards and answers which nodes
 * stand where at a level. In the constructor, index() sorts a Sweep by grid cell and groupPass()
 * merges nodes whose rooms meet; the result is stored as the level and becomes the input of the
 * next one up. Groups are appended to the shared node arrays, so a node keeps its number across
 * levels. groupPass() needs a Sweep freshly indexed for its zoom, with cells no smaller than the
 * largest room.
 */
#include "Platform/Map/MarkerGroups.h"

#include <array>
#include <limits>
#include <numeric>

namespace {
constexpr std::uint64_t columnMask = 0xffffffffu;

// Row in the high half, column in the low half, so sorting keys sorts by rows and then columns.
// With cells of 120 x 120, the point (300, 130) lies in column 2, row 1. Negative positions fall
// into cell 0.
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

// The order that sorts keys: least significant digit first, sixteen bits at a time; a digit all
// keys share costs one count.
std::vector<std::uint32_t> orderOfKeys(const std::vector<std::uint64_t>& keys)
{
    // keys must not be empty, as front() is read below; index() returns before calling for an
    // empty sweep.
    const std::size_t n = keys.size();
    std::vector<std::uint64_t> sorted = keys;
    std::vector<std::uint64_t> sortedOut(n);
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::uint32_t> orderOut(n);
    std::vector<std::size_t> offsets(1 << 16);
    for (int shift = 0; shift < 64; shift += 16) {
        std::fill(offsets.begin(), offsets.end(), 0);
        for (const std::uint64_t key : sorted)
            ++offsets[(key >> shift) & 0xffff];
        // If the first key's digit was counted n times, the others share it and this pass would
        // move nothing.
        if (offsets[(sorted.front() >> shift) & 0xffff] == n)
            continue;
        std::size_t sum = 0;
        // Turns counts into start offsets: 2, 0, 3 becomes 0, 2, 2.
        for (std::size_t& offset : offsets)
            sum += std::exchange(offset, sum);
        // Walking forwards keeps keys with equal digits in their present order, which preserves
        // the work of the passes over lower digits.
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t at = offsets[(sorted[i] >> shift) & 0xffff]++;
            sortedOut[at] = sorted[i];
            orderOut[at] = order[i];
        }
        sorted.swap(sortedOut);
        order.swap(orderOut);
    }
    return order;
}

// order[i] names the old place of the value that moves to i.
template<typename T> void permute(std::vector<T>& values, const std::vector<std::uint32_t>& order)
{
    std::vector<T> out(values.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        out[i] = values[order[i]];
    values.swap(out);
}
} // namespace

namespace {
// 9 gives 1, 10 gives 2 and 1234 gives 4; zero counts as one digit.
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
    // Sizes no group here can reach are left out, as they would only widen the cells. With 500
    // points a count has at most three digits, so sizes 0 to 3 are used; a single point needs size
    // 0 alone.
    const qsizetype used = std::min<qsizetype>(sizes.size(), points > 1 ? digitsOf(points) + 1 : 1);
    for (qsizetype i = 0; i < used; ++i)
        largest = largest.expandedTo(sizes.at(i));
    // At least one pixel either way, since the cell keys divide by this size.
    largest = largest.expandedTo(QSizeF(std::max(room, 1.0), std::max(room, 1.0)));
    x.reserve(unitPoints.size());
    y.reserve(unitPoints.size());
    for (const QPointF& point : unitPoints) {
        x.push_back(point.x());
        y.push_back(point.y());
    }
    // Made before the return below, so that without points each level exists and is simply empty.
    levels.resize(std::size_t(maxZoom - minZoom + 1));
    if (points == 0)
        return;
    // Cells as large as the largest room: nodes that meet lie in neighbouring cells.
    Sweep below;
    below.nodes.resize(std::size_t(points));
    std::iota(below.nodes.begin(), below.nodes.end(), 0);
    below.x = x;
    below.y = y;
    below.counts.assign(std::size_t(points), 1);
    // The first pass, at maxZoom, expects its input sorted; later levels receive theirs sorted by
    // the end of the previous round.
    index(below, largest.width(), largest.height(), TileMath::worldSize(maxZoom));
    for (int zoom = maxZoom; zoom >= minZoom; --zoom) {
        const double world = TileMath::worldSize(zoom);
        bool merged = false;
        Sweep shown = groupPass(zoom, below, merged);
        // A group stands at its weighted centre, and a grown count draws larger: it may now meet
        // a node it did not before. Swept again until no two rooms meet.
        while (merged) {
            // Sorted anew because centres have moved and new nodes were appended out of cell
            // order. The loop ends since a pass that merges leaves fewer nodes than it was given.
            index(shown, largest.width(), largest.height(), world);
            shown = groupPass(zoom, shown, merged);
        }
        // Cells twice as wide as this level's rooms: those of the level above, which groups
        // next.
        Level& level = levels[std::size_t(zoom - lowest)];
        level.cellWidth = largest.width() * 2;
        level.cellHeight = largest.height() * 2;
        index(shown, level.cellWidth, level.cellHeight, world);
        // Copied rather than moved: shown still carries both lists up to the next level.
        level.nodes = shown.nodes;
        level.keys = shown.keys;
        below = std::move(shown);
    }
}

void MarkerGroups::Sweep::append(int node, double atX, double atY, int count)
{
    nodes.push_back(node);
    x.push_back(atX);
    y.push_back(atY);
    counts.push_back(count);
}

// sizes[0] is a point's; a group picks by the digits of its count, and counts longer than the list
// use the last entry.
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

// Takes a count instead of a node because groupPass needs rooms before the group exists.
QSizeF MarkerGroups::roomOfCount(int count) const
{
    const QSizeF drawn = count == 1
        ? sizes.front()
        : sizes.at(std::min<qsizetype>(digitsOf(count), sizes.size() - 1));
    return drawn.expandedTo(QSizeF(room, room));
}

bool MarkerGroups::meetsIcon(int zoom, const QRectF& rect, int except) const
{
    bool meets = false;
    // visit selects nodes by their centre, so the search area grows by half the largest room to
    // catch icons that reach into rect from outside.
    const QRectF area = rect.adjusted(
        -largest.width() / 2, -largest.height() / 2, largest.width() / 2, largest.height() / 2);
    visit(zoom, area, [&](int node, const QPointF& position) {
        if (node != except && iconRect(node, position).intersects(rect))
            meets = true;
    });
    return meets;
}

void MarkerGroups::index(Sweep& sweep, double width, double height, double world)
{
    const std::size_t n = sweep.nodes.size();
    sweep.keys.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        sweep.keys[i] = cellKey(sweep.x[i] * world, sweep.y[i] * world, width, height);
    if (n == 0)
        return;
    // One order is applied to the five lists, which must stay parallel: entry i of each describes
    // the same node.
    const std::vector<std::uint32_t> order = orderOfKeys(sweep.keys);
    permute(sweep.keys, order);
    permute(sweep.nodes, order);
    permute(sweep.x, order);
    permute(sweep.y, order);
    permute(sweep.counts, order);
}

// Takes seeds in cell order and lets each collect the untaken nodes whose rooms meet its own.
// Distances are measured from the seed, not from the growing group, so a result can still overlap
// something; merged tells the constructor to sweep again.
MarkerGroups::Sweep MarkerGroups::groupPass(int zoom, const Sweep& below, bool& merged)
{
    const double world = TileMath::worldSize(zoom);
    const std::vector<std::uint64_t>& keys = below.keys;
    const std::size_t n = below.nodes.size();
    merged = false;
    std::vector<char> taken(n, 0);
    Sweep shown;
    shown.nodes.reserve(n);
    shown.x.reserve(n);
    shown.y.reserve(n);
    shown.counts.reserve(n);
    std::vector<std::size_t> members;
    const auto rowOf = [&keys](std::size_t i) { return keys[i] >> 32; };
    const auto rowEnd = [&](std::size_t i) {
        const std::uint64_t row = rowOf(i);
        while (i < n && rowOf(i) == row)
            ++i;
        return i;
    };
    // Half a room in world units of the unit square, by the digits of a count (0 for a point).
    std::array<QSizeF, std::numeric_limits<int>::digits10 + 2> halfRoom;
    for (std::size_t digits = 0; digits < halfRoom.size(); ++digits) {
        int count = 1;
        for (std::size_t i = 0; i < digits; ++i)
            count *= 10;
        // A sample count of the right length picks the room: 2 digits use 100 / 10 = 10. One digit
        // uses 2, because a count of 1 means a point and has its own entry at 0.
        halfRoom[digits] = roomOfCount(digits == 0 ? 1 : std::max(2, count / 10)) / 2 / world;
    }
    const auto halfRoomOf = [&halfRoom](int count) {
        return halfRoom[count == 1 ? 0 : std::size_t(digitsOf(count))];
    };

    std::size_t previousStart = 0, previousEnd = 0;
    for (std::size_t start = 0; start < n;) {
        const std::size_t end = rowEnd(start);
        const std::uint64_t row = rowOf(start);
        // Rows without nodes do not occur in keys, so the row before this one in the list need not
        // be the one directly above.
        const bool previousAbove = previousEnd > previousStart && rowOf(previousStart) + 1 == row;
        const bool nextBelow = end < n && rowOf(end) == row + 1;
        const std::size_t nextEnd = nextBelow ? rowEnd(end) : end;
        // Three rows of cells, each walked once from left to right as the seeds move right.
        std::array<std::size_t, 3> from {previousAbove ? previousStart : previousEnd, start, end};
        const std::array<std::size_t, 3> to {previousEnd, end, nextEnd};
        for (std::size_t seed = start; seed < end; ++seed) {
            if (taken[seed])
                continue;
            // Marked first, or the seed would meet itself in its own row and join twice.
            taken[seed] = 1;
            const std::int64_t column = columnOf(keys[seed]);
            const double seedX = below.x[seed];
            const double seedY = below.y[seed];
            const QSizeF seedHalf = halfRoomOf(below.counts[seed]);
            members.clear();
            for (std::size_t r = 0; r < 3; ++r) {
                std::size_t& at = from[r];
                // What lies more than one column to the left is out of reach for later seeds too,
                // so the position is kept between seeds and does not move back.
                while (at < to[r] && columnOf(keys[at]) + 1 < column)
                    ++at;
                for (std::size_t i = at; i < to[r] && columnOf(keys[i]) <= column + 1; ++i) {
                    if (taken[i])
                        continue;
                    const QSizeF half = halfRoomOf(below.counts[i]);
                    // Strictly less, so rooms that merely touch stay apart: with half widths of 24
                    // pixels each, centres 47 apart across can group, 48 apart cannot.
                    if (std::abs(below.x[i] - seedX) < seedHalf.width() + half.width()
                        && std::abs(below.y[i] - seedY) < seedHalf.height() + half.height()) {
                        taken[i] = 1;
                        members.push_back(i);
                    }
                }
            }
            if (members.empty()) {
                // A node that met nothing keeps its number, so it can be the same node on many
                // levels.
                shown.append(below.nodes[seed], seedX, seedY, below.counts[seed]);
                continue;
            }
            merged = true;
            // A new group at the weighted centre of the seed and the nodes it took.
            double sumX = seedX * below.counts[seed];
            double sumY = seedY * below.counts[seed];
            int total = below.counts[seed];
            // Noted before the children are appended: they lie in one stretch from here,
            // childCount long.
            firstChild.push_back(int(children.size()));
            children.push_back(below.nodes[seed]);
            for (const std::size_t i : members) {
                sumX += below.x[i] * below.counts[i];
                sumY += below.y[i] * below.counts[i];
                total += below.counts[i];
                children.push_back(below.nodes[i]);
            }
            childCount.push_back(int(members.size()) + 1);
            counts.push_back(total);
            // One level deeper the parts still stood separately.
            splits.push_back(zoom + 1);
            // Weighted by count: three points at 0.2 and one at 0.6 give (0.6 + 0.6) / 4 = 0.3.
            x.push_back(sumX / total);
            y.push_back(sumY / total);
            // The new node's number is its index in x. The group-only lists grow by one entry per
            // group as well, which keeps node - points valid for them.
            shown.append(int(x.size()) - 1, x.back(), y.back(), total);
        }
        previousStart = start;
        previousEnd = end;
        start = end;
    }
    return shown;
}

const std::vector<int>& MarkerGroups::nodesAt(int zoom) const
{
    // A static empty list, so that a reference can be returned for a level outside the range.
    static const std::vector<int> none;
    if (zoom < lowest || zoom > deepest)
        return none;
    return levels[std::size_t(zoom - lowest)].nodes;
}

QList<int> MarkerGroups::pointsOf(int node) const
{
    QList<int> found;
    // Groups can contain groups, so they are opened from a stack of pending nodes until points
    // remain.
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
    // The stack yields points in no useful order; sorting restores the given one.
    std::sort(found.begin(), found.end());
    return found;
}
