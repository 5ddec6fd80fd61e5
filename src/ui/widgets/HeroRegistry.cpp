#include "ui/widgets/HeroRegistry.h"

#include <QQuickWindow>

HeroRegistry::HeroRegistry(QObject *parent)
    : QObject(parent)
{ }

void HeroRegistry::setTag(QQuickItem *item, const QString &tag)
{
    if (!item)
        return;
    if (tag.isEmpty()) {
        if (m_tags.remove(item))
            disconnect(item, nullptr, this, nullptr);
        return;
    }
    if (!m_tags.contains(item))
        connect(item, &QObject::destroyed, this, [this, item] { m_tags.remove(item); });
    m_tags.insert(item, tag);
}

QQuickItem *HeroRegistry::source(const QString &tag, QQuickItem *within) const
{
    QQuickWindow *window = within ? within->window() : nullptr;
    if (!window || !window->isExposed())
        return nullptr;
    for (auto it = m_tags.cbegin(); it != m_tags.cend(); ++it) {
        if (it.value() == tag && it.key()->window() == window && isOnScreen(*it.key()))
            return it.key();
    }
    return nullptr;
}

bool HeroRegistry::isListed(const QString &tag) const
{
    for (const QString &listed : m_tags)
        if (listed == tag)
            return true;
    return false;
}

bool HeroRegistry::isOnScreen(const QQuickItem &item)
{
    if (!item.isVisible() || item.width() <= 0 || item.height() <= 0)
        return false;
    for (const QQuickItem *level = &item; level; level = level->parentItem())
        if (level->opacity() <= 0)
            return false;
    const QRectF scene = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    const QRectF window(QPointF(0, 0), item.window()->size());
    return scene.intersects(window);
}
