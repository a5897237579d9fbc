#pragma once

#include <QHash>
#include <QList>
#include <QRectF>
#include <functional>
#include <span>

// Keeps the labels of a map clear of one another and of every icon, one zoom level at a time: a
// label stands at the first of its places that meets no label placed before it at that level and
// no icon but its own marker's, or is left out there. The answer stands for as long as the level
// is kept. Knows nothing of widgets.
class LabelPlacer
{
public:
    // Whether rect meets an icon other than the label's own marker's.
    using Covered = std::function<bool(const QRectF& rect)>;

    // Which of places (world pixels of zoom, the preferred first) the label of item takes, or
    // -1 when it is left out. Decided on the first call for that item and level; covered is
    // asked only then.
    int place(int zoom, int item, std::span<const QRectF> places, const Covered& covered);
    // The rectangles placed at zoom, in the order they were placed.
    QList<QRectF> placed(int zoom) const;
    void clear();

private:
    struct Level
    {
        QHash<int, int> decided; // item to the place it took, or -1
        QList<QRectF> rects;
        QHash<quint64, QList<qsizetype>> cells; // rects touching each cell
    };

    static quint64 cellOf(qint64 column, qint64 row);
    static bool meetsPlaced(const Level& level, const QRectF& rect);

    QHash<int, Level> levels;
};
