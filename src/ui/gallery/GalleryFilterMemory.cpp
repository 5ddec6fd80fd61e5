#include "ui/gallery/GalleryFilterMemory.h"

GalleryFilterMemory::GalleryFilterMemory(QObject *parent)
    : QObject(parent)
{ }
