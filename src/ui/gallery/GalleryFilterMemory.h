#pragma once

#include <QObject>
#include <QQmlEngine>

#include "ui/gallery/GalleryFilters.h"

// The gallery filter the user chose last (QML singleton `GalleryFilterMemory`). It outlives the
// gallery page, so that a page built again finds the chosen sender again, by its fingerprint.
class GalleryFilterMemory : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit GalleryFilterMemory(QObject *parent = nullptr);

    const RememberedGalleryFilter &remembered() const { return m_remembered; }
    void remember(const RememberedGalleryFilter &filter) { m_remembered = filter; }

private:
    RememberedGalleryFilter m_remembered;
};
