#pragma once

#include <memory>

#include <QCoro/QCoroTask>

#include "core/settings/PreferencesStore.h"

// Opens the preference store in the application-support folder, migrates it to version 2 and
// creates what a first start lacks (the key material, the device name). Runs once, before any
// holder exists. The stored language is left to the caller: PreferencesStore::localeTag().
//
// Throws PreferencesError when the store cannot be opened ("The preference store could not be
// initialised: ..." naming the file, which is left as it is), when a value has the wrong type
// for the migration, or when a write fails; IdentityError when the key material cannot be made.
QCoro::Task<std::shared_ptr<PreferencesStore>> initPreferences();

// The file of the preference store inside a given folder.
QString preferencesFilePath(const QString &applicationSupportDirectory);
