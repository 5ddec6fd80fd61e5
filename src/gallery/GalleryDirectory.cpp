#include "gallery/GalleryDirectory.h"

#include "core/platform/ApplicationSupport.h"

QString galleryDirectory()
{
    return applicationSupportDirectory() + QStringLiteral("/Gallery");
}
