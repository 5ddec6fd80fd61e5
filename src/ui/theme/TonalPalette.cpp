#include "ui/theme/TonalPalette.h"

#include "ui/theme/ColorMath.h"

#include <algorithm>

TonalPalette::TonalPalette(double hue, double chroma)
    : m_hue(hue)
    , m_chroma(std::max(0.0, chroma))
{ }

TonalPalette TonalPalette::fromKeyColor(const QColor &key, double minimumChroma)
{
    const ColorMath::Lch lch = ColorMath::toLch(key);
    return TonalPalette(lch.h, std::max(lch.c, minimumChroma));
}

QColor TonalPalette::tone(double tone) const
{
    return ColorMath::fromLch(tone, m_chroma, m_hue);
}
