#pragma once

#include <exception>

#include <QLoggingCategory>
#include <QString>

// The function Q_DECLARE_LOGGING_CATEGORY declares (lcInit, lcServer, ...).
using LoggerFunction = const QLoggingCategory &(*)();

// A record with an error and, optionally, a stack trace: the printer shows the message, then
// the error, then the stack trace, each on its own line(s). Empty texts are left out.
// Usage: logWarning(lcTrayHelper, QStringLiteral("Failed to init tray"), error);
void logWithError(QtMsgType type, LoggerFunction category, const QString &message, const QString &error,
    const QString &stackTrace = QString());

inline void logWarning(LoggerFunction category, const QString &message, const QString &error,
    const QString &stackTrace = QString())
{
    logWithError(QtWarningMsg, category, message, error, stackTrace);
}

void logWarning(LoggerFunction category, const QString &message, const std::exception &error,
    const QString &stackTrace = QString());

inline void logInfo(LoggerFunction category, const QString &message, const QString &error,
    const QString &stackTrace = QString())
{
    logWithError(QtInfoMsg, category, message, error, stackTrace);
}
