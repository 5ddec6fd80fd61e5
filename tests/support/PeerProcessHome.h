#pragma once

// What the peer programs of the two-host tests share: a home of their own, and their events on
// standard output, one a line.
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

// Points every per-user folder into `home`, so the instance has its own preferences and key.
inline void useHome(const QString &home)
{
    for (const char *name : { "data", "config", "cache", "runtime" })
        QDir(home).mkpath(QString::fromLatin1(name));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/cache")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home + QStringLiteral("/runtime")));
    // No secret service here: the key stays in the preference file.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvanta-system-test");
}

// Writes one event line for the driver and flushes it at once.
inline void emitEvent(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}
