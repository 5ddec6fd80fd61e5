#pragma once

#include <functional>

#include <QImage>
#include <QString>

// The first pixel of the picture that differs from what `expected` says, described; empty when
// every pixel matches.
inline QString firstDifference(const QImage &picture, const std::function<QRgb(int x, int y)> &expected)
{
    if (picture.isNull())
        return QStringLiteral("no picture");
    const QImage plain = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < plain.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(plain.constScanLine(y));
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb want = expected(x, y) | 0xff000000u;
            if (line[x] != want)
                return QStringLiteral("pixel %1,%2 is #%3, expected #%4")
                    .arg(x)
                    .arg(y)
                    .arg(line[x] & 0xffffff, 6, 16, QLatin1Char('0'))
                    .arg(want & 0xffffff, 6, 16, QLatin1Char('0'));
        }
    }
    return {};
}
