#pragma once

#include "discovery/avahi/AvahiClientConnection.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <avahi-client/publish.h>

// Advertises one DNS-SD service (name, type, port, TXT attributes) through an AvahiClientConnection,
// for as long as it is asked to:
//
//  - publish() is carried out once the connection runs, and again after the daemon came back or
//    re-established its host name; established() tells each time the service is announced.
//  - A name already taken (by another service here or on the network) is replaced by Avahi's
//    alternative ("Name #2", "Name #3", ...): collision() tells the old and the new name, and
//    the service is registered again under the new one, which name() then gives.
//  - failed() tells that the service cannot be advertised: the connection is in Failure (no daemon),
//    or the daemon refused the service (an invalid name, type or TXT attribute, ...). A request
//    refused by the daemon is dropped; one that waits for a daemon stays and is carried out if a
//    daemon appears.
//
// Signals are emitted from the event loop, never from inside publish() or withdraw(), so a caller may
// connect (or co_await) after calling them. Destroying the publisher withdraws the service.
class AvahiServicePublisher final : public QObject
{
    Q_OBJECT
public:
    // TXT attributes in the order they are announced; a null value gives a key without "=".
    using TxtAttributes = QList<QPair<QString, QString>>;

    explicit AvahiServicePublisher(AvahiClientConnection *connection, QObject *parent = nullptr);
    ~AvahiServicePublisher() override;

    // Starts advertising, or replaces what is advertised. type is like "_http._tcp".
    void publish(const QString &name, const QString &type, quint16 port, const TxtAttributes &txt = {});
    // Stops advertising (sending the goodbye packets); no signal follows.
    void withdraw();

    bool isPublishing() const { return m_wanted; }
    bool isEstablished() const { return m_established; }
    // The name advertised or about to be: the requested one or the alternative after collisions.
    QString name() const { return m_name; }

Q_SIGNALS:
    void established(const QString &name);
    void collision(const QString &name, const QString &alternative);
    void failed(const QString &error);

private:
    static void onGroupState(AvahiEntryGroup *group, AvahiEntryGroupState state, void *self);
    void onConnectionState(AvahiClientConnection::State state);
    void scheduleRegistration();
    void registerService();
    void takeAlternativeName();
    void freeGroup();
    void fail(const QString &error, bool dropRequest);

    QPointer<AvahiClientConnection> m_connection;
    AvahiEntryGroup *m_group = nullptr;
    bool m_wanted = false;
    bool m_established = false;
    bool m_registrationQueued = false;
    QString m_name;
    QString m_type;
    quint16 m_port = 0;
    TxtAttributes m_txt;
};
