#include "ui/theme/AppTheme.h"

#include "ui/theme/ColorMath.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace {

// The toolkit's elevation tint: the surface tint over the surface at this opacity for elevation 3.
constexpr double kElevation3TintOpacity = 0.08;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

AppTheme::AppTheme(QObject *parent)
    : QObject(parent)
{
    // Qt 6.4 has no colour-scheme hint, so "system" follows the brightness of the platform palette.
    if (qApp)
        qApp->installEventFilter(this);
    rebuild();
}

void AppTheme::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
    rebuild();
}

QColor AppTheme::primaryColor() const
{
    return m_primaryColor ? QColor::fromRgba(*m_primaryColor) : QColor();
}

void AppTheme::setPrimaryColor(const QColor &color)
{
    setPrimaryArgb(color.isValid() ? std::optional<QRgb>(color.rgba()) : std::nullopt);
}

void AppTheme::resetPrimaryColor()
{
    setPrimaryArgb(std::nullopt);
}

QColor AppTheme::paletteColor() const
{
    return m_paletteColor ? QColor::fromRgba(*m_paletteColor) : QColor();
}

void AppTheme::setPaletteColor(const QColor &color)
{
    setPaletteArgb(color.isValid() ? std::optional<QRgb>(color.rgba()) : std::nullopt);
}

void AppTheme::resetPaletteColor()
{
    setPaletteArgb(std::nullopt);
}

void AppTheme::setPrimaryArgb(std::optional<QRgb> argb)
{
    if (m_primaryColor == argb)
        return;
    m_primaryColor = argb;
    Q_EMIT primaryColorChanged();
    rebuild();
}

void AppTheme::setPaletteArgb(std::optional<QRgb> argb)
{
    if (m_paletteColor == argb)
        return;
    m_paletteColor = argb;
    Q_EMIT paletteColorChanged();
    rebuild();
}

QColor AppTheme::tintedSurface() const
{
    return ColorMath::blend(m_scheme.surface, withAlpha(m_scheme.surfaceTint, kElevation3TintOpacity));
}

QColor AppTheme::gradientTop() const
{
    return withAlpha(m_scheme.primary, 0.10);
}

QColor AppTheme::gradientMiddle() const
{
    return withAlpha(m_scheme.surface, dark() ? 0.06 : 0.04);
}

QColor AppTheme::gradientBottom() const
{
    return withAlpha(m_scheme.secondary, dark() ? 0.03 : 0.02);
}

bool AppTheme::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && m_mode == System)
        rebuild();
    return QObject::eventFilter(watched, event);
}

QFont AppTheme::sized(int pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    // Set explicitly, so styles that capitalise (Material buttons) do not.
    font.setCapitalization(QFont::MixedCase);
    return font;
}

Brightness AppTheme::effectiveBrightness() const
{
    switch (m_mode) {
    case Light:
        return Brightness::Light;
    case Dark:
        return Brightness::Dark;
    case System:
        break;
    }
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightnessF() < 0.5 ? Brightness::Dark : Brightness::Light;
}

void AppTheme::rebuild()
{
    const QRgb seed = seedColorFor(m_primaryColor, m_paletteColor);
    ColorScheme scheme = colorSchemeFromSeed(effectiveBrightness(), seed);
    if (seed == m_seed && scheme == m_scheme)
        return;
    m_seed = seed;
    m_scheme = std::move(scheme);
    Q_EMIT schemeChanged();
}
