#include "protocol/security/SecurityNotifier.h"

#include "protocol/security/SecurityLoader.h"

SecurityNotifier::SecurityNotifier(const PreferencesStore &store, QObject *parent)
    : QObject(parent)
    , m_state(loadStoredSecurityContext(store))
{ }
