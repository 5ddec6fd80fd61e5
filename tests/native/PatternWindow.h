#pragma once

#include <QImage>
#include <QPainter>
#include <QRasterWindow>

// A frameless window that paints a picture in which every pixel differs from its neighbours, so a
// capture shows exactly which part of the screen it took.
class PatternWindow : public QRasterWindow
{
public:
    // Two different pictures: the desktop background and a window in front of it.
    enum class Kind { Desktop, Window };

    static QRgb colourAt(Kind kind, int x, int y)
    {
        const int high = ((x >> 8) & 0xf) << 4 | ((y >> 8) & 0xf);
        if (kind == Kind::Desktop)
            return qRgb(x & 0xff, y & 0xff, high);
        return qRgb(0xff - (y & 0xff), x & 0xff, 0xff - high);
    }

    explicit PatternWindow(Kind kind, const QRect &geometry, QWindow *parent = nullptr)
        : QRasterWindow(parent)
        , m_kind(kind)
    {
        setFlags(Qt::FramelessWindowHint | (parent ? Qt::SubWindow : Qt::Window));
        setGeometry(geometry);
    }

    Kind kind() const { return m_kind; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QImage picture(size(), QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = colourAt(m_kind, x, y);
        }
        QPainter(this).drawImage(0, 0, picture);
    }

private:
    Kind m_kind;
};
