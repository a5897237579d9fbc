/*
 * Draws a row of tabs entirely by itself, while QTabBar keeps the layout, the current index and
 * the taps. tabSizeHint() adds up the same top padding, icon height, gap and text height that
 * iconRect() and labelRect() later use to place things, so a change to one of these must be made
 * in all three. paintEvent() only reads state: the tab rectangles, the current index and the
 * locked flag, which setLocked() changes before asking for a repaint.
 */
#include "Platform/Shell/NavigationBar.h"

#include "Platform/Shell/Density.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
// In layout units.
constexpr int iconUnits = 28;
constexpr int labelUnits = 12;
constexpr int topUnits = 8;
constexpr int gapUnits = 4;
constexpr int bottomUnits = 8;
constexpr int sideUnits = 8;
constexpr int minTabUnits = 64;
constexpr int barUnits = 64;
constexpr int pillWidthUnits = 56;
constexpr int pillHeightUnits = 32;
constexpr double idleIconOpacity = 0.6;
constexpr double lockedIconOpacity = 0.3;
constexpr float lockedLabelAlpha = 0.3f;
} // namespace

NavigationBar::NavigationBar(QWidget* parent)
    : QTabBar(parent)
{
    // Expanding tabs share out spare width; without scroll buttons a bar that is too narrow
    // shrinks them towards minimumTabSizeHint() instead.
    setExpanding(true);
    setDrawBase(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setFocusPolicy(Qt::NoFocus);
    // Icon size and label font are fixed once here, so the later measurements read iconSize() and
    // fontMetrics() rather than converting the units again.
    setIconSize(QSize(Density::px(iconUnits), Density::px(iconUnits)));
    QFont labelFont = font();
    labelFont.setPixelSize(Density::px(labelUnits));
    labelFont.setWeight(QFont::DemiBold);
    setFont(labelFont);
}

QRect NavigationBar::labelRect(int index) const
{
    const QRect tab = tabRect(index);
    const int top = tab.top() + Density::px(topUnits) + iconSize().height() + Density::px(gapUnits);
    return QRect(tab.left(), top, tab.width(), fontMetrics().height());
}

void NavigationBar::setLocked(bool on)
{
    if (locked == on)
        return;
    locked = on;
    update();
}

QSize NavigationBar::tabSizeHint(int index) const
{
    // At one pixel per unit a label 40 wide needs 40 + 16 = 56 and is raised to 64, while one 60
    // wide gets 76. The height is 48 plus the text height, so the floor of 64 gives way once the
    // text is taller than 16.
    const int width
        = std::max(Density::px(minTabUnits), labelWidth(index) + 2 * Density::px(sideUnits));
    const int height = Density::px(topUnits) + iconSize().height() + Density::px(gapUnits)
        + fontMetrics().height() + Density::px(bottomUnits);
    return QSize(width, std::max(Density::px(barUnits), height));
}

QSize NavigationBar::minimumTabSizeHint(int index) const
{
    // Narrow windows squeeze the side padding, never the label.
    return QSize(labelWidth(index) + Density::px(gapUnits), tabSizeHint(index).height());
}

void NavigationBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    // The line along the top edge is at least one pixel, even where one unit rounds down to
    // nothing.
    painter.fillRect(
        QRect(0, 0, width(), std::max(1, Density::px(1))), palette().color(QPalette::Mid));

    const QColor selectedColour = palette().color(QPalette::Highlight);
    QColor idleColour = palette().color(QPalette::WindowText);
    idleColour.setAlphaF(0.7f);
    QColor lockedColour = palette().color(QPalette::WindowText);
    lockedColour.setAlphaF(lockedLabelAlpha);
    QColor pillColour = selectedColour;
    pillColour.setAlphaF(0.14f);

    for (int i = 0; i < count(); ++i) {
        const bool selected = i == currentIndex();
        const QRect icon = iconRect(i);
        if (selected) {
            // The pill is filled before the icon so that it lies behind it. Centred on a 28 unit
            // icon, its 32 units reach about 2 above and below, which stays clear of the label 4
            // below the icon. A radius of half its height makes the ends round.
            const QSize pill(Density::px(pillWidthUnits), Density::px(pillHeightUnits));
            QRect pillRect(QPoint(), pill);
            pillRect.moveCenter(icon.center());
            QPainterPath path;
            path.addRoundedRect(pillRect, pill.height() / 2.0, pill.height() / 2.0);
            painter.fillPath(path, pillColour);
        }
        const bool dimmed = locked && !selected;
        painter.setOpacity(selected ? 1.0 : dimmed ? lockedIconOpacity : idleIconOpacity);
        tabIcon(i).paint(&painter, icon, Qt::AlignCenter, dimmed ? QIcon::Disabled : QIcon::Normal);
        // Opacity is for the icon alone. The label colours carry their own alpha, so an idle label
        // would otherwise fade twice, to 0.6 * 0.7 = 0.42.
        painter.setOpacity(1.0);
        painter.setPen(selected ? selectedColour : dimmed ? lockedColour : idleColour);
        painter.drawText(labelRect(i), Qt::AlignHCenter | Qt::AlignTop, tabText(i));
    }
}

QRect NavigationBar::iconRect(int index) const
{
    const QRect tab = tabRect(index);
    QRect icon(QPoint(), iconSize());
    // Only the horizontal centre matters here; moveTop() then sets the vertical place and leaves x
    // as it is.
    icon.moveCenter(QPoint(tab.center().x(), 0));
    icon.moveTop(tab.top() + Density::px(topUnits));
    return icon;
}

int NavigationBar::labelWidth(int index) const
{
    return fontMetrics().horizontalAdvance(tabText(index));
}
