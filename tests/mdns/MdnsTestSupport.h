#pragma once

// Helpers of the mDNS tests: a recorder of every log message (the in-app network log lines reach
// it through the "Network" logger), and a browser of the test's own to see what is advertised.

#include <QHostAddress>
#include <QLoggingCategory>
#include <QMap>
#include <QMutex>
#include <QStringList>
#include <QtTest>

#include "discovery/MdnsAdvertisement.h"
#include "discovery/avahi/AvahiClientConnection.h"
#include "discovery/avahi/AvahiResolvingBrowser.h"

struct LogLine
{
    QString category;
    QtMsgType type;
    QString text;
};

// Records what is logged while it lives (and passes it on).
class LogCapture
{
public:
    LogCapture()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }

    QList<LogLine> lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
    }

    // The in-app network log lines, in order.
    QStringList network() const { return texts("Network"); }
    QStringList texts(const char *category) const
    {
        QStringList result;
        for (const LogLine &line : lines()) {
            if (line.category == QLatin1String(category))
                result.append(line.text);
        }
        return result;
    }
    QList<LogLine> warnings(const char *category) const
    {
        QList<LogLine> result;
        for (const LogLine &line : lines()) {
            if (line.category == QLatin1String(category) && line.type >= QtWarningMsg)
                result.append(line);
        }
        return result;
    }
    qsizetype count(const char *category, const QString &prefix) const
    {
        qsizetype n = 0;
        for (const QString &text : texts(category))
            n += text.startsWith(prefix) ? 1 : 0;
        return n;
    }
    // Position of the first line of `category` that starts with `prefix` (-1: none).
    qsizetype indexOf(const QString &prefix, const char *category = "Network") const
    {
        const QList<LogLine> all = lines();
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all[i].category == QLatin1String(category) && all[i].text.startsWith(prefix))
                return i;
        }
        return -1;
    }
    bool hasNetworkLine(const QString &line) const { return network().contains(line); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (LogCapture *self = s_current) {
            QMutexLocker lock(&self->m_mutex);
            self->m_lines.append({ QString::fromLatin1(context.category), type, text });
        }
        if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, text);
    }

    static inline LogCapture *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QList<LogLine> m_lines;
};

// What the test's own browser saw of one service.
struct SeenService
{
    QStringList addresses;
    quint16 port = 0;
    QMap<QString, QString> txt;
};

// Browses the service type on the test's own connection to the daemon.
class ServiceWatcher
{
public:
    ServiceWatcher()
        : m_browser(&m_connection, kMdnsServiceType)
    {
        QObject::connect(&m_browser, &AvahiResolvingBrowser::found, &m_browser,
            [this](const QString &name, const QList<QHostAddress> &addresses, quint16 port,
                const QMap<QString, QString> &txt, int) {
                SeenService seen { {}, port, txt };
                for (const QHostAddress &address : addresses)
                    seen.addresses.append(address.toString());
                m_found.insert(name, seen);
            });
        QObject::connect(&m_browser, &AvahiResolvingBrowser::lost, &m_browser, [this](const QString &name) {
            m_found.remove(name);
            m_lost.append(name);
        });
        m_connection.start();
        m_browser.start();
    }

    bool has(const QString &name) const { return m_found.contains(name); }
    SeenService service(const QString &name) const { return m_found.value(name); }
    bool wasLost(const QString &name) const { return m_lost.contains(name); }
    AvahiClientConnection &connection() { return m_connection; }

private:
    AvahiClientConnection m_connection;
    AvahiResolvingBrowser m_browser;
    QMap<QString, SeenService> m_found;
    QStringList m_lost;
};
