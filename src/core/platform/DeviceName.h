#pragma once

#include <QString>

// This computer's name as other devices first see it: the host name, or "My Device" when the
// system has none.
QString defaultDeviceName();

// The rule behind defaultDeviceName for a given computer name.
QString deviceNameOrFallback(const QString &computerName);
