#pragma once

#include "ui/theme/ColorScheme.h"
#include "ui/theme/EdgeInsets.h"
#include "ui/theme/TextStyle.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>

#include <optional>

// The theme the screens read: the colour scheme of the current brightness, built from the seed
// colour, plus the text styles and the few derived colours the shared widgets use. One instance per
// QML engine (the singleton `Theme`); the application root feeds it the "theme_mode" and
// "primary_color" settings and the platform palette's colour.
class AppTheme : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY schemeChanged)
    Q_PROPERTY(QColor primaryColor READ primaryColor WRITE setPrimaryColor RESET resetPrimaryColor NOTIFY
            primaryColorChanged)
    Q_PROPERTY(QColor paletteColor READ paletteColor WRITE setPaletteColor RESET resetPaletteColor NOTIFY
            paletteColorChanged)
    Q_PROPERTY(QColor seed READ seed NOTIFY schemeChanged)

    Q_PROPERTY(QColor primary READ primary NOTIFY schemeChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY schemeChanged)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY schemeChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY schemeChanged)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY schemeChanged)
    Q_PROPERTY(QColor onTertiary READ onTertiary NOTIFY schemeChanged)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor error READ error NOTIFY schemeChanged)
    Q_PROPERTY(QColor onError READ onError NOTIFY schemeChanged)
    Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor background READ background NOTIFY schemeChanged)
    Q_PROPERTY(QColor onBackground READ onBackground NOTIFY schemeChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceDim READ surfaceDim NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceBright READ surfaceBright NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY schemeChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY schemeChanged)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY schemeChanged)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY schemeChanged)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY schemeChanged)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY schemeChanged)
    Q_PROPERTY(QColor onInverseSurface READ onInverseSurface NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceTint READ surfaceTint NOTIFY schemeChanged)
    Q_PROPERTY(QColor tintedSurface READ tintedSurface NOTIFY schemeChanged)

    Q_PROPERTY(QColor fabBackground READ fabBackground NOTIFY schemeChanged)
    Q_PROPERTY(QColor fabForeground READ fabForeground NOTIFY schemeChanged)
    Q_PROPERTY(QColor elevatedButtonForeground READ elevatedButtonForeground NOTIFY schemeChanged)
    Q_PROPERTY(int buttonPadding READ buttonPadding CONSTANT)

    Q_PROPERTY(QColor gradientTop READ gradientTop NOTIFY schemeChanged)
    Q_PROPERTY(QColor gradientMiddle READ gradientMiddle NOTIFY schemeChanged)
    Q_PROPERTY(QColor gradientBottom READ gradientBottom NOTIFY schemeChanged)
    Q_PROPERTY(double headerBackdropOpacity READ headerBackdropOpacity NOTIFY schemeChanged)

    Q_PROPERTY(QFont textDisplaySmall READ textDisplaySmall CONSTANT)
    Q_PROPERTY(QFont textHeadlineLarge READ textHeadlineLarge CONSTANT)
    Q_PROPERTY(QFont textHeadlineMedium READ textHeadlineMedium CONSTANT)
    Q_PROPERTY(QFont textHeadlineSmall READ textHeadlineSmall CONSTANT)
    Q_PROPERTY(QFont boldHeadlineSmall READ boldHeadlineSmall CONSTANT)
    Q_PROPERTY(QFont textTitleLarge READ textTitleLarge CONSTANT)
    Q_PROPERTY(QFont textBodyLarge READ textBodyLarge CONSTANT)
    Q_PROPERTY(QFont textBodyMedium READ textBodyMedium CONSTANT)
    Q_PROPERTY(QFont textLabelLarge READ textLabelLarge CONSTANT)
    Q_PROPERTY(TextStyle secondaryBodyStyle READ secondaryBodyStyle NOTIFY schemeChanged)
    Q_PROPERTY(EdgeInsets mediaPadding READ mediaPadding CONSTANT)

public:
    // The values of the "theme_mode" setting.
    enum Mode { System, Light, Dark };
    Q_ENUM(Mode)

    explicit AppTheme(QObject *parent = nullptr);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    bool dark() const { return m_scheme.brightness == Brightness::Dark; }

    QColor primaryColor() const;
    void setPrimaryColor(const QColor &color);
    void resetPrimaryColor();
    QColor paletteColor() const;
    void setPaletteColor(const QColor &color);
    void resetPaletteColor();
    // The same, as the ARGB integers the settings and the platform palette hold.
    void setPrimaryArgb(std::optional<QRgb> argb);
    void setPaletteArgb(std::optional<QRgb> argb);

    QColor seed() const { return QColor::fromRgb(m_seed); }
    const ColorScheme &scheme() const { return m_scheme; }

    QColor primary() const { return m_scheme.primary; }
    QColor onPrimary() const { return m_scheme.onPrimary; }
    QColor primaryContainer() const { return m_scheme.primaryContainer; }
    QColor onPrimaryContainer() const { return m_scheme.onPrimaryContainer; }
    QColor inversePrimary() const { return m_scheme.inversePrimary; }
    QColor secondary() const { return m_scheme.secondary; }
    QColor onSecondary() const { return m_scheme.onSecondary; }
    QColor secondaryContainer() const { return m_scheme.secondaryContainer; }
    QColor onSecondaryContainer() const { return m_scheme.onSecondaryContainer; }
    QColor tertiary() const { return m_scheme.tertiary; }
    QColor onTertiary() const { return m_scheme.onTertiary; }
    QColor tertiaryContainer() const { return m_scheme.tertiaryContainer; }
    QColor onTertiaryContainer() const { return m_scheme.onTertiaryContainer; }
    QColor error() const { return m_scheme.error; }
    QColor onError() const { return m_scheme.onError; }
    QColor errorContainer() const { return m_scheme.errorContainer; }
    QColor onErrorContainer() const { return m_scheme.onErrorContainer; }
    QColor background() const { return m_scheme.background; }
    QColor onBackground() const { return m_scheme.onBackground; }
    QColor surface() const { return m_scheme.surface; }
    QColor onSurface() const { return m_scheme.onSurface; }
    QColor surfaceVariant() const { return m_scheme.surfaceVariant; }
    QColor onSurfaceVariant() const { return m_scheme.onSurfaceVariant; }
    QColor surfaceDim() const { return m_scheme.surfaceDim; }
    QColor surfaceBright() const { return m_scheme.surfaceBright; }
    QColor surfaceContainerLowest() const { return m_scheme.surfaceContainerLowest; }
    QColor surfaceContainerLow() const { return m_scheme.surfaceContainerLow; }
    QColor surfaceContainer() const { return m_scheme.surfaceContainer; }
    QColor surfaceContainerHigh() const { return m_scheme.surfaceContainerHigh; }
    QColor surfaceContainerHighest() const { return m_scheme.surfaceContainerHighest; }
    QColor outline() const { return m_scheme.outline; }
    QColor outlineVariant() const { return m_scheme.outlineVariant; }
    QColor shadow() const { return m_scheme.shadow; }
    QColor scrim() const { return m_scheme.scrim; }
    QColor inverseSurface() const { return m_scheme.inverseSurface; }
    QColor onInverseSurface() const { return m_scheme.onInverseSurface; }
    QColor surfaceTint() const { return m_scheme.surfaceTint; }
    QColor tintedSurface() const;

    // Floating action buttons: primary in the light theme, primary container in the dark one.
    QColor fabBackground() const { return dark() ? m_scheme.primaryContainer : m_scheme.primary; }
    QColor fabForeground() const { return dark() ? m_scheme.onPrimaryContainer : m_scheme.onPrimary; }
    // Elevated buttons draw white text in the dark theme and the usual primary text in the light one.
    QColor elevatedButtonForeground() const { return dark() ? QColor(Qt::white) : m_scheme.primary; }
    // Inner spacing of elevated and text buttons on desktop, on every side.
    int buttonPadding() const { return 16; }

    QColor gradientTop() const;
    QColor gradientMiddle() const;
    QColor gradientBottom() const;
    double headerBackdropOpacity() const { return dark() ? 0.93 : 0.95; }

    QFont textDisplaySmall() const { return sized(36); }
    QFont textHeadlineLarge() const { return sized(32); }
    QFont textHeadlineMedium() const { return sized(28); }
    QFont textHeadlineSmall() const { return sized(24); }
    QFont boldHeadlineSmall() const { return sized(24, QFont::Bold); }
    QFont textTitleLarge() const { return sized(22); }
    QFont textBodyLarge() const { return sized(16); }
    QFont textBodyMedium() const { return sized(14); }
    QFont textLabelLarge() const { return sized(14, QFont::Medium); }
    // Secondary paragraphs: body-large, spaced out, in the quieter on-surface-variant colour.
    TextStyle secondaryBodyStyle() const { return { textBodyLarge(), 1.45, m_scheme.onSurfaceVariant }; }
    // A desktop window has neither system bars nor an on-screen keyboard over it.
    EdgeInsets mediaPadding() const { return {}; }

Q_SIGNALS:
    void modeChanged();
    void primaryColorChanged();
    void paletteColorChanged();
    void schemeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QFont sized(int pixelSize, QFont::Weight weight = QFont::Normal);
    Brightness effectiveBrightness() const;
    void rebuild();

    Mode m_mode = System;
    std::optional<QRgb> m_primaryColor;
    std::optional<QRgb> m_paletteColor;
    QRgb m_seed = kDefaultSeedColor;
    ColorScheme m_scheme;
};
