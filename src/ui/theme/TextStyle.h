#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>

// A text style that carries more than a font: the line height (a factor of the font size, as
// Text.ProportionalHeight takes it) and the colour. QML reads it as `textStyle`.
struct TextStyle
{
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(QFont font MEMBER font)
    Q_PROPERTY(double lineHeight MEMBER lineHeight)
    Q_PROPERTY(QColor color MEMBER color)

public:
    QFont font;
    double lineHeight = 1.0;
    QColor color;

    bool operator==(const TextStyle &) const = default;
};
