#include "ui/theme/ColorScheme.h"

#include "ui/theme/ColorMath.h"
#include "ui/theme/TonalPalette.h"

#include <algorithm>
#include <cmath>

namespace {

// The hue that the reference appearance model gives white: neutrals sit there instead of taking the
// seed's hue, at chromas low enough to read as grey with a faint cool cast.
constexpr double kNeutralHue = 214.3;
constexpr double kNeutralChroma = 1.5;
constexpr double kNeutralVariantChroma = 3.5;
constexpr double kPrimaryMinimumChroma = 48;
constexpr double kSecondaryChroma = 14;
constexpr double kTertiaryChroma = 20;
constexpr double kTertiaryHueShift = 60;
constexpr QRgb kErrorKeyColor = 0xFFB3261E;
// Below this chroma a seed has no hue worth keeping (greys, black, white).
constexpr double kAchromaticChroma = 0.5;

} // namespace

QRgb seedColorFor(std::optional<QRgb> primaryColor, std::optional<QRgb> paletteColor)
{
    const QRgb seed = primaryColor ? *primaryColor : paletteColor ? *paletteColor : kDefaultSeedColor;
    return seed | 0xFF000000u;
}

ColorScheme seedColorScheme(
    Brightness brightness, std::optional<QRgb> primaryColor, std::optional<QRgb> paletteColor)
{
    return colorSchemeFromSeed(brightness, seedColorFor(primaryColor, paletteColor));
}

ColorScheme colorSchemeFromSeed(Brightness brightness, QRgb seed)
{
    const ColorMath::Lch key = ColorMath::toLch(QColor::fromRgb(seed | 0xFF000000u));
    const double hue = key.c < kAchromaticChroma ? kNeutralHue : key.h;
    const TonalPalette primary(hue, std::max(key.c, kPrimaryMinimumChroma));
    const TonalPalette secondary(hue, kSecondaryChroma);
    const TonalPalette tertiary(std::fmod(hue + kTertiaryHueShift, 360.0), kTertiaryChroma);
    const TonalPalette error = TonalPalette::fromKeyColor(QColor::fromRgb(kErrorKeyColor));
    const TonalPalette neutral(kNeutralHue, kNeutralChroma);
    const TonalPalette neutralVariant(kNeutralHue, kNeutralVariantChroma);

    ColorScheme s;
    s.brightness = brightness;
    if (brightness == Brightness::Light) {
        s.primary = primary.tone(40);
        s.onPrimary = primary.tone(100);
        s.primaryContainer = primary.tone(90);
        s.onPrimaryContainer = primary.tone(10);
        s.inversePrimary = primary.tone(80);
        s.secondary = secondary.tone(40);
        s.onSecondary = secondary.tone(100);
        s.secondaryContainer = secondary.tone(90);
        s.onSecondaryContainer = secondary.tone(10);
        s.tertiary = tertiary.tone(40);
        s.onTertiary = tertiary.tone(100);
        s.tertiaryContainer = tertiary.tone(90);
        s.onTertiaryContainer = tertiary.tone(10);
        s.error = error.tone(40);
        s.onError = error.tone(100);
        s.errorContainer = error.tone(90);
        s.onErrorContainer = error.tone(10);
        s.background = neutral.tone(98);
        s.onBackground = neutral.tone(10);
        s.surface = neutral.tone(98);
        s.onSurface = neutral.tone(10);
        s.surfaceVariant = neutralVariant.tone(90);
        s.onSurfaceVariant = neutralVariant.tone(30);
        s.surfaceDim = neutral.tone(87);
        s.surfaceBright = neutral.tone(98);
        s.surfaceContainerLowest = neutral.tone(100);
        s.surfaceContainerLow = neutral.tone(96);
        s.surfaceContainer = neutral.tone(94);
        s.surfaceContainerHigh = neutral.tone(92);
        s.surfaceContainerHighest = neutral.tone(90);
        s.outline = neutralVariant.tone(50);
        s.outlineVariant = neutralVariant.tone(80);
        s.shadow = neutral.tone(0);
        s.scrim = neutral.tone(0);
        s.inverseSurface = neutral.tone(20);
        s.onInverseSurface = neutral.tone(95);
    } else {
        s.primary = primary.tone(80);
        s.onPrimary = primary.tone(20);
        s.primaryContainer = primary.tone(30);
        s.onPrimaryContainer = primary.tone(90);
        s.inversePrimary = primary.tone(40);
        s.secondary = secondary.tone(80);
        s.onSecondary = secondary.tone(20);
        s.secondaryContainer = secondary.tone(30);
        s.onSecondaryContainer = secondary.tone(90);
        s.tertiary = tertiary.tone(80);
        s.onTertiary = tertiary.tone(20);
        s.tertiaryContainer = tertiary.tone(30);
        s.onTertiaryContainer = tertiary.tone(90);
        s.error = error.tone(80);
        s.onError = error.tone(20);
        s.errorContainer = error.tone(30);
        s.onErrorContainer = error.tone(90);
        s.background = neutral.tone(6);
        s.onBackground = neutral.tone(90);
        s.surface = neutral.tone(6);
        s.onSurface = neutral.tone(90);
        s.surfaceVariant = neutralVariant.tone(30);
        s.onSurfaceVariant = neutralVariant.tone(80);
        s.surfaceDim = neutral.tone(6);
        s.surfaceBright = neutral.tone(24);
        s.surfaceContainerLowest = neutral.tone(4);
        s.surfaceContainerLow = neutral.tone(10);
        s.surfaceContainer = neutral.tone(12);
        s.surfaceContainerHigh = neutral.tone(17);
        s.surfaceContainerHighest = neutral.tone(22);
        s.outline = neutralVariant.tone(60);
        s.outlineVariant = neutralVariant.tone(30);
        s.shadow = neutral.tone(0);
        s.scrim = neutral.tone(0);
        s.inverseSurface = neutral.tone(90);
        s.onInverseSurface = neutral.tone(20);
    }
    s.surfaceTint = s.primary;
    return s;
}
