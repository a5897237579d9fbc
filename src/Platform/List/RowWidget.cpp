/*
 * Paints a row in layers: the style's background, then the shade for its highlight, then its parts
 * in the order they were added. The parts are owned here and are not widgets, so the row also
 * answers tool tip requests for them by testing their rectangles. A highlight change repaints the
 * row by itself, while adding, clearing or changing parts does not.
 */
#include "Platform/List/RowWidget.h"

#include "Platform/Shell/Density.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolTip>

namespace {
constexpr int pressedAlpha = 70;
constexpr int selectedAlpha = 24;
constexpr int selectedBarUnits = 4;
} // namespace

RowWidget::~RowWidget() = default;

void RowWidget::setHighlight(Highlight look)
{
    if (shown == look)
        return;
    shown = look;
    update();
}

QList<const RowPart*> RowWidget::parts() const
{
    QList<const RowPart*> all;
    all.reserve(qsizetype(painted.size()));
    for (const auto& part : painted)
        all.append(part.get());
    return all;
}

// Names are not checked for duplicates; the part added first is the one found.
RowPart* RowWidget::part(const QString& name) const
{
    for (const auto& part : painted) {
        if (part->name() == name)
            return part.get();
    }
    return nullptr;
}

// The returned pointer stays valid while more parts are added, since the list holds pointers and
// not the parts themselves. It dangles after clearParts().
RowPart* RowWidget::addPart(const QString& name)
{
    painted.push_back(std::make_unique<RowPart>(this, name));
    return painted.back().get();
}

void RowWidget::clearParts()
{
    painted.clear();
}

bool RowWidget::event(QEvent* event)
{
    // A painted part explains itself like a control would: its tool tip under the finger.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const auto& part : painted) {
            if (!part->isHidden() && !part->toolTip().isEmpty()
                && part->geometry().contains(help->pos())) {
                QToolTip::showText(help->globalPos(), part->toolTip(), this, part->geometry());
                return true;
            }
        }
        // No part under the finger has a tip, so one left from another part is taken down.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void RowWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // A plain QWidget subclass with its own paintEvent has to draw this itself for a style sheet
    // background to appear.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    const QColor accent = palette().color(QPalette::Highlight);
    QColor shade = accent;
    switch (shown) {
    case Highlight::None:
        break;
    case Highlight::Pressed:
        shade.setAlpha(pressedAlpha);
        painter.fillRect(rect(), shade);
        break;
    case Highlight::Selected: {
        shade.setAlpha(selectedAlpha);
        painter.fillRect(rect(), shade);
        const int bar = Density::px(selectedBarUnits);
        // The bar sits at the leading edge: in a right-to-left row 300 wide, a bar of 8 starts at
        // 292.
        const int x = layoutDirection() == Qt::RightToLeft ? width() - bar : 0;
        painter.fillRect(QRect(x, 0, bar, height()), accent);
        break;
    }
    }
    // Parts stretch their pictures to their rectangles, which would look jagged without smoothing.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const auto& part : painted)
        part->paint(painter);
}
