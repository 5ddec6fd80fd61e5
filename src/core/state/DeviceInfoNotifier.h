#pragma once

#include <QObject>

#include "core/state/DeviceRawInfo.h"

// Holder of the device information the rest of the program reads: this machine's facts as the
// start-up read them, with its type (deviceInfoFrom). The facts do not change while the program
// runs, so neither does the record.
class DeviceInfoNotifier : public QObject
{
    Q_OBJECT

public:
    explicit DeviceInfoNotifier(const DeviceRawInfo &raw, QObject *parent = nullptr);

    const DeviceRawInfo &state() const { return m_state; }

private:
    const DeviceRawInfo m_state;
};
