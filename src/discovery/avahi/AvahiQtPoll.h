#pragma once

#include <QObject>

#include <avahi-common/watch.h>

// Runs the Avahi client library on Qt's event loop: its file descriptor watches become
// QSocketNotifiers and its timeouts single-shot QTimers, so every Avahi callback arrives on the thread
// that owns this object, between other events, and nothing blocks in a poll() of its own.
//
// Hand api() to avahi_client_new(). The adapter must outlive every Avahi client made with it (free
// the client first); AvahiClientConnection owns one and keeps that order.
class AvahiQtPoll final : public QObject
{
    Q_OBJECT
public:
    explicit AvahiQtPoll(QObject *parent = nullptr);
    ~AvahiQtPoll() override;

    const AvahiPoll *api() const { return &m_api; }

private:
    AvahiPoll m_api {};
};
