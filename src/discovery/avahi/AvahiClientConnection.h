#pragma once

#include "discovery/avahi/AvahiQtPoll.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <avahi-client/client.h>

// One connection to the Avahi daemon over the system bus, shared by the publishers and browsers
// built on it, that follows the daemon through its life:
//
//   Connecting   before start(), and while a lost daemon is looked for again
//   Registering  the daemon is there but still establishing its host name (also after a host-name
//                collision); browsing works, services are registered once it runs
//   Running      the daemon serves
//   Failure      no daemon at start: no system bus (terminal until start() is called again), or no
//                daemon on the bus (then the connection keeps waiting and goes on to Running when a
//                daemon appears); errorString() says which
//   Gone         the daemon was running and went away; the connection reconnects by itself and
//                moves on to Registering or Running when a daemon is back
//
// Before the Avahi client is freed (the daemon went, or this object is destroyed) clientAboutToBeFreed()
// is emitted: everything made from client() must be freed in a slot connected to it. After a
// reconnection the publishers and browsers build their Avahi objects anew on stateChanged(Running).
// All of it runs on the thread that owns this object.
class AvahiClientConnection final : public QObject
{
    Q_OBJECT
public:
    enum class State { Connecting, Registering, Running, Failure, Gone };
    Q_ENUM(State)

    explicit AvahiClientConnection(QObject *parent = nullptr);
    ~AvahiClientConnection() override;

    // Connects to the daemon; the first state change is emitted before this returns. Does nothing
    // while a client exists.
    void start();

    State state() const { return m_state; }
    bool isRunning() const { return m_state == State::Running; }
    // Why the connection is in Failure or Gone (Avahi's error text); empty otherwise.
    QString errorString() const { return m_error; }

    // The live Avahi client, or null. Valid until clientAboutToBeFreed().
    ::AvahiClient *client() const { return m_client; }

    // How long a gone daemon's bus is waited for before the next try (the daemon itself is waited
    // for on the bus, without polling).
    void setRetryInterval(int ms) { m_retry.setInterval(ms); }

Q_SIGNALS:
    void stateChanged(AvahiClientConnection::State state);
    void clientAboutToBeFreed();

private:
    static void onClientState(::AvahiClient *client, AvahiClientState state, void *self);
    void applyClientState(int state);
    void createClient();
    void dropClient();
    void setState(State state, const QString &error = {});

    AvahiQtPoll m_poll;
    ::AvahiClient *m_client = nullptr;
    State m_state = State::Connecting;
    QString m_error;
    bool m_creating = false;
    bool m_hasRun = false;
    bool m_resetQueued = false;
    QTimer m_retry;
};
