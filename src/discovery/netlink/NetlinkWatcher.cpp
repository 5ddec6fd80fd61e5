#include "discovery/netlink/NetlinkWatcher.h"

#include "core/logging/Loggers.h"

#include <QSocketNotifier>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool isWatchedMessage(const nlmsghdr *header)
{
    switch (header->nlmsg_type) {
    case RTM_NEWADDR:
    case RTM_DELADDR:
    case RTM_NEWLINK:
    case RTM_DELLINK:
        return true;
    default:
        return false;
    }
}

} // namespace

NetlinkWatcher::NetlinkWatcher(QObject *parent)
    : QObject(parent)
{
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(200);
    connect(&m_coalesce, &QTimer::timeout, this, &NetlinkWatcher::changed);

    m_fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (m_fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        qCWarning(lcNetworkInfo, "Cannot open a netlink socket: %s", qUtf8Printable(m_error));
        return;
    }
    sockaddr_nl address {};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_IPV4_IFADDR | RTMGRP_LINK;
    if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        qCWarning(lcNetworkInfo, "Cannot subscribe to network changes: %s", qUtf8Printable(m_error));
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &NetlinkWatcher::readNotifications);
}

NetlinkWatcher::~NetlinkWatcher()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void NetlinkWatcher::readNotifications()
{
    alignas(nlmsghdr) char buffer[16384];
    bool relevant = false;
    for (;;) {
        const ssize_t length = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (length < 0) {
            if (errno == EINTR)
                continue;
            // ENOBUFS: notifications were lost, so what changed is unknown.
            if (errno == ENOBUFS)
                relevant = true;
            else if (errno != EAGAIN && errno != EWOULDBLOCK)
                qCWarning(lcNetworkInfo, "Reading network changes failed: %s", std::strerror(errno));
            break;
        }
        if (length == 0)
            break;
        int remaining = int(length);
        for (auto *header = reinterpret_cast<const nlmsghdr *>(buffer); NLMSG_OK(header, remaining);
             header = NLMSG_NEXT(header, remaining)) {
            if (isWatchedMessage(header))
                relevant = true;
        }
    }
    if (relevant && !m_coalesce.isActive())
        m_coalesce.start();
}
