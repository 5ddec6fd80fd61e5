#include "core/state/DeviceInfoNotifier.h"

#include "core/state/DeviceInfo.h"

DeviceInfoNotifier::DeviceInfoNotifier(const DeviceRawInfo &raw, QObject *parent)
    : QObject(parent)
    , m_state(deviceInfoFrom(raw))
{ }
