// orvanta_screengrab OUTPUT.png [X Y WIDTH HEIGHT]: saves what the X display shows (the whole
// screen, or the given rectangle). Used by scripts/screenshot-home under Xvfb.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1 && args.size() != 5) {
        std::fprintf(stderr, "usage: orvanta_screengrab OUTPUT.png [X Y WIDTH HEIGHT]\n");
        return 2;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    QPixmap shot = args.size() == 5
        ? screen->grabWindow(0, args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt())
        : screen->grabWindow(0);
    if (shot.isNull() || !shot.save(args[0], "PNG")) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(args[0]));
        return 1;
    }
    return 0;
}
