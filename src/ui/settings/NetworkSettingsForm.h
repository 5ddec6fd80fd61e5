#pragma once

#include <optional>

#include <QString>

// The texts of the network settings dialog as typed, and what they mean once read. Every value is
// checked before anything is stored: one bad field and the form stores nothing.
struct NetworkSettingsForm
{
    QString port;
    QString multicast; // group, optionally ":" and a UDP port
    QString range;
    bool multicastScan = true;
    bool mdnsScan = true;
    bool fullNetScan = true;
};

struct NetworkSettingsValues
{
    qint64 port = 0;
    QString multicastGroup;
    std::optional<qint64> multicastPort; // none: the announcements use `port`
    std::optional<QString> scanIpRange; // none: the scans cover the local /24 networks

    bool operator==(const NetworkSettingsValues &) const = default;
};

// The field a form is refused for, and the text key of the error the dialog shows.
struct NetworkSettingsError
{
    enum class Field { port, multicast, range };
    Field field;
    QString textKey;
};

struct NetworkSettingsReading
{
    std::optional<NetworkSettingsValues> values;
    std::optional<NetworkSettingsError> error;
};

// An empty port field means the default port; otherwise 1-65535. The multicast text must be an
// IPv4 group in 224.0.0.0/4, optionally followed by ":" and a port of 1-65535. A range must be one
// the scans accept (private or link-local, bounded); a blank one means none. The range is kept as
// typed (trimmed), not rewritten.
NetworkSettingsReading readNetworkSettingsForm(const NetworkSettingsForm &form);

// The dialog's multicast text for the stored values: the group, and ":" and the port when one is set.
QString multicastText(const QString &group, std::optional<qint64> port);
