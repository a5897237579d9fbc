/*
 * Decides label overlaps through a grid per zoom level, so a new rectangle is compared only with
 * those sharing a cell. The first answer for an item is stored and returned from then on, even if
 * a later call brings another rectangle, until clear drops all levels.
 */
#include "Platform/LabelPlacer.h"

#include <cmath>

namespace {
// Wider than a label, so that a label touches at most four cells.
constexpr double cellSize = 256;
} // namespace

quint64 LabelPlacer::cellOf(qint64 column, qint64 row)
{
    return quint64(quint32(row)) << 32 | quint32(column);
}

bool LabelPlacer::place(int zoom, int item, const QRectF& rect)
{
    Level& level = levels[zoom];
    if (const auto found = level.decided.constFind(item); found != level.decided.cend())
        return *found >= 0;
    // Floor, not truncation, keeps negative positions apart: -10 / 256 goes to cell -1, not 0.
    const auto firstColumn = qint64(std::floor(rect.left() / cellSize));
    const auto lastColumn = qint64(std::floor(rect.right() / cellSize));
    const auto firstRow = qint64(std::floor(rect.top() / cellSize));
    const auto lastRow = qint64(std::floor(rect.bottom() / cellSize));
    for (qint64 row = firstRow; row <= lastRow; ++row) {
        for (qint64 column = firstColumn; column <= lastColumn; ++column) {
            const auto cell = level.cells.constFind(cellOf(column, row));
            if (cell == level.cells.cend())
                continue;
            for (const qsizetype other : *cell) {
                if (level.rects.at(other).intersects(rect)) {
                    // A refused label is remembered but enters no cell, so it blocks no other
                    // label.
                    level.decided.insert(item, -1);
                    return false;
                }
            }
        }
    }
    const qsizetype index = level.rects.size();
    level.rects.append(rect);
    level.decided.insert(item, index);
    // Entered in every cell it touches, so any later rectangle that overlaps it finds it.
    for (qint64 row = firstRow; row <= lastRow; ++row) {
        for (qint64 column = firstColumn; column <= lastColumn; ++column)
            level.cells[cellOf(column, row)].append(index);
    }
    return true;
}

QList<QRectF> LabelPlacer::placed(int zoom) const
{
    return levels.value(zoom).rects;
}

void LabelPlacer::clear()
{
    levels.clear();
}
