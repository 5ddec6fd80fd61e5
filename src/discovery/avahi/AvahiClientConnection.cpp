#include "discovery/avahi/AvahiClientConnection.h"

#include "core/logging/Loggers.h"

#include <avahi-common/error.h>

namespace {

QString avahiError(int code)
{
    return QString::fromUtf8(avahi_strerror(code));
}

} // namespace

AvahiClientConnection::AvahiClientConnection(QObject *parent)
    : QObject(parent)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(2000);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (!m_client)
            createClient();
    });
}

AvahiClientConnection::~AvahiClientConnection()
{
    dropClient();
}

void AvahiClientConnection::start()
{
    if (m_client)
        return;
    m_retry.stop();
    createClient();
}

void AvahiClientConnection::createClient()
{
    int error = AVAHI_OK;
    // The library reports the first state from inside avahi_client_new(), before the client can be
    // handed out; it is applied once the call has returned.
    m_creating = true;
    m_client = avahi_client_new(
        m_poll.api(), AVAHI_CLIENT_NO_FAIL, &AvahiClientConnection::onClientState, this, &error);
    m_creating = false;
    if (!m_client) {
        // No system bus at all. After a daemon had run, its bus may come back: look again later.
        if (m_hasRun) {
            setState(State::Gone, avahiError(error));
            m_retry.start();
        } else {
            setState(State::Failure, avahiError(error));
        }
        return;
    }
    applyClientState(avahi_client_get_state(m_client));
}

void AvahiClientConnection::onClientState(::AvahiClient *, AvahiClientState state, void *self)
{
    auto *connection = static_cast<AvahiClientConnection *>(self);
    if (!connection->m_creating)
        connection->applyClientState(state);
}

void AvahiClientConnection::applyClientState(int state)
{
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
        m_hasRun = true;
        setState(State::Running);
        break;
    case AVAHI_CLIENT_S_REGISTERING:
    case AVAHI_CLIENT_S_COLLISION:
        setState(State::Registering);
        break;
    case AVAHI_CLIENT_CONNECTING:
        // Waiting on the bus for the daemon's name to appear.
        if (m_hasRun)
            setState(State::Gone, avahiError(AVAHI_ERR_DISCONNECTED));
        else
            setState(State::Failure, avahiError(AVAHI_ERR_NO_DAEMON));
        break;
    case AVAHI_CLIENT_FAILURE: {
        // The library has closed its bus connection and never reconnects that client: it is
        // replaced by a new one, outside this callback, which the library is still running.
        const QString error = m_client ? avahiError(avahi_client_errno(m_client)) : QString();
        if (m_hasRun)
            setState(State::Gone, error);
        else
            setState(State::Failure, error);
        if (!m_resetQueued) {
            m_resetQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_resetQueued = false;
                    dropClient();
                    createClient();
                },
                Qt::QueuedConnection);
        }
        break;
    }
    default:
        break;
    }
}

void AvahiClientConnection::dropClient()
{
    if (!m_client)
        return;
    Q_EMIT clientAboutToBeFreed();
    avahi_client_free(m_client);
    m_client = nullptr;
}

void AvahiClientConnection::setState(State state, const QString &error)
{
    m_error = error;
    if (state == m_state)
        return;
    m_state = state;
    if (state == State::Gone)
        qCWarning(lcMdns, "Avahi daemon went away: %s", qUtf8Printable(error));
    Q_EMIT stateChanged(state);
}
