/*
 * Lays out grouped items by cutting them into chunks, filling lines with as many chunks as fit,
 * and aligning each line's chunks to the leading or trailing edge. One routine, place, serves both
 * the height query and the real layout, so the two agree on where lines break. The items and
 * groups lists run in parallel, and both must change together.
 */
#include "Platform/Controls/WrapRow.h"

#include <QStyle>
#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

namespace {
QSize sizeOf(const QLayoutItem* item)
{
    return item->sizeHint().expandedTo(item->minimumSize());
}

// Items that go on a line together: a whole group, or one item of a group too wide for a line.
struct Chunk
{
    int begin = 0;
    int end = 0;
    int width = 0;
    bool leading = false;
};
} // namespace

WrapRow::WrapRow(QWidget* parent)
    : QLayout(parent)
{
}

WrapRow::~WrapRow()
{
    // Deletes the layout items still held; the widgets belong to their parent widget.
    qDeleteAll(items);
}

void WrapRow::addGroup(const QList<QWidget*>& widgets)
{
    for (QWidget* widget : widgets) {
        addChildWidget(widget);
        items.append(new QWidgetItem(widget));
        groups.append(nextGroup);
    }
    ++nextGroup;
    invalidate();
}

void WrapRow::addItem(QLayoutItem* item)
{
    items.append(item);
    groups.append(nextGroup++);
    invalidate();
}

QLayoutItem* WrapRow::itemAt(int index) const
{
    return items.value(index);
}

QLayoutItem* WrapRow::takeAt(int index)
{
    if (index < 0 || index >= items.size())
        return nullptr;
    // Both lists lose the same index, and the item passes to the caller, who must delete it.
    groups.removeAt(index);
    QLayoutItem* item = items.takeAt(index);
    invalidate();
    return item;
}

int WrapRow::heightForWidth(int width) const
{
    return place(QRect(0, 0, width, 0), false);
}

QSize WrapRow::minimumSize() const
{
    // Wrapping can go down to one item per line, so the widest item sets the minimum width; the
    // height for several lines comes from heightForWidth.
    QSize widest;
    for (const QLayoutItem* item : items)
        widest = widest.expandedTo(sizeOf(item));
    const QMargins margins = contentsMargins();
    return widest + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize WrapRow::sizeHint() const
{
    // The preferred size is everything on a single line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items) {
        width += sizeOf(item).width();
        height = std::max(height, sizeOf(item).height());
    }
    width += std::max(0, spacing()) * std::max(0, int(items.size()) - 1);
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void WrapRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int WrapRow::place(const QRect& area, bool apply) const
{
    const QRect inner = area.marginsRemoved(contentsMargins());
    const int gap = std::max(0, spacing());
    const int room = inner.width();

    QList<Chunk> chunks;
    for (int begin = 0; begin < items.size();) {
        int end = begin;
        // Starts one gap short because each item adds a gap after itself: widths 40 and 60 with
        // gap 10 give -10 + 50 + 70 = 110.
        int width = -gap;
        while (end < items.size() && groups.at(end) == groups.at(begin))
            width += sizeOf(items.at(end++)).width() + gap;
        // Compared with the first item still present, so when the first group has been taken out,
        // the next one becomes leading.
        const bool leading = groups.at(begin) == groups.value(0);
        if (width <= room) {
            chunks.append({begin, end, width, leading});
        } else {
            // The group fits on no line, so its items wrap one by one. An item wider than the room
            // still gets a line, as each line takes at least one chunk.
            for (int i = begin; i < end; ++i)
                chunks.append({i, i + 1, sizeOf(items.at(i)).width(), leading});
        }
        begin = end;
    }

    int y = inner.top();
    for (qsizetype first = 0; first < chunks.size();) {
        // As many chunks as the line holds, at least one.
        qsizetype last = first + 1;
        int used = chunks.at(first).width;
        while (last < chunks.size() && used + gap + chunks.at(last).width <= room)
            used += gap + chunks.at(last++).width;
        int height = 0;
        for (qsizetype c = first; c < last; ++c) {
            for (int i = chunks.at(c).begin; i < chunks.at(c).end; ++i)
                height = std::max(height, sizeOf(items.at(i)).height());
        }
        if (apply) {
            int left = inner.left();
            // Leading chunks from the leading edge, the others packed against the trailing edge.
            int trailing = 0;
            for (qsizetype c = first; c < last; ++c) {
                if (!chunks.at(c).leading)
                    trailing += chunks.at(c).width + gap;
            }
            // QRect::right() is the last pixel inside, hence the + 1. The sum holds one gap too
            // many, and the clamp covers a line with no trailing chunk. With inner from 0 to 300,
            // gap 10 and chunks of 80 and 50, trailing is 150 and x is 160, so the last chunk ends
            // at 300.
            int x = inner.right() + 1 - std::max(0, trailing - gap);
            for (qsizetype c = first; c < last; ++c) {
                const Chunk& chunk = chunks.at(c);
                // A reference, so that each edge keeps its own running position across the line's
                // chunks.
                int& at = chunk.leading ? left : x;
                for (int i = chunk.begin; i < chunk.end; ++i) {
                    const QSize size = sizeOf(items.at(i));
                    const QRect put(
                        at, y + (height - size.height()) / 2, size.width(), size.height());
                    // Positions are worked out left to right and mirrored within area for a
                    // right-to-left parent.
                    items.at(i)->setGeometry(QStyle::visualRect(
                        parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight, area,
                        put));
                    at += size.width() + gap;
                }
            }
        }
        y += height + gap;
        first = last;
    }
    const QMargins margins = contentsMargins();
    // Takes off the gap added after the last line; without items this would be negative, so it is
    // clamped to 0.
    const int lines = std::max(0, y - gap - inner.top());
    return lines + margins.top() + margins.bottom();
}
