#include "core/logging/LogWithError.h"

void logWithError(QtMsgType type, LoggerFunction category, const QString &message, const QString &error,
    const QString &stackTrace)
{
    const QLoggingCategory &logger = category();
    if (!logger.isEnabled(type))
        return;
    QString text = message;
    if (!error.isEmpty())
        text += QLatin1Char('\n') + error;
    if (!stackTrace.isEmpty())
        text += QLatin1Char('\n') + stackTrace;
    const QMessageLogger messageLogger(nullptr, 0, nullptr, logger.categoryName());
    const QByteArray utf8 = text.toUtf8();
    switch (type) {
    case QtDebugMsg:
        messageLogger.debug("%s", utf8.constData());
        break;
    case QtInfoMsg:
        messageLogger.info("%s", utf8.constData());
        break;
    case QtWarningMsg:
        messageLogger.warning("%s", utf8.constData());
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        messageLogger.critical("%s", utf8.constData());
        break;
    }
}

void logWarning(
    LoggerFunction category, const QString &message, const std::exception &error, const QString &stackTrace)
{
    logWithError(QtWarningMsg, category, message, QString::fromUtf8(error.what()), stackTrace);
}
