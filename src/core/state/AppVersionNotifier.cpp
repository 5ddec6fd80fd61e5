#include "core/state/AppVersionNotifier.h"

#include "core/state/AppVersion.h"

AppVersionNotifier::AppVersionNotifier(QObject *parent)
    : QObject(parent)
    , m_state(appVersion())
{ }
