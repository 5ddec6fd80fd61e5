#pragma once

#include <functional>
#include <optional>

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJSValue>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include "core/async/Lifetime.h"
#include "core/records/DeviceType.h"
#include "core/records/GalleryItem.h"
#include "ui/gallery/GalleryFilters.h"

class GalleryFilterMemory;
class GalleryNotifier;
class PairedDevicesNotifier;
class QMimeData;

// The gallery page's state over the gallery list: the sender chips and the chosen filter, the
// pictures that filter shows (the rows, in the order shown), and the selection with what the
// selection bar does to it. Created by the page; it takes the gallery, the paired devices and the
// remembered filter from the screens' engine. A change of the gallery moves, inserts and removes
// rows rather than resetting them, so the grid keeps its place while pictures come and go.
//
// The bar's actions answer through a JS callback once their gallery action has finished:
// done(count, errorText), count being the size of the selection then, or -1 when the action failed.
class GalleryPageModel : public QAbstractListModel, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    // The sender chips: {label (shortened; empty for this device), thisDevice, deviceType (-1 for
    // none), fingerprint}.
    Q_PROPERTY(QVariantList senders READ senders NOTIFY sendersChanged)
    // -1 all pictures, -2 the trash, else the position of a sender chip.
    Q_PROPERTY(int filterIndex READ filterIndex NOTIFY filterIndexChanged)
    Q_PROPERTY(bool trashView READ trashView NOTIFY filterIndexChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectingChanged)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY selectionChanged)
    // Every picture shown is selected.
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY selectionChanged)
    // The picture whose drag out of the window runs, empty while none does.
    Q_PROPERTY(QString draggedId READ draggedId NOTIFY draggedIdChanged)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        FileNameRole,
        ImageUrlRole,
        SelectedRole,
    };

    explicit GalleryPageModel(QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override { }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariantList senders() const;
    int filterIndex() const { return m_filterIndex; }
    bool trashView() const { return m_filterIndex == kTrashFilter; }
    int count() const { return int(m_visible.size()); }
    bool selecting() const { return m_selecting; }
    int selectionCount() const { return int(m_selection.size()); }
    bool allSelected() const;
    QString draggedId() const { return m_draggedId; }
    const QList<GalleryItem> &visibleItems() const { return m_visible; }
    const QStringList &selection() const { return m_selection; }

    // A chip was tapped (-1 all, -2 the trash, else a sender's position): leaves selection mode,
    // starts the purge of the trash for the trash chip, and remembers the choice.
    Q_INVOKABLE void chooseFilter(int value);

    // Selection mode with that picture alone selected, or nothing (an empty id).
    Q_INVOKABLE void startSelection(const QString &id = QString());
    Q_INVOKABLE void toggle(int row);
    // A tap: toggles the picture while selecting, else opens the viewer on the pictures shown.
    Q_INVOKABLE void tap(int row);
    // A long press: starts selection mode with the picture, or adds it while selecting.
    Q_INVOKABLE void pressAndHold(int row);
    Q_INVOKABLE void selectAll();
    // Selects the pictures shown that are not selected; with none, selection mode ends.
    Q_INVOKABLE void invertSelection();
    Q_INVOKABLE void leaveSelection();
    // Selects every picture shown without starting selection mode (the trash's "Empty Now").
    Q_INVOKABLE void selectAllForEmptying();
    // The file name of the first selected picture, for the question before a deletion; empty when
    // it is not shown.
    Q_INVOKABLE QString firstSelectedFileName() const;

    Q_INVOKABLE void moveSelectionToTrash(const QJSValue &done);
    Q_INVOKABLE void restoreSelection(const QJSValue &done);
    // Deletes the selected pictures that are in the trash, and no others.
    Q_INVOKABLE void deleteSelectionPermanently(const QJSValue &done);

    // Starts dragging the picture of `row` out of the window, on the next turn of the event loop
    // (the drag runs its own loop, which must not run inside the tile's pointer handling); `source`
    // is the item the pointer went down on, which lets go of it.
    Q_INVOKABLE void dragOut(int row, QQuickItem *source);
    // The ids a drag from `row` carries: its own picture first, then, when two or more other
    // pictures are selected, those in the order shown.
    QStringList dragItemIds(int row) const;
    // The data of that drag.
    QMimeData *dragMimeData(int row) const;

Q_SIGNALS:
    void sendersChanged();
    void filterIndexChanged();
    void countChanged();
    void selectingChanged();
    void selectionChanged();
    void draggedIdChanged();

private:
    void rebuild();
    void applyVisible(QList<GalleryItem> visible);
    void reindex();
    void setSelection(QStringList ids);
    void setSelecting(bool selecting);
    bool isSelected(const QString &id) const { return m_selectedIds.contains(id); }
    QString idAt(int row) const;
    QStringList pathsOf(const QStringList &ids) const;
    void runDrag(const QStringList &ids, QPointer<QQuickItem> source);
    QCoro::Task<void> runSelectionAction(
        std::function<QCoro::Task<void>(QSet<QString>)> action, QJSValue done);

    QPointer<GalleryNotifier> m_gallery;
    QPointer<PairedDevicesNotifier> m_paired;
    QPointer<GalleryFilterMemory> m_memory;
    QQmlEngine *m_engine = nullptr;
    DeviceType m_thisDeviceType = DeviceType::linux;

    QList<GallerySenderFilter> m_senders;
    int m_filterIndex = kAllPicturesFilter;
    QList<GalleryItem> m_visible;
    QHash<QString, int> m_rows;

    bool m_selecting = false;
    QStringList m_selection;
    QSet<QString> m_selectedIds;
    QString m_draggedId;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
