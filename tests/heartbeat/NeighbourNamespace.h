#pragma once

// A second network namespace beside the test's own (which scripts/isolated made), joined to it by
// veth pairs: a neighbour on the link, as another computer would be. This test's own datagrams
// leave with multicast loopback off, so only a socket over there can hear them; and a datagram
// sent from over there arrives here from a real link address.
//
//   NeighbourNamespace neighbour;
//   QVERIFY(neighbour.addLink("hbm0", "10.77.9.1", "hbm1", "10.77.9.2"));
//   MulticastSocket ear;
//   neighbour.inside([&] { ear.bind(port); ear.joinGroup(group, {neighbour.interface("hbm1")}); });
//
// A socket made inside() belongs to the neighbour for the rest of its life; everything else the
// test does stays here.

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QNetworkInterface>
#include <QProcess>
#include <QtTest>

class NeighbourNamespace
{
public:
    NeighbourNamespace()
    {
        // The holder only keeps the namespace alive.
        m_holder.start(QStringLiteral("unshare"),
            { QStringLiteral("--net"), QStringLiteral("sleep"), QStringLiteral("infinity") });
        if (!m_holder.waitForStarted())
            qFatal("NeighbourNamespace: cannot start unshare");
        const QString own = QFile::symLinkTarget(QStringLiteral("/proc/self/ns/net"));
        // unshare(1) enters the namespace before it runs sleep; a busy machine may take a while.
        const QDeadlineTimer deadline(30000);
        while (namespacePath().isEmpty() && !deadline.hasExpired()) {
            const QString theirs
                = QFile::symLinkTarget(QStringLiteral("/proc/%1/ns/net").arg(m_holder.processId()));
            if (!theirs.isEmpty() && theirs != own)
                m_ready = true;
            else
                QTest::qWait(10);
        }
        if (!m_ready)
            qFatal("NeighbourNamespace: the namespace did not come up");
        run(QStringLiteral("ip link set lo up"));
    }

    ~NeighbourNamespace()
    {
        m_holder.kill();
        m_holder.waitForFinished();
    }

    NeighbourNamespace(const NeighbourNamespace &) = delete;
    NeighbourNamespace &operator=(const NeighbourNamespace &) = delete;

    // A veth pair: `localName` here with `localIp`/24, `farName` over there with `farIp`/24, both
    // with multicast on and the multicast block routed to them.
    bool addLink(
        const QString &localName, const QString &localIp, const QString &farName, const QString &farIp)
    {
        return here(QStringLiteral("ip link add %1 type veth peer name %2").arg(localName, farName))
            && here(QStringLiteral("ip link set %1 netns %2").arg(farName).arg(m_holder.processId()))
            && here(QStringLiteral("ip link set %1 multicast on up").arg(localName))
            && here(QStringLiteral("ip addr add %1/24 dev %2").arg(localIp, localName))
            && run(QStringLiteral("ip link set %1 multicast on up").arg(farName))
            && run(QStringLiteral("ip addr add %1/24 dev %2").arg(farIp, farName))
            && run(QStringLiteral("ip route replace 224.0.0.0/4 dev %1").arg(farName));
    }

    // A shell command over there.
    bool run(const QString &command)
    {
        return execute(QStringLiteral("nsenter"),
            { QStringLiteral("-t"), QString::number(m_holder.processId()), QStringLiteral("-n"),
                QStringLiteral("sh"), QStringLiteral("-c"), command });
    }

    // An ip(1) command here.
    static bool here(const QString &command)
    {
        return execute(QStringLiteral("sh"), { QStringLiteral("-c"), command });
    }

    // Runs `work` with this thread in the neighbour's namespace: sockets it makes are theirs.
    template <typename Work> void inside(Work &&work)
    {
        const int own = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const int theirs = ::open(QFile::encodeName(namespacePath()).constData(), O_RDONLY | O_CLOEXEC);
        if (own < 0 || theirs < 0 || ::setns(theirs, CLONE_NEWNET) != 0)
            qFatal("NeighbourNamespace: cannot enter the namespace");
        work();
        if (::setns(own, CLONE_NEWNET) != 0)
            qFatal("NeighbourNamespace: cannot come back");
        ::close(own);
        ::close(theirs);
    }

    // An interface of the neighbour, read over there.
    QNetworkInterface interface(const QString &name)
    {
        QNetworkInterface found;
        inside([&] { found = QNetworkInterface::interfaceFromName(name); });
        return found;
    }

private:
    QString namespacePath() const
    {
        return m_ready ? QStringLiteral("/proc/%1/ns/net").arg(m_holder.processId()) : QString();
    }

    static bool execute(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        const bool finished = process.waitForFinished(30000);
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            qWarning().noquote() << program << arguments.join(QLatin1Char(' '))
                                 << "failed:" << process.readAll();
            return false;
        }
        return true;
    }

    QProcess m_holder;
    bool m_ready = false;
};
