// Reads the clipboard from a process of its own, as another program would, and prints what it
// found: "formats: ...", "image: WxH #rrggbb" (the pixel at 0,0) and "urls: ...".
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTextStream>
#include <QUrl>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return 1;
    out << "formats: " << data->formats().join(QLatin1Char(' ')) << '\n';
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (!image.isNull())
        out << "image: " << image.width() << 'x' << image.height() << ' ' << QColor(image.pixel(0, 0)).name()
            << '\n';
    QStringList urls;
    for (const QUrl &url : data->urls())
        urls.append(url.toString());
    out << "urls: " << urls.join(QLatin1Char(' ')) << '\n';
    return 0;
}
