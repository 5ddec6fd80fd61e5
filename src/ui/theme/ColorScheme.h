#pragma once

#include <QColor>
#include <QRgb>

#include <optional>

enum class Brightness { Light, Dark };

// The colour roles of one brightness, named as the screens use them.
struct ColorScheme
{
    Brightness brightness = Brightness::Light;
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor inversePrimary;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;
    QColor background;
    QColor onBackground;
    QColor surface;
    QColor onSurface;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor surfaceDim;
    QColor surfaceBright;
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor outline;
    QColor outlineVariant;
    QColor shadow;
    QColor scrim;
    QColor inverseSurface;
    QColor onInverseSurface;
    QColor surfaceTint;

    bool operator==(const ColorScheme &) const = default;
};

// The seed when neither a chosen colour nor a platform palette gives one.
inline constexpr QRgb kDefaultSeedColor = 0xFFB8AA2E;

// The seed that the scheme is built from: the chosen primary colour, else the primary colour of the
// platform palette, else kDefaultSeedColor. Alpha is ignored: a seed is always opaque.
QRgb seedColorFor(std::optional<QRgb> primaryColor, std::optional<QRgb> paletteColor);

// Tonal palettes from the seed (primary at the seed's hue with at least a vivid chroma, secondary
// and tertiary derived from it, neutrals at a fixed cool hue so they do not take the seed's colour),
// then each role at its Material 3 tone for the brightness.
ColorScheme seedColorScheme(
    Brightness brightness, std::optional<QRgb> primaryColor, std::optional<QRgb> paletteColor);
ColorScheme colorSchemeFromSeed(Brightness brightness, QRgb seed);
