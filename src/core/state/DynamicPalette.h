#pragma once

#include <optional>

#include <QColor>

// The colour the desktop asks programs to accent with; the theme builds its light scheme from
// it as the seed.
struct DynamicPalette
{
    QColor primary;

    bool operator==(const DynamicPalette &) const = default;
};

// The desktop's accent colour, or nothing when the desktop names none (Qt's own fallback
// palette is not a choice of the desktop). Never fails; prints one line about what it found.
std::optional<DynamicPalette> readDynamicPalette();

// The rule behind readDynamicPalette for a given highlight colour.
std::optional<DynamicPalette> dynamicPaletteFromHighlight(const QColor &highlight);
