#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariant>

// Opens the image viewer from QML (singleton `Viewer`) and shows the text a viewer closes with.
class ViewerLauncher : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Viewer)
    QML_SINGLETON

public:
    explicit ViewerLauncher(QQmlEngine *engine, QObject *parent = nullptr);
    static ViewerLauncher *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // The gallery items with these ids, in this order (ids no longer in the gallery are left out),
    // starting at `initialIndex`; `heroTag` empty for each item's own id.
    Q_INVOKABLE void open(
        const QStringList &itemIds, int initialIndex = 0, const QString &heroTag = QString());

public Q_SLOTS:
    // A text result as a notice on the screens below the viewer; anything else is no result.
    void showResult(const QVariant &result);

private:
    QQmlEngine *m_engine;
};
