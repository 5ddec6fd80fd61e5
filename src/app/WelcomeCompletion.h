#pragma once

class PreferencesStore;

// Whether the user has finished the welcome pages once ("welcome_completed"; absent: no).
bool isWelcomeCompleted(const PreferencesStore &store);

// Stores "welcome_completed" = true; when it returns the file holds it. Throws PreferencesError
// when the write fails, and then the welcome stays.
void markWelcomeCompleted(PreferencesStore &store);
