#include "ui/widgets/LayoutHelper.h"

#include "ui/widgets/CompactLayout.h"
#include "ui/widgets/ContentWidth.h"

#include <cmath>

LayoutHelper::LayoutHelper(QObject *parent)
    : QObject(parent)
{ }

double LayoutHelper::wideFromWidth() const
{
    return CompactLayout::kWideFromWidth;
}

double LayoutHelper::maximumContentWidth() const
{
    return ContentWidth::kMaximumWidth;
}

bool LayoutHelper::isCompact(double windowWidth) const
{
    return CompactLayout::forWindowWidth(windowWidth).compact;
}

QVariantMap LayoutHelper::contentWidth(double availableWidth, double insetLeft, double insetRight) const
{
    const ContentWidth cw = ContentWidth::create(availableWidth, QMarginsF(insetLeft, 0, insetRight, 0));
    return { { QStringLiteral("width"), cw.width }, { QStringLiteral("left"), cw.left },
        { QStringLiteral("right"), cw.right } };
}

QVariantMap LayoutHelper::contentPadding(
    const QVariantMap &contentWidth, double extra, double top, double bottom, double minimumSide) const
{
    const ContentWidth cw { contentWidth.value(QStringLiteral("width")).toDouble(),
        contentWidth.value(QStringLiteral("left")).toDouble(),
        contentWidth.value(QStringLiteral("right")).toDouble() };
    const QMarginsF padding = ::contentPadding(cw, extra, top, bottom, minimumSide);
    return { { QStringLiteral("left"), padding.left() }, { QStringLiteral("top"), padding.top() },
        { QStringLiteral("right"), padding.right() }, { QStringLiteral("bottom"), padding.bottom() } };
}

QString LayoutHelper::appIconAsset(double devicePixelRatio) const
{
    return appIconAssetFor(devicePixelRatio);
}

QUrl LayoutHelper::appIconUrl(double devicePixelRatio) const
{
    return QUrl(QStringLiteral("qrc:/") + appIconAssetFor(devicePixelRatio));
}

QString LayoutHelper::appIconAssetFor(double devicePixelRatio)
{
    const double size = devicePixelRatio * 256;
    if (size <= 256)
        return QStringLiteral("assets/img/app_icon-256.png");
    if (size > 512 || std::isnan(size))
        return QStringLiteral("assets/img/app_icon-1024.png");
    return QStringLiteral("assets/img/app_icon-512.png");
}
