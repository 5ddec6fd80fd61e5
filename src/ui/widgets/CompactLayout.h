#pragma once

// Screens switch to their compact layout in a window narrower than this.
struct CompactLayout
{
    static constexpr double kWideFromWidth = 700;

    bool compact = false;

    static CompactLayout forWindowWidth(double width) { return { width < kWideFromWidth }; }
    bool operator==(const CompactLayout &) const = default;
};
