#pragma once

#include "discovery/avahi/AvahiClientConnection.h"

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <avahi-client/lookup.h>

#include <map>
#include <tuple>

// Browses one DNS-SD service type over IPv4 through an AvahiClientConnection and resolves every
// service it finds, keeping each resolver open so that changes (a new address, port or TXT) are
// reported as they happen.
//
// A service is seen once per interface (and per domain) it is announced on. The browser joins those
// records by name:
//  - found() comes each time one of a name's records is resolved (or resolved again): addresses
//    holds that record's IPv4 address first, then those of the name's other resolved records; port,
//    txt and interfaceIndex are that record's.
//  - lost() comes only when the last record of a name went, and only for names reported found.
//  - resolveFailed() tells that one record could not be resolved (it stays known; resolve() tries
//    again).
// When the daemon goes away (or the browse fails: failed()), every name reported found is reported
// lost; browsing resumes by itself once the daemon runs again. failed() also comes when start() finds
// the connection in Failure (no daemon); the browse then begins if a daemon appears.
//
// Signals are emitted from the event loop, never from inside start(), stop() or resolve().
// This device's own services are reported like any other.
class AvahiResolvingBrowser final : public QObject
{
    Q_OBJECT
public:
    AvahiResolvingBrowser(AvahiClientConnection *connection, const QString &type, QObject *parent = nullptr);
    ~AvahiResolvingBrowser() override;

    QString type() const { return m_type; }

    void start();
    // Ends the browse and forgets every service, without lost().
    void stop();
    bool isBrowsing() const { return m_wanted; }

    // Resolves again the records of name that are not being resolved (after resolveFailed()).
    void resolve(const QString &name);

    // Names reported found and not lost since.
    QStringList names() const;

Q_SIGNALS:
    void found(const QString &name, const QList<QHostAddress> &addresses, quint16 port,
        const QMap<QString, QString> &txt, int interfaceIndex);
    void lost(const QString &name);
    void resolveFailed(const QString &name, const QString &error);
    void failed(const QString &error);

private:
    struct RecordKey
    {
        QString name;
        QString domain;
        AvahiIfIndex interfaceIndex;
        AvahiProtocol protocol;
        auto tie() const { return std::tie(name, domain, interfaceIndex, protocol); }
        bool operator<(const RecordKey &other) const { return tie() < other.tie(); }
    };
    struct Record
    {
        AvahiServiceResolver *resolver = nullptr;
        QHostAddress address;
    };

    static void onBrowserEvent(::AvahiServiceBrowser *browser, AvahiIfIndex interfaceIndex,
        AvahiProtocol protocol, AvahiBrowserEvent event, const char *name, const char *type,
        const char *domain, AvahiLookupResultFlags flags, void *self);
    static void onResolverEvent(AvahiServiceResolver *resolver, AvahiIfIndex interfaceIndex,
        AvahiProtocol protocol, AvahiResolverEvent event, const char *name, const char *type,
        const char *domain, const char *hostName, const AvahiAddress *address, uint16_t port,
        AvahiStringList *txt, AvahiLookupResultFlags flags, void *self);

    void onConnectionState(AvahiClientConnection::State state);
    void scheduleBrowse();
    void createBrowser();
    void addRecord(const RecordKey &key);
    void removeRecord(const RecordKey &key);
    void startResolver(const RecordKey &key, Record &record);
    void resolved(
        const RecordKey &key, const QHostAddress &address, quint16 port, const QMap<QString, QString> &txt);
    void resolveFailure(const RecordKey &key, const QString &error);
    // Frees the Avahi objects; reports the names found as lost when asked to.
    void reset(bool reportLost);
    void fail(const QString &error);

    QPointer<AvahiClientConnection> m_connection;
    QString m_type;
    ::AvahiServiceBrowser *m_browser = nullptr;
    std::map<RecordKey, Record> m_records;
    QSet<QString> m_reported;
    bool m_wanted = false;
    bool m_browseQueued = false;
};
