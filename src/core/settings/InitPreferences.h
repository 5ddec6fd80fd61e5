#pragma once

#include <functional>
#include <memory>

#include <QCoro/QCoroTask>

#include "core/records/StoredSecurityContext.h"
#include "core/settings/PreferencesStore.h"

// What the preference set-up takes from the layers above it.
struct PreferenceSetUp
{
    // New key material for this device, made when the store has none (or lost its key). Throws
    // when it cannot be made.
    std::function<StoredSecurityContext()> createIdentity;
    // The gallery's folder, handed to the store.
    std::function<QString()> galleryDirectory;
};

// Opens the preference store in the application-support folder, migrates it to version 2 and
// creates what a first start lacks (the key material, the device name). Runs once, before any
// holder exists. The stored language is left to the caller: PreferencesStore::localeTag().
//
// Throws PreferencesError when the store cannot be opened ("The preference store could not be
// initialised: ..." naming the file, which is left as it is), when a value has the wrong type
// for the migration, or when a write fails; whatever createIdentity throws when the key material
// cannot be made.
QCoro::Task<std::shared_ptr<PreferencesStore>> initPreferences(PreferenceSetUp setUp);

// The file of the preference store inside a given folder.
QString preferencesFilePath(const QString &applicationSupportDirectory);
