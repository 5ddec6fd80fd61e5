#pragma once

#include <functional>

#include <QDateTime>
#include <QStringList>

#include "core/records/Device.h"
#include "core/records/LogEntry.h"
#include "core/state/NetworkLog.h"
#include "core/state/NetworkLogNotifier.h"

// A clock the test moves by hand.
class ManualClock
{
public:
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

    void advanceSeconds(qint64 seconds) { now = now.addSecs(seconds); }
    QDateTime secondsAgo(qint64 seconds) const { return now.addSecs(-seconds); }
    auto function()
    {
        return [this] { return now; };
    }
};

// Collects the lines added to the in-app network log while it lives.
class NetworkLogCapture
{
public:
    NetworkLogCapture() { m_log.clear(); }

    QStringList lines() const
    {
        QStringList texts;
        for (const LogEntry &entry : m_log.state())
            texts.append(entry.log);
        return texts;
    }
    void clear() { m_log.clear(); }

private:
    NetworkLogNotifier m_log { &processNetworkLog() };
};

inline Device nearbyDevice(const QString &ip, const QString &fingerprint,
    const QString &alias = QStringLiteral("Desk"), qint64 port = 49283)
{
    return Device {
        .ip = ip,
        .port = port,
        .fingerprint = fingerprint,
        .alias = alias,
        .deviceModel = std::nullopt,
        .deviceType = DeviceType::linux,
        .monitorCount = 1,
    };
}

// Records the messages of some logging categories while it lives (others pass on).
class LogRecorder
{
public:
    struct Line
    {
        QString category;
        QString text;
    };

    explicit LogRecorder(QStringList categories)
        : m_categories(std::move(categories))
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&LogRecorder::handle);
    }
    ~LogRecorder()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }

    QStringList lines(const QString &category) const
    {
        QStringList texts;
        for (const Line &line : m_lines) {
            if (line.category == category)
                texts.append(line.text);
        }
        return texts;
    }
    qsizetype count(const QString &category, const QString &text) const
    {
        return lines(category).count(text);
    }
    void clear() { m_lines.clear(); }
    // Called with every recorded line as it comes.
    std::function<void(const Line &)> onLine;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        LogRecorder *self = s_current;
        const QString category = QString::fromLatin1(context.category ? context.category : "");
        if (self && self->m_categories.contains(category)) {
            self->m_lines.append({ category, text });
            if (self->onLine)
                self->onLine(self->m_lines.last());
        } else if (self && self->m_previous)
            self->m_previous(type, context, text);
    }

    static inline LogRecorder *s_current = nullptr;
    QStringList m_categories;
    QtMessageHandler m_previous = nullptr;
    QList<Line> m_lines;
};
