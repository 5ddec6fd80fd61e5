#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// The root listener: every log record that passes the root level becomes text lines on the
// standard output:
//   2025-03-07 14:05:09.123    [INFO] [Server] Server stopped.
// then the error and the stack trace, when the record carries them, on lines of their own.
void printLogRecord(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Makes printLogRecord Qt's message handler; returns the handler it replaces.
QtMessageHandler installLogPrinter();

// "FINE", "INFO", "WARNING", "SEVERE" (critical and fatal).
QString logLevelName(QtMsgType type);

// The lines printLogRecord prints for a record made at `time` (local), without the final
// line break. The message's first line is the main line; its further lines follow as they are.
QString formatLogRecord(QtMsgType type, const char *category, const QString &message, const QDateTime &time);
