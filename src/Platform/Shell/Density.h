#pragma once

#include <optional>

// The screen's physical density and the 160-dpi layout units every screen is authored in.
class Density
{
public:
    enum class DensityClass { Low, Medium, High };

    // Physical dots per inch of the primary screen, or the override.
    static double dpi();
    static void setOverride(std::optional<double> dpi);
    // Below 200 low, below 300 medium, else high.
    static DensityClass densityClass();
    // Layout units to device pixels.
    static int px(double units);

private:
    static inline std::optional<double> overrideDpi;
};
