#pragma once

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QJSValue>
#include <QQmlEngine>

#include "core/async/Lifetime.h"
#include "ui/viewer/ViewerArgs.h"

class GalleryNotifier;
class TranslationProvider;

// The viewer's own list of pictures (its ViewerArgs) as the pages of the page view. It never reads
// the gallery list after it was made: its trash, restore, delete and undo change the stored gallery
// through the gallery actions and then mirror the change in this list.
//
// The operations answer through a JS callback once their gallery action has finished:
// done(ok, errorText) for trash, restore and delete, done(index, errorText) for undo
// (index -1: nothing to undo, or the error).
class ImageViewerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by openImageViewer")

    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int initialIndex READ initialIndex CONSTANT)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        FileNameRole,
        ImageUrlRole,
        HeroTagRole,
        AliasRole,
        DateTextRole,
        InTrashRole,
        DaysLeftRole,
        DecodableRole,
        FilePathRole,
        FingerprintRole,
    };

    ImageViewerModel(
        ViewerArgs args, GalleryNotifier &gallery, TranslationProvider &texts, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_args.items.size()); }
    int initialIndex() const { return m_args.initialIndex; }
    const ViewerArgs &args() const { return m_args; }

    // The roles of one page as a map (empty outside the list).
    Q_INVOKABLE QVariantMap item(int index) const;
    Q_INVOKABLE void trashOrRestoreAt(int index, bool restore, const QJSValue &done);
    Q_INVOKABLE void deletePermanentlyAt(int index, const QJSValue &done);
    Q_INVOKABLE void undoLastRemoval(const QJSValue &done);

Q_SIGNALS:
    void countChanged();

private:
    QCoro::Task<void> runTrashOrRestore(int index, bool restore, QJSValue done);
    QCoro::Task<void> runDeletePermanently(int index, QJSValue done);
    QCoro::Task<void> runUndo(QJSValue done);
    void removeAt(int index);
    bool decodable(const GalleryItem &item) const;

    ViewerArgs m_args;
    GalleryNotifier &m_gallery;
    TranslationProvider &m_texts;
    // Whether each file (by id and version) holds a picture, read from its header once.
    mutable QHash<QString, bool> m_decodable;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
