#include "app/AppPreferences.h"

#include <QDir>

#include "core/logging/Loggers.h"
#include "core/settings/InitPreferences.h"
#include "core/settings/PreferencesStore.h"
#include "gallery/GalleryDirectory.h"
#include "protocol/security/DeviceIdentity.h"

QCoro::Task<std::shared_ptr<PreferencesStore>> openAppPreferences()
{
    std::shared_ptr<PreferencesStore> store = co_await initPreferences({
        .createIdentity = [] { return createStoredSecurityContext(); },
        .galleryDirectory = [] { return galleryDirectory(); },
    });
    // The folder is there from the first start, where the user can find it before any picture
    // arrives. A start goes on without it: every picture written later makes it or says why not.
    if (!QDir().mkpath(store->galleryDir()))
        qCWarning(lcInit).noquote() << "Could not create the gallery folder" << store->galleryDir();
    co_return store;
}
