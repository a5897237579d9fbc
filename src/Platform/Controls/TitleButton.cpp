/*
 * Sets up a flat tool button whose picture is smaller than the area that takes the tap, both
 * scaled from layout units by Density.
 */
#include "Platform/Controls/TitleButton.h"

#include "Platform/Shell/Density.h"

namespace {
// In layout units.
constexpr int targetUnits = 48;
constexpr int pictureUnits = 32;
} // namespace

TitleButton::TitleButton(const QString& image, const QString& name, QWidget* parent)
    : QToolButton(parent)
{
    setIcon(QIcon(image));
    setIconSize(QSize(Density::px(pictureUnits), Density::px(pictureUnits)));
    setMinimumSize(Density::px(targetUnits), Density::px(targetUnits));
    setToolTip(name);
    setAccessibleName(name);
    // A tap leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
}
