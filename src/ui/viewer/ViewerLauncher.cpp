#include "ViewerLauncher.h"

#include <QHash>

#include "app/AppContainer.h"
#include "gallery/store/GalleryNotifier.h"
#include "ui/shell/QmlBridge.h"
#include "ui/viewer/OpenImageViewer.h"
#include "ui/widgets/Notices.h"

ViewerLauncher::ViewerLauncher(QQmlEngine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{ }

ViewerLauncher *ViewerLauncher::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    return new ViewerLauncher(qmlEngine);
}

void ViewerLauncher::open(const QStringList &itemIds, int initialIndex, const QString &heroTag)
{
    const QList<GalleryItem> &gallery = QmlBridge::context(m_engine).container->gallery().state();
    QHash<QString, const GalleryItem *> byId;
    for (const GalleryItem &item : gallery)
        byId.insert(item.id, &item);
    QList<GalleryItem> items;
    int start = 0;
    for (int i = 0; i < itemIds.size(); ++i) {
        const GalleryItem *item = byId.value(itemIds.at(i));
        if (!item)
            continue;
        if (i <= initialIndex)
            start = int(items.size());
        items.append(*item);
    }
    openImageViewer(m_engine, items, start, heroTag);
}

void ViewerLauncher::showResult(const QVariant &result)
{
    if (result.typeId() != QMetaType::QString || result.toString().isEmpty())
        return;
    if (auto *notices = QmlBridge::singleton<Notices>(*m_engine, "Notices"))
        notices->showSnack(result.toString());
}
