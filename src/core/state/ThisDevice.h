#pragma once

#include <optional>

#include <QStringList>

#include "core/records/Device.h"
#include "core/records/StoredSecurityContext.h"
#include "core/state/DeviceRawInfo.h"

// What this device's description takes from the running server.
struct RunningServerFacts
{
    QString alias; // the name the server was started with
    qint64 port = 0;

    bool operator==(const RunningServerFacts &) const = default;
};

// This device as a Device: the first local address (or "-"), the running server's port and
// name (or -1 and "-" while none runs), its own fingerprint and its device information.
Device thisDevice(const DeviceRawInfo &deviceInfo, const StoredSecurityContext &security,
    const QStringList &localIps, const std::optional<RunningServerFacts> &server);
