#pragma once

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QString>

// The places a picture flies out of when a page opens over them, and back into when it closes
// (QML singleton `Heroes`). A `Hero` lists itself under its tag while it is shown; the page asks for
// the place of a tag only when it opens or closes, so a place that is hidden, transparent, empty or
// outside the window by then is passed over.
class HeroRegistry : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Heroes)
    QML_SINGLETON

public:
    explicit HeroRegistry(QObject *parent = nullptr);

    // Lists `item` under `tag` in place of what it was listed under; an empty tag takes it off the
    // list. An item that is destroyed leaves the list by itself.
    Q_INVOKABLE void setTag(QQuickItem *item, const QString &tag);
    // The item listed under `tag` that is on screen in the window of `within`: shown, not fully
    // transparent, of some size, at least partly inside that window, which must be exposed. Null
    // when there is none.
    Q_INVOKABLE QQuickItem *source(const QString &tag, QQuickItem *within) const;

    bool isListed(const QString &tag) const;

private:
    static bool isOnScreen(const QQuickItem &item);

    QHash<QQuickItem *, QString> m_tags;
};
