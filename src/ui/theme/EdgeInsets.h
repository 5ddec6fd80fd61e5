#pragma once

#include <QObject>
#include <QQmlEngine>

// The space the screen's system bars take at each edge, as QML reads it (`edgeInsets`).
struct EdgeInsets
{
    Q_GADGET
    QML_VALUE_TYPE(edgeInsets)
    Q_PROPERTY(double left MEMBER left)
    Q_PROPERTY(double top MEMBER top)
    Q_PROPERTY(double right MEMBER right)
    Q_PROPERTY(double bottom MEMBER bottom)

public:
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    bool operator==(const EdgeInsets &) const = default;
};
