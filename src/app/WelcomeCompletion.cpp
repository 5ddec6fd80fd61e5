#include "app/WelcomeCompletion.h"

#include "core/settings/PreferencesStore.h"

bool isWelcomeCompleted(const PreferencesStore &store)
{
    return store.welcomeCompleted();
}

void markWelcomeCompleted(PreferencesStore &store)
{
    store.setWelcomeCompleted(true);
}
