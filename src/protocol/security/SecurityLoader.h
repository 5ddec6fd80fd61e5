#pragma once

#include "core/records/StoredSecurityContext.h"

class PreferencesStore;

// This device's key material from the preference store ("key" comes back unprotected). The
// start-up guarantees that all three keys exist; a missing one throws std::logic_error.
StoredSecurityContext loadStoredSecurityContext(const PreferencesStore &store);
