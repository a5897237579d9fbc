#pragma once

#include "Platform/Map/TileMath.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Points that would overlap on screen, grouped once for every zoom level: from the deepest level
// up, each point (or group) not yet taken takes the others whose icons would meet its own into a
// group at their weighted centre, looking only at its neighbouring cells of that level's grid.
// The whole pyramid costs a sort per level; a view then reads only its own cells. Points and
// groups are nodes: node i < pointCount() is point i. Knows nothing of widgets.
class MarkerGroups
{
public:
    MarkerGroups() = default;
    // points: on the unit square of TileMath. sizes: how large a node is drawn, in pixels:
    // sizes[0] for a point, sizes[d] for a group whose count has d digits (the last for any
    // longer). Two nodes group where their rooms would meet: a node's room is its drawing, grown
    // to at least room x room pixels (a finger's width keeps what is shown apart under it).
    MarkerGroups(const QList<QPointF>& points, const QList<QSizeF>& sizes, int minZoom, int maxZoom,
        double room = 0);

    int pointCount() const { return points; }

    bool isGroup(int node) const { return node >= points; }
    int count(int node) const { return isGroup(node) ? counts[node - points] : 1; }
    QPointF unit(int node) const { return {x[node], y[node]}; }
    QSizeF size(int node) const;
    // Where node is drawn, standing at position.
    QRectF iconRect(int node, const QPointF& position) const;
    // The level at which a group falls apart into its parts; beyond maxZoom when it never does.
    int splitZoom(int node) const { return isGroup(node) ? splits[node - points] : deepest + 1; }
    // The points of a node, in their given order.
    QList<int> pointsOf(int node) const;

    // Calls visit(node, worldPosition) for every node shown at zoom whose position lies in area
    // (world pixels of that zoom). The world repeats east and west: area may reach past either
    // edge, and a node is visited once for every copy of it inside.
    template<typename Visit> void visit(int zoom, const QRectF& area, Visit visit) const;
    // Whether rect (world pixels of zoom) meets the drawing of a node shown there other than
    // except.
    bool meetsIcon(int zoom, const QRectF& rect, int except) const;
    // The nodes shown at zoom, in no particular order.
    const std::vector<int>& nodesAt(int zoom) const;

private:
    struct Level
    {
        // The level's nodes sorted by cell (rows, then columns), with their keys.
        std::vector<int> nodes;
        std::vector<std::uint64_t> keys;
        double cellWidth = 1;
        double cellHeight = 1;
    };

    // Nodes on their way up the levels while the groups are built: each with its position and
    // count beside it, so that a sweep reads memory in the order it walks the cells.
    struct Sweep
    {
        std::vector<int> nodes;
        std::vector<std::uint64_t> keys;
        std::vector<double> x;
        std::vector<double> y;
        std::vector<int> counts;
        void append(int node, double atX, double atY, int count);
    };

    // One sweep over below's nodes at zoom; merged says whether it made a group.
    Sweep groupPass(int zoom, const Sweep& below, bool& merged);
    // Sorts sweep by its cells of width x height at world.
    static void index(Sweep& sweep, double width, double height, double world);
    QSizeF roomOfCount(int count) const;
    template<typename Visit>
    void visitCopy(int zoom, const QRectF& area, double shift, Visit& visit) const;

    int points = 0;
    int lowest = 0;
    int deepest = -1;
    QList<QSizeF> sizes;
    double room = 0;
    QSizeF largest; // of all rooms a node can take here
    std::vector<double> x;
    std::vector<double> y;
    // For groups only, from node pointCount() on.
    std::vector<int> counts;
    std::vector<int> splits;
    std::vector<int> firstChild;
    std::vector<int> childCount;
    std::vector<int> children;
    // Level zoom at levels[zoom - lowest].
    std::vector<Level> levels;
};

template<typename Visit>
void MarkerGroups::visitCopy(int zoom, const QRectF& area, double shift, Visit& visit) const
{
    const Level& level = levels[zoom - lowest];
    const double world = TileMath::worldSize(zoom);
    const double left = std::max(0.0, area.left() - shift);
    const double right = std::min(world, area.right() - shift);
    if (left > right || level.nodes.empty())
        return;
    const auto firstColumn = std::uint64_t(std::max(0.0, std::floor(left / level.cellWidth)));
    const auto lastColumn = std::uint64_t(std::max(0.0, std::floor(right / level.cellWidth)));
    const double top = std::max(0.0, area.top());
    const double bottom = std::min(world, area.bottom());
    if (top > bottom)
        return;
    const auto firstRow = std::uint64_t(std::floor(top / level.cellHeight));
    const auto lastRow = std::uint64_t(std::floor(bottom / level.cellHeight));
    for (std::uint64_t row = firstRow; row <= lastRow; ++row) {
        auto it = std::lower_bound(level.keys.cbegin(), level.keys.cend(), row << 32 | firstColumn);
        const std::uint64_t end = row << 32 | lastColumn;
        for (; it != level.keys.cend() && *it <= end; ++it) {
            const int node = level.nodes[std::size_t(it - level.keys.cbegin())];
            const QPointF position(x[node] * world + shift, y[node] * world);
            if (area.contains(position))
                visit(node, position);
        }
    }
}

template<typename Visit> void MarkerGroups::visit(int zoom, const QRectF& area, Visit visit) const
{
    if (zoom < lowest || zoom > deepest)
        return;
    const double world = TileMath::worldSize(zoom);
    for (double shift = world * std::floor(area.left() / world); shift <= area.right();
         shift += world)
        visitCopy(zoom, area, shift, visit);
}
