/*
 * Assigns label rectangles on first come, first served terms for each zoom level, using a coarse
 * grid to find earlier labels nearby. place() is the one writer: it tests candidates with
 * meetsPlaced, then enters the winner in the level's list and in the cells it touches. Answers are
 * remembered until clear().
 */
#include "Platform/Map/LabelPlacer.h"

#include <cmath>

namespace {
// Wider than a label, so that a label touches at most four cells.
constexpr double cellSize = 256;

struct Cells
{
    qint64 firstColumn;
    qint64 lastColumn;
    qint64 firstRow;
    qint64 lastRow;
};

Cells cellsOf(const QRectF& rect)
{
    // Floor rather than truncation keeps cells distinct left of zero: x from -10 to 100 covers
    // columns -1 and 0.
    return {qint64(std::floor(rect.left() / cellSize)), qint64(std::floor(rect.right() / cellSize)),
        qint64(std::floor(rect.top() / cellSize)), qint64(std::floor(rect.bottom() / cellSize))};
}
} // namespace

quint64 LabelPlacer::cellOf(qint64 column, qint64 row)
{
    // Narrowing to 32 bits first stops a negative column from filling the row's half with ones.
    return quint64(quint32(row)) << 32 | quint32(column);
}

bool LabelPlacer::meetsPlaced(const Level& level, const QRectF& rect)
{
    const Cells cells = cellsOf(rect);
    for (qint64 row = cells.firstRow; row <= cells.lastRow; ++row) {
        for (qint64 column = cells.firstColumn; column <= cells.lastColumn; ++column) {
            const auto cell = level.cells.constFind(cellOf(column, row));
            if (cell == level.cells.cend())
                continue;
            for (const qsizetype other : *cell) {
                if (level.rects.at(other).intersects(rect))
                    return true;
            }
        }
    }
    return false;
}

// The level reference is held while covered runs, so covered must not call place or clear on this
// placer.
int LabelPlacer::place(int zoom, int item, std::span<const QRectF> places, const Covered& covered)
{
    Level& level = levels[zoom];
    if (const auto found = level.decided.constFind(item); found != level.decided.cend())
        return *found;
    for (int i = 0; i < int(places.size()); ++i) {
        const QRectF& rect = places[std::size_t(i)];
        if (meetsPlaced(level, rect) || covered(rect))
            continue;
        const qsizetype index = level.rects.size();
        level.rects.append(rect);
        level.decided.insert(item, i);
        const Cells cells = cellsOf(rect);
        for (qint64 row = cells.firstRow; row <= cells.lastRow; ++row) {
            for (qint64 column = cells.firstColumn; column <= cells.lastColumn; ++column)
                level.cells[cellOf(column, row)].append(index);
        }
        return i;
    }
    // Being left out is stored too, so a later call cannot squeeze the label in.
    level.decided.insert(item, -1);
    return -1;
}

QList<QRectF> LabelPlacer::placed(int zoom) const
{
    return levels.value(zoom).rects;
}

void LabelPlacer::clear()
{
    levels.clear();
}
