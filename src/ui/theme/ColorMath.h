#pragma once

#include <QColor>

// Colour arithmetic in CIELAB (D65). Lightness L* is what the tonal palettes call "tone": it fixes a
// colour's luminance, so two tones fix the contrast ratio of any pair drawn from them.
namespace ColorMath {

struct Lab
{
    double l = 0;
    double a = 0;
    double b = 0;
};

struct Lch
{
    double l = 0;
    double c = 0;
    double h = 0; // degrees, 0..360
};

Lab toLab(const QColor &color);
Lch toLch(const QColor &color);

// Whether sRGB can show the colour; fromLab clamps what it cannot.
bool inGamut(const Lab &lab);
QColor fromLab(const Lab &lab);

// The colour of tone `tone` at `hue`, with the chroma brought down to what sRGB can show there.
QColor fromLch(double tone, double chroma, double hue);

// WCAG 2 relative luminance and contrast ratio (1..21).
double relativeLuminance(const QColor &color);
double contrastRatio(const QColor &a, const QColor &b);

// Source-over blend of `over` (with its alpha) on an opaque `under`.
QColor blend(const QColor &under, const QColor &over);

} // namespace ColorMath
