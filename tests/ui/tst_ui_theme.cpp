#include "ui/theme/AppTheme.h"
#include "ui/theme/ColorMath.h"
#include "ui/theme/ColorScheme.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

struct Pair
{
    const char *text;
    QColor ColorScheme::*foreground;
    QColor ColorScheme::*background;
};

// Every role that carries text or icons, on the roles it is drawn over.
const Pair kTextPairs[] = {
    { "onPrimary/primary", &ColorScheme::onPrimary, &ColorScheme::primary },
    { "onPrimaryContainer/primaryContainer", &ColorScheme::onPrimaryContainer,
        &ColorScheme::primaryContainer },
    { "onSecondary/secondary", &ColorScheme::onSecondary, &ColorScheme::secondary },
    { "onSecondaryContainer/secondaryContainer", &ColorScheme::onSecondaryContainer,
        &ColorScheme::secondaryContainer },
    { "onTertiary/tertiary", &ColorScheme::onTertiary, &ColorScheme::tertiary },
    { "onTertiaryContainer/tertiaryContainer", &ColorScheme::onTertiaryContainer,
        &ColorScheme::tertiaryContainer },
    { "onError/error", &ColorScheme::onError, &ColorScheme::error },
    { "onErrorContainer/errorContainer", &ColorScheme::onErrorContainer, &ColorScheme::errorContainer },
    { "onBackground/background", &ColorScheme::onBackground, &ColorScheme::background },
    { "onSurface/surface", &ColorScheme::onSurface, &ColorScheme::surface },
    { "onSurface/surfaceContainerLow", &ColorScheme::onSurface, &ColorScheme::surfaceContainerLow },
    { "onSurface/surfaceContainer", &ColorScheme::onSurface, &ColorScheme::surfaceContainer },
    { "onSurface/surfaceContainerHigh", &ColorScheme::onSurface, &ColorScheme::surfaceContainerHigh },
    { "onSurface/surfaceContainerHighest", &ColorScheme::onSurface, &ColorScheme::surfaceContainerHighest },
    { "onSurfaceVariant/surface", &ColorScheme::onSurfaceVariant, &ColorScheme::surface },
    { "onSurfaceVariant/surfaceVariant", &ColorScheme::onSurfaceVariant, &ColorScheme::surfaceVariant },
    { "onSurfaceVariant/surfaceContainerHigh", &ColorScheme::onSurfaceVariant,
        &ColorScheme::surfaceContainerHigh },
    { "onInverseSurface/inverseSurface", &ColorScheme::onInverseSurface, &ColorScheme::inverseSurface },
    { "inversePrimary/inverseSurface", &ColorScheme::inversePrimary, &ColorScheme::inverseSurface },
    { "primary/surface", &ColorScheme::primary, &ColorScheme::surface },
    { "primary/surfaceContainerHigh", &ColorScheme::primary, &ColorScheme::surfaceContainerHigh },
    { "error/surface", &ColorScheme::error, &ColorScheme::surface },
};

const QRgb kSeeds[] = {
    kDefaultSeedColor,
    0xFF6750A4,
    0xFFFF0000,
    0xFF00FF00,
    0xFF0000FF,
    0xFFFFFF00,
    0xFF00FFFF,
    0xFFFF00FF,
    0xFF000000,
    0xFFFFFFFF,
    0xFF808080,
    0xFF3F51B5,
    0xFFFF9800,
    0xFF795548,
};

double tone(const QColor &color)
{
    return ColorMath::toLab(color).l;
}

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void defaultSeedIsTheFixedColour()
    {
        QCOMPARE(kDefaultSeedColor, QRgb(4290292270u));
        QCOMPARE(seedColorFor(std::nullopt, std::nullopt), kDefaultSeedColor);
    }

    void seedPrefersTheChosenColourThenThePalette()
    {
        QCOMPARE(seedColorFor(0xFF112233, 0xFF445566), QRgb(0xFF112233));
        QCOMPARE(seedColorFor(std::nullopt, 0xFF445566), QRgb(0xFF445566));
        // A stored colour without alpha still seeds an opaque scheme.
        QCOMPARE(seedColorFor(0x00112233, std::nullopt), QRgb(0xFF112233));
        QCOMPARE(seedColorScheme(Brightness::Dark, 0xFF112233, 0xFF445566),
            colorSchemeFromSeed(Brightness::Dark, 0xFF112233));
    }

    void textRolesAreReadable_data()
    {
        QTest::addColumn<QRgb>("seed");
        QTest::addColumn<bool>("dark");
        for (const QRgb seed : kSeeds) {
            for (const bool dark : { false, true }) {
                QTest::addRow("%08x %s", seed, dark ? "dark" : "light") << seed << dark;
            }
        }
    }

    void textRolesAreReadable()
    {
        QFETCH(QRgb, seed);
        QFETCH(bool, dark);
        const ColorScheme scheme = colorSchemeFromSeed(dark ? Brightness::Dark : Brightness::Light, seed);
        for (const Pair &pair : kTextPairs) {
            const double ratio = ColorMath::contrastRatio(scheme.*pair.foreground, scheme.*pair.background);
            QVERIFY2(ratio >= 4.5,
                qPrintable(QStringLiteral("%1: %2 (%3 on %4)")
                               .arg(QLatin1String(pair.text))
                               .arg(ratio, 0, 'f', 2)
                               .arg((scheme.*pair.foreground).name(), (scheme.*pair.background).name())));
        }
        // Outlines separate shapes; they only need the non-text contrast.
        QVERIFY(ColorMath::contrastRatio(scheme.outline, scheme.surface) >= 3.0);
    }

    void rolesSitAtTheirTones_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("expectedTone");
        for (const bool dark : { false, true }) {
            const ColorScheme s
                = colorSchemeFromSeed(dark ? Brightness::Dark : Brightness::Light, kDefaultSeedColor);
            const char *b = dark ? "dark" : "light";
            QTest::addRow("%s primary", b) << dark << s.primary << (dark ? 80.0 : 40.0);
            QTest::addRow("%s onPrimary", b) << dark << s.onPrimary << (dark ? 20.0 : 100.0);
            QTest::addRow("%s primaryContainer", b) << dark << s.primaryContainer << (dark ? 30.0 : 90.0);
            QTest::addRow("%s surface", b) << dark << s.surface << (dark ? 6.0 : 98.0);
            QTest::addRow("%s surfaceContainerHigh", b)
                << dark << s.surfaceContainerHigh << (dark ? 17.0 : 92.0);
            QTest::addRow("%s onSurface", b) << dark << s.onSurface << (dark ? 90.0 : 10.0);
            QTest::addRow("%s error", b) << dark << s.error << (dark ? 80.0 : 40.0);
            QTest::addRow("%s inverseSurface", b) << dark << s.inverseSurface << (dark ? 90.0 : 20.0);
        }
    }

    void rolesSitAtTheirTones()
    {
        QFETCH(QColor, color);
        QFETCH(double, expectedTone);
        // 8-bit channels put a colour within about half a tone of where it was computed.
        QVERIFY2(qAbs(tone(color) - expectedTone) < 0.75,
            qPrintable(QStringLiteral("%1 has tone %2").arg(color.name()).arg(tone(color))));
    }

    void primaryKeepsTheSeedsHue_data()
    {
        QTest::addColumn<QRgb>("seed");
        QTest::newRow("default") << kDefaultSeedColor;
        QTest::newRow("violet") << QRgb(0xFF6750A4);
        QTest::newRow("red") << QRgb(0xFFFF0000);
        QTest::newRow("green") << QRgb(0xFF2E7D32);
        QTest::newRow("blue") << QRgb(0xFF1565C0);
    }

    void primaryKeepsTheSeedsHue()
    {
        QFETCH(QRgb, seed);
        const double seedHue = ColorMath::toLch(QColor::fromRgb(seed)).h;
        for (const Brightness b : { Brightness::Light, Brightness::Dark }) {
            const ColorScheme s = colorSchemeFromSeed(b, seed);
            for (const QColor &c : { s.primary, s.primaryContainer, s.secondaryContainer }) {
                double difference = qAbs(ColorMath::toLch(c).h - seedHue);
                difference = std::min(difference, 360 - difference);
                QVERIFY2(difference < 6,
                    qPrintable(QStringLiteral("%1 vs seed hue %2").arg(c.name()).arg(seedHue)));
            }
        }
    }

    void neutralsDoNotTakeTheSeedsColour()
    {
        for (const Brightness b : { Brightness::Light, Brightness::Dark }) {
            const ColorScheme red = colorSchemeFromSeed(b, 0xFFFF0000);
            const ColorScheme blue = colorSchemeFromSeed(b, 0xFF0000FF);
            QCOMPARE(red.surface, blue.surface);
            QCOMPARE(red.surfaceContainerHigh, blue.surfaceContainerHigh);
            QCOMPARE(red.onSurfaceVariant, blue.onSurfaceVariant);
            QVERIFY(red.primary != blue.primary);
            QVERIFY(ColorMath::toLch(red.surface).c < 3);
        }
    }

    void themeFollowsModeAndColours()
    {
        AppTheme theme;
        QSignalSpy changed(&theme, &AppTheme::schemeChanged);
        theme.setMode(AppTheme::Dark);
        QVERIFY(theme.dark());
        QCOMPARE(theme.scheme(), colorSchemeFromSeed(Brightness::Dark, kDefaultSeedColor));
        QCOMPARE(changed.size(), 1);
        theme.setMode(AppTheme::Dark);
        QCOMPARE(changed.size(), 1);

        theme.setPaletteColor(QColor(0xFF0000FF));
        QCOMPARE(theme.seed(), QColor(0xFF0000FF));
        theme.setPrimaryColor(QColor(0xFF2E7D32));
        QCOMPARE(theme.seed(), QColor(0xFF2E7D32));
        QCOMPARE(theme.primary(), colorSchemeFromSeed(Brightness::Dark, 0xFF2E7D32).primary);
        QCOMPARE(changed.size(), 3);
        theme.resetPrimaryColor();
        QCOMPARE(theme.seed(), QColor(0xFF0000FF));
        theme.resetPaletteColor();
        QCOMPARE(theme.seed(), QColor::fromRgb(kDefaultSeedColor));

        theme.setMode(AppTheme::Light);
        QVERIFY(!theme.dark());
        QCOMPARE(theme.surface(), colorSchemeFromSeed(Brightness::Light, kDefaultSeedColor).surface);
    }

    void derivedColours()
    {
        AppTheme theme;
        for (const AppTheme::Mode mode : { AppTheme::Light, AppTheme::Dark }) {
            theme.setMode(mode);
            const bool dark = mode == AppTheme::Dark;
            QCOMPARE(theme.gradientTop().rgb(), theme.primary().rgb());
            QVERIFY(qAbs(theme.gradientTop().alphaF() - 0.10) < 0.003);
            QVERIFY(qAbs(theme.gradientMiddle().alphaF() - (dark ? 0.06 : 0.04)) < 0.003);
            QCOMPARE(theme.gradientMiddle().rgb(), theme.surface().rgb());
            QVERIFY(qAbs(theme.gradientBottom().alphaF() - (dark ? 0.03 : 0.02)) < 0.003);
            QCOMPARE(theme.gradientBottom().rgb(), theme.secondary().rgb());
            QCOMPARE(theme.headerBackdropOpacity(), dark ? 0.93 : 0.95);
            // The elevation tint moves the surface a little towards the primary colour.
            const QColor tinted = theme.tintedSurface();
            const double surfaceTone = tone(theme.surface());
            const double primaryTone = tone(theme.primary());
            QVERIFY(qAbs(tone(tinted) - surfaceTone) > 0.5);
            QVERIFY(qAbs(tone(tinted) - surfaceTone) < 0.15 * qAbs(primaryTone - surfaceTone));
        }
        QCOMPARE(theme.boldHeadlineSmall().weight(), QFont::Bold);
        QCOMPARE(theme.boldHeadlineSmall().pixelSize(), 24);
        QCOMPARE(theme.textBodyLarge().pixelSize(), 16);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_ui_theme.moc"
