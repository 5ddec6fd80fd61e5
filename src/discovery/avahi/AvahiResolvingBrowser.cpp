#include "discovery/avahi/AvahiResolvingBrowser.h"

#include "core/logging/Loggers.h"

#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

#include <arpa/inet.h>

namespace {

QString clientError(AvahiClientConnection *connection)
{
    ::AvahiClient *client = connection ? connection->client() : nullptr;
    return QString::fromUtf8(avahi_strerror(client ? avahi_client_errno(client) : AVAHI_ERR_DISCONNECTED));
}

QMap<QString, QString> toMap(AvahiStringList *txt)
{
    QMap<QString, QString> attributes;
    for (AvahiStringList *item = txt; item; item = avahi_string_list_get_next(item)) {
        char *key = nullptr;
        char *value = nullptr;
        size_t size = 0;
        if (avahi_string_list_get_pair(item, &key, &value, &size) < 0)
            continue;
        const QString name = QString::fromUtf8(key);
        // A key given twice counts with its first value.
        if (!attributes.contains(name))
            attributes.insert(name, value ? QString::fromUtf8(value, qsizetype(size)) : QString());
        avahi_free(key);
        avahi_free(value);
    }
    return attributes;
}

} // namespace

AvahiResolvingBrowser::AvahiResolvingBrowser(
    AvahiClientConnection *connection, const QString &type, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_type(type)
{
    connect(
        connection, &AvahiClientConnection::stateChanged, this, &AvahiResolvingBrowser::onConnectionState);
    // Direct: browser and resolvers have to go before the client that owns them.
    connect(connection, &AvahiClientConnection::clientAboutToBeFreed, this, [this] { reset(true); });
}

AvahiResolvingBrowser::~AvahiResolvingBrowser()
{
    reset(false);
}

void AvahiResolvingBrowser::start()
{
    m_wanted = true;
    scheduleBrowse();
}

void AvahiResolvingBrowser::stop()
{
    m_wanted = false;
    reset(false);
}

QStringList AvahiResolvingBrowser::names() const
{
    QStringList list(m_reported.cbegin(), m_reported.cend());
    list.sort();
    return list;
}

void AvahiResolvingBrowser::resolve(const QString &name)
{
    QList<RecordKey> keys;
    for (const auto &[key, record] : m_records) {
        if (key.name == name && !record.resolver)
            keys.append(key);
    }
    if (keys.isEmpty())
        return;
    // Resolver results may arrive at once; keep them out of this call.
    QMetaObject::invokeMethod(
        this,
        [this, keys] {
            for (const RecordKey &key : keys) {
                auto it = m_records.find(key);
                if (it != m_records.end() && !it->second.resolver)
                    startResolver(it->first, it->second);
            }
        },
        Qt::QueuedConnection);
}

void AvahiResolvingBrowser::onConnectionState(AvahiClientConnection::State state)
{
    if (!m_wanted)
        return;
    if (state == AvahiClientConnection::State::Failure)
        fail(m_connection->errorString());
    else if (state == AvahiClientConnection::State::Running
        || state == AvahiClientConnection::State::Registering)
        scheduleBrowse();
}

void AvahiResolvingBrowser::scheduleBrowse()
{
    if (m_browseQueued)
        return;
    m_browseQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_browseQueued = false;
            if (!m_wanted || m_browser || !m_connection)
                return;
            switch (m_connection->state()) {
            case AvahiClientConnection::State::Failure:
                fail(m_connection->errorString());
                break;
            case AvahiClientConnection::State::Running:
            case AvahiClientConnection::State::Registering:
                createBrowser();
                break;
            case AvahiClientConnection::State::Connecting:
            case AvahiClientConnection::State::Gone:
                break;
            }
        },
        Qt::QueuedConnection);
}

void AvahiResolvingBrowser::createBrowser()
{
    // IPv4 transport only: the addresses wanted are IPv4 ones, and a daemon with IPv6 on would
    // otherwise report every service a second time.
    m_browser = avahi_service_browser_new(m_connection->client(), AVAHI_IF_UNSPEC, AVAHI_PROTO_INET,
        m_type.toUtf8().constData(), nullptr, AvahiLookupFlags(0), &AvahiResolvingBrowser::onBrowserEvent,
        this);
    if (!m_browser)
        fail(clientError(m_connection));
}

void AvahiResolvingBrowser::onBrowserEvent(::AvahiServiceBrowser *, AvahiIfIndex interfaceIndex,
    AvahiProtocol protocol, AvahiBrowserEvent event, const char *name, const char *, const char *domain,
    AvahiLookupResultFlags, void *self)
{
    auto *browser = static_cast<AvahiResolvingBrowser *>(self);
    switch (event) {
    case AVAHI_BROWSER_NEW:
        browser->addRecord({ QString::fromUtf8(name), QString::fromUtf8(domain), interfaceIndex, protocol });
        break;
    case AVAHI_BROWSER_REMOVE:
        browser->removeRecord(
            { QString::fromUtf8(name), QString::fromUtf8(domain), interfaceIndex, protocol });
        break;
    case AVAHI_BROWSER_FAILURE: {
        const QString error = clientError(browser->m_connection);
        // The browser is dead; freeing it belongs outside its own callback.
        QMetaObject::invokeMethod(
            browser,
            [browser, error] {
                browser->reset(true);
                browser->fail(error);
            },
            Qt::QueuedConnection);
        break;
    }
    case AVAHI_BROWSER_ALL_FOR_NOW:
    case AVAHI_BROWSER_CACHE_EXHAUSTED:
        break;
    }
}

void AvahiResolvingBrowser::addRecord(const RecordKey &key)
{
    auto [it, inserted] = m_records.try_emplace(key);
    if (inserted)
        startResolver(it->first, it->second);
}

void AvahiResolvingBrowser::removeRecord(const RecordKey &key)
{
    auto it = m_records.find(key);
    if (it == m_records.end())
        return;
    if (it->second.resolver)
        avahi_service_resolver_free(it->second.resolver);
    m_records.erase(it);
    for (const auto &[other, record] : m_records) {
        if (other.name == key.name)
            return;
    }
    if (m_reported.remove(key.name))
        Q_EMIT lost(key.name);
}

void AvahiResolvingBrowser::startResolver(const RecordKey &key, Record &record)
{
    record.resolver = avahi_service_resolver_new(m_connection->client(), key.interfaceIndex, key.protocol,
        key.name.toUtf8().constData(), m_type.toUtf8().constData(), key.domain.toUtf8().constData(),
        AVAHI_PROTO_INET, AvahiLookupFlags(0), &AvahiResolvingBrowser::onResolverEvent, this);
    if (!record.resolver)
        Q_EMIT resolveFailed(key.name, clientError(m_connection));
}

void AvahiResolvingBrowser::onResolverEvent(AvahiServiceResolver *, AvahiIfIndex interfaceIndex,
    AvahiProtocol protocol, AvahiResolverEvent event, const char *name, const char *, const char *domain,
    const char *, const AvahiAddress *address, uint16_t port, AvahiStringList *txt, AvahiLookupResultFlags,
    void *self)
{
    auto *browser = static_cast<AvahiResolvingBrowser *>(self);
    const RecordKey key { QString::fromUtf8(name), QString::fromUtf8(domain), interfaceIndex, protocol };
    if (event == AVAHI_RESOLVER_FOUND) {
        QHostAddress ipv4;
        if (address && address->proto == AVAHI_PROTO_INET)
            ipv4.setAddress(ntohl(address->data.ipv4.address));
        browser->resolved(key, ipv4, port, toMap(txt));
    } else {
        browser->resolveFailure(key, clientError(browser->m_connection));
    }
}

void AvahiResolvingBrowser::resolved(
    const RecordKey &key, const QHostAddress &address, quint16 port, const QMap<QString, QString> &txt)
{
    auto it = m_records.find(key);
    if (it == m_records.end())
        return;
    it->second.address = address;
    QList<QHostAddress> addresses;
    if (!address.isNull())
        addresses.append(address);
    for (const auto &[other, record] : m_records) {
        if (other.name == key.name && !record.address.isNull() && !addresses.contains(record.address))
            addresses.append(record.address);
    }
    m_reported.insert(key.name);
    Q_EMIT found(key.name, addresses, port, txt, int(key.interfaceIndex));
}

void AvahiResolvingBrowser::resolveFailure(const RecordKey &key, const QString &error)
{
    auto it = m_records.find(key);
    if (it == m_records.end())
        return;
    // The resolver is done for. The library does not touch it once its callback returns, so it
    // may be freed in here.
    if (it->second.resolver) {
        avahi_service_resolver_free(it->second.resolver);
        it->second.resolver = nullptr;
    }
    Q_EMIT resolveFailed(key.name, error);
}

void AvahiResolvingBrowser::reset(bool reportLost)
{
    for (auto &[key, record] : m_records) {
        if (record.resolver)
            avahi_service_resolver_free(record.resolver);
    }
    m_records.clear();
    if (m_browser) {
        avahi_service_browser_free(m_browser);
        m_browser = nullptr;
    }
    const QSet<QString> reported = std::exchange(m_reported, {});
    if (reportLost) {
        for (const QString &name : reported)
            Q_EMIT lost(name);
    }
}

void AvahiResolvingBrowser::fail(const QString &error)
{
    qCDebug(lcMdns, "Cannot browse %s: %s", qUtf8Printable(m_type), qUtf8Printable(error));
    Q_EMIT failed(error);
}
