#pragma once

#include <QList>
#include <QString>

// The usable local IPv4 addresses, the preferred one first. Each refresh builds a new record.
struct NetworkState
{
    QList<QString> localIps;
    bool initialized = false;

    bool operator==(const NetworkState &) const = default;

    static constexpr char typeName[] = "NetworkState";
    QString toString() const;
};

size_t qHash(const NetworkState &state, size_t seed = 0) noexcept;
