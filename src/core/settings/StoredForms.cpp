#include "core/settings/StoredForms.h"

qint64 colorToArgb(const QColor &color)
{
    return static_cast<qint64>(color.rgba());
}

QColor colorFromArgb(qint64 argb)
{
    return QColor::fromRgba(static_cast<QRgb>(static_cast<quint32>(argb)));
}
