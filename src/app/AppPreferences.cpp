#include "app/AppPreferences.h"

#include "core/settings/InitPreferences.h"
#include "gallery/GalleryDirectory.h"
#include "protocol/security/DeviceIdentity.h"

QCoro::Task<std::shared_ptr<PreferencesStore>> openAppPreferences()
{
    co_return co_await initPreferences({
        .createIdentity = [] { return createStoredSecurityContext(); },
        .galleryDirectory = [] { return galleryDirectory(); },
    });
}
