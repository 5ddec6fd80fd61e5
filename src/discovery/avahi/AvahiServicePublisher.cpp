#include "discovery/avahi/AvahiServicePublisher.h"

#include "core/logging/Loggers.h"

#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

namespace {

// Every further collision gives a new alternative; past this many something else is wrong.
constexpr int MaxNameAttempts = 50;

AvahiStringList *toStringList(const AvahiServicePublisher::TxtAttributes &txt)
{
    // avahi_string_list_add*() prepends, so the list is built from the last attribute on.
    AvahiStringList *list = nullptr;
    for (auto it = txt.crbegin(); it != txt.crend(); ++it) {
        const QByteArray key = it->first.toUtf8();
        if (it->second.isNull()) {
            list = avahi_string_list_add(list, key.constData());
        } else {
            const QByteArray value = it->second.toUtf8();
            list = avahi_string_list_add_pair_arbitrary(list, key.constData(),
                reinterpret_cast<const uint8_t *>(value.constData()), size_t(value.size()));
        }
    }
    return list;
}

} // namespace

AvahiServicePublisher::AvahiServicePublisher(AvahiClientConnection *connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
    connect(
        connection, &AvahiClientConnection::stateChanged, this, &AvahiServicePublisher::onConnectionState);
    // Direct: the group has to go before the client that owns it.
    connect(connection, &AvahiClientConnection::clientAboutToBeFreed, this, [this] {
        freeGroup();
        m_established = false;
    });
}

AvahiServicePublisher::~AvahiServicePublisher()
{
    freeGroup();
}

void AvahiServicePublisher::publish(
    const QString &name, const QString &type, quint16 port, const TxtAttributes &txt)
{
    m_wanted = true;
    m_name = name;
    m_type = type;
    m_port = port;
    m_txt = txt;
    m_established = false;
    scheduleRegistration();
}

void AvahiServicePublisher::withdraw()
{
    m_wanted = false;
    m_established = false;
    freeGroup();
}

void AvahiServicePublisher::onConnectionState(AvahiClientConnection::State state)
{
    switch (state) {
    case AvahiClientConnection::State::Running:
        scheduleRegistration();
        break;
    case AvahiClientConnection::State::Registering:
        // The daemon is (re-)establishing its host name; our records follow once it runs.
        if (m_group)
            avahi_entry_group_reset(m_group);
        m_established = false;
        break;
    case AvahiClientConnection::State::Failure:
        if (m_wanted)
            fail(m_connection->errorString(), false);
        break;
    case AvahiClientConnection::State::Gone:
        m_established = false;
        break;
    case AvahiClientConnection::State::Connecting:
        break;
    }
}

void AvahiServicePublisher::scheduleRegistration()
{
    if (m_registrationQueued)
        return;
    m_registrationQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_registrationQueued = false;
            if (!m_wanted || !m_connection)
                return;
            if (m_connection->state() == AvahiClientConnection::State::Failure)
                fail(m_connection->errorString(), false);
            else if (m_connection->isRunning())
                registerService();
        },
        Qt::QueuedConnection);
}

void AvahiServicePublisher::registerService()
{
    ::AvahiClient *client = m_connection->client();
    // A group the daemon failed is not used again.
    if (m_group && avahi_entry_group_get_state(m_group) == AVAHI_ENTRY_GROUP_FAILURE)
        freeGroup();
    if (!m_group) {
        m_group = avahi_entry_group_new(client, &AvahiServicePublisher::onGroupState, this);
        if (!m_group) {
            fail(QString::fromUtf8(avahi_strerror(avahi_client_errno(client))), true);
            return;
        }
    } else {
        avahi_entry_group_reset(m_group);
    }
    m_established = false;

    AvahiStringList *txt = toStringList(m_txt);
    int result = AVAHI_OK;
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        result = avahi_entry_group_add_service_strlst(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
            AvahiPublishFlags(0), m_name.toUtf8().constData(), m_type.toUtf8().constData(), nullptr, nullptr,
            m_port, txt);
        // A service of this process or of this machine already holds the name.
        if (result != AVAHI_ERR_COLLISION)
            break;
        takeAlternativeName();
    }
    avahi_string_list_free(txt);
    if (result == AVAHI_OK)
        result = avahi_entry_group_commit(m_group);
    if (result != AVAHI_OK) {
        freeGroup();
        fail(QString::fromUtf8(avahi_strerror(result)), true);
    }
}

void AvahiServicePublisher::onGroupState(AvahiEntryGroup *, AvahiEntryGroupState state, void *self)
{
    auto *publisher = static_cast<AvahiServicePublisher *>(self);
    switch (state) {
    case AVAHI_ENTRY_GROUP_ESTABLISHED:
        publisher->m_established = true;
        Q_EMIT publisher->established(publisher->m_name);
        break;
    case AVAHI_ENTRY_GROUP_COLLISION:
        // Another host announced the name while ours was being probed.
        publisher->takeAlternativeName();
        publisher->registerService();
        break;
    case AVAHI_ENTRY_GROUP_FAILURE: {
        ::AvahiClient *client = publisher->m_connection ? publisher->m_connection->client() : nullptr;
        const int error = client ? avahi_client_errno(client) : AVAHI_ERR_FAILURE;
        publisher->m_established = false;
        publisher->fail(QString::fromUtf8(avahi_strerror(error)), true);
        break;
    }
    case AVAHI_ENTRY_GROUP_UNCOMMITED:
    case AVAHI_ENTRY_GROUP_REGISTERING:
        break;
    }
}

void AvahiServicePublisher::takeAlternativeName()
{
    const QString previous = m_name;
    char *alternative = avahi_alternative_service_name(previous.toUtf8().constData());
    m_name = QString::fromUtf8(alternative);
    avahi_free(alternative);
    Q_EMIT collision(previous, m_name);
}

void AvahiServicePublisher::freeGroup()
{
    if (!m_group)
        return;
    avahi_entry_group_free(m_group);
    m_group = nullptr;
}

void AvahiServicePublisher::fail(const QString &error, bool dropRequest)
{
    qCDebug(lcMdns, "Cannot advertise %s (%s): %s", qUtf8Printable(m_name), qUtf8Printable(m_type),
        qUtf8Printable(error));
    if (dropRequest)
        m_wanted = false;
    Q_EMIT failed(error);
}
