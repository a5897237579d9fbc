#pragma once

#include <QHash>
#include <QList>
#include <QRectF>

// Keeps the labels of a map from covering one another, one zoom level at a time: a label is
// placed unless its rectangle meets one placed before it at that level, and the answer stands
// for as long as the level is kept. Knows nothing of widgets.
class LabelPlacer
{
public:
    // Whether the label of item, at rect (world pixels of zoom), is shown; decided on the first
    // call for that item and level.
    bool place(int zoom, int item, const QRectF& rect);
    // The rectangles placed at zoom, in the order they were placed.
    QList<QRectF> placed(int zoom) const;
    void clear();

private:
    struct Level
    {
        QHash<int, qsizetype> decided; // item to its index in rects, or -1
        QList<QRectF> rects;
        QHash<quint64, QList<qsizetype>> cells; // rects touching each cell
    };

    static quint64 cellOf(qint64 column, qint64 row);

    QHash<int, Level> levels;
};
