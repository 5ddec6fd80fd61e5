#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

// Tells when this machine's IPv4 addresses or network links change, straight from the kernel: a
// NETLINK_ROUTE socket subscribed to address and link notifications. It needs no NetworkManager and
// sees the network namespace it was opened in.
//
// A burst of kernel notifications (an interface coming up brings a link change and one per address)
// gives one changed(), at most coalesceInterval() after the first notification of the burst; a
// notification that arrives while that wait runs joins it. When the kernel had to drop notifications
// (the socket's buffer ran full) a change is assumed.
//
// When the socket cannot be opened a WARNING is logged on "NetworkInfo", isActive() is false and
// changed() never comes.
class NetlinkWatcher final : public QObject
{
    Q_OBJECT
public:
    explicit NetlinkWatcher(QObject *parent = nullptr);
    ~NetlinkWatcher() override;

    bool isActive() const { return m_fd >= 0; }
    QString errorString() const { return m_error; }

    int coalesceInterval() const { return m_coalesce.interval(); }
    void setCoalesceInterval(int ms) { m_coalesce.setInterval(ms); }

Q_SIGNALS:
    void changed();

private:
    void readNotifications();

    int m_fd = -1;
    QString m_error;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_coalesce;
};
