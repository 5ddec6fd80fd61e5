#include "core/logging/LogPrinter.h"

#include <cstdio>

#include <QMutex>

namespace {

QString formatLogTime(const QDateTime &time)
{
    // Qt keeps milliseconds only, so the microsecond digits (printed only when not zero)
    // never appear.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

} // namespace

QString logLevelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("FINE");
    case QtInfoMsg:
        return QStringLiteral("INFO");
    case QtWarningMsg:
        return QStringLiteral("WARNING");
    case QtCriticalMsg:
    case QtFatalMsg:
        return QStringLiteral("SEVERE");
    }
    return QStringLiteral("INFO");
}

QString formatLogRecord(QtMsgType type, const char *category, const QString &message, const QDateTime &time)
{
    const QString level
        = (QLatin1Char('[') + logLevelName(type) + QLatin1Char(']')).rightJustified(9, QLatin1Char(' '));
    const QString logger = QString::fromUtf8(category ? category : "default");
    return formatLogTime(time) + QLatin1Char(' ') + level + QStringLiteral(" [") + logger
        + QStringLiteral("] ") + message;
}

void printLogRecord(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray text
        = formatLogRecord(type, context.category, message, QDateTime::currentDateTime()).toUtf8() + '\n';
    // Workers may log too; one record's lines stay together.
    static QBasicMutex mutex;
    const QMutexLocker locker(&mutex);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

QtMessageHandler installLogPrinter()
{
    return qInstallMessageHandler(printLogRecord);
}
