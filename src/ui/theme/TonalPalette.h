#pragma once

#include <QColor>

// One hue at one chroma, seen at any tone (L*, 0 = black, 100 = white). Where sRGB cannot show the
// chroma at a tone, the colour keeps tone and hue and loses chroma.
class TonalPalette
{
public:
    TonalPalette(double hue, double chroma);

    // A palette with the hue of `key` and at least `minimumChroma`.
    static TonalPalette fromKeyColor(const QColor &key, double minimumChroma = 0);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    QColor tone(double tone) const;

private:
    double m_hue;
    double m_chroma;
};
