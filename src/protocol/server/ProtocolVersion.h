#pragma once

#include <QString>

// The protocol version this program speaks; peers accept any version that begins with its
// first letter.
inline const QString kProtocolVersion = QStringLiteral("K10");

inline bool isCompatibleProtocolVersion(const QString &version)
{
    return version.startsWith(kProtocolVersion.front());
}
