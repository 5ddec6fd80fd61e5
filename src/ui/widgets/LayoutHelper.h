#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>
#include <QVariantMap>

// The layout rules of the screens for QML (singleton `LayoutHelper`): the compact switch, the
// readable content width, the page and dialog widths, and the application icon for a pixel ratio.
class LayoutHelper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(double wideFromWidth READ wideFromWidth CONSTANT)
    Q_PROPERTY(double maximumContentWidth READ maximumContentWidth CONSTANT)
    Q_PROPERTY(double pageBodyMaximumWidth READ pageBodyMaximumWidth CONSTANT)
    Q_PROPERTY(double dialogContentMaximumWidth READ dialogContentMaximumWidth CONSTANT)

public:
    explicit LayoutHelper(QObject *parent = nullptr);

    double wideFromWidth() const;
    double maximumContentWidth() const;
    double pageBodyMaximumWidth() const { return 540; }
    double dialogContentMaximumWidth() const { return 372; }

    Q_INVOKABLE bool isCompact(double windowWidth) const;
    // {width, left, right} of ContentWidth::create.
    Q_INVOKABLE QVariantMap contentWidth(
        double availableWidth, double insetLeft = 0, double insetRight = 0) const;
    // {left, top, right, bottom}; `contentWidth` as returned above.
    Q_INVOKABLE QVariantMap contentPadding(const QVariantMap &contentWidth, double extra, double top = 0,
        double bottom = 0, double minimumSide = 0) const;

    // "assets/img/app_icon-256.png", "-512" or "-1024" for the screen's pixel ratio.
    Q_INVOKABLE QString appIconAsset(double devicePixelRatio) const;
    Q_INVOKABLE QUrl appIconUrl(double devicePixelRatio) const;
    static QString appIconAssetFor(double devicePixelRatio);
};
