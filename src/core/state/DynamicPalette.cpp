#include "core/state/DynamicPalette.h"

#include <cstdio>

#include <QGuiApplication>
#include <QPalette>

namespace {

// The highlight of the palette Qt uses when the platform theme supplies none.
const QColor kQtFallbackHighlight(0x30, 0x8c, 0xc6);

void print(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

std::optional<DynamicPalette> dynamicPaletteFromHighlight(const QColor &highlight)
{
    if (!highlight.isValid() || highlight.rgb() == kQtFallbackHighlight.rgb())
        return std::nullopt;
    QColor opaque = highlight;
    opaque.setAlpha(255);
    return DynamicPalette { opaque };
}

std::optional<DynamicPalette> readDynamicPalette()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        print("Accent color could not be obtained: no GUI application");
        return std::nullopt;
    }
    const QColor highlight = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    std::optional<DynamicPalette> palette = dynamicPaletteFromHighlight(highlight);
    if (palette)
        print(qPrintable(QStringLiteral("Accent color detected: %1").arg(palette->primary.name())));
    return palette;
}
