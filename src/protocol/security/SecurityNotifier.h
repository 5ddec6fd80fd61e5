#pragma once

#include <QObject>

#include "core/records/StoredSecurityContext.h"

class PreferencesStore;

// Holder of this device's identity, loaded from the preference store when the holder is made.
// The identity never changes while the process runs.
class SecurityNotifier : public QObject
{
    Q_OBJECT

public:
    explicit SecurityNotifier(const PreferencesStore &store, QObject *parent = nullptr);

    const StoredSecurityContext &state() const { return m_state; }

private:
    const StoredSecurityContext m_state;
};
