#include "Platform/Shell/Density.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {
constexpr double baseDpi = 160.0;
}

double Density::dpi()
{
    if (overrideDpi)
        return *overrideDpi;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->physicalDotsPerInch() : baseDpi;
}

void Density::setOverride(std::optional<double> dpi)
{
    overrideDpi = dpi;
}

Density::DensityClass Density::densityClass()
{
    const double value = dpi();
    if (value < 200)
        return DensityClass::Low;
    if (value < 300)
        return DensityClass::Medium;
    return DensityClass::High;
}

int Density::px(double units)
{
    // Scale by density bucket, not by raw dpi / 160: a desktop monitor reports about 96 dpi and
    // is seen from further away, so it gets the same sizes as a 160-dpi tablet instead of
    // shrinking to 60 %. Qt already multiplies by the device pixel ratio, so that part of the
    // bucket is taken out again; the factor never drops below 1.
    const double value = dpi();
    double bucket = 1.0;
    if (value >= 560)
        bucket = 4.0;
    else if (value >= 400)
        bucket = 3.0;
    else if (value >= 300)
        bucket = 2.0;
    else if (value >= 200)
        bucket = 1.5;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    const double scale = std::max(1.0, bucket / std::max(1.0, ratio));
    return qRound(units * scale);
}
