#include "core/platform/DesktopPowerEvents.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");

// The write end is used from the signal handler, which may only call async-signal-safe functions.
int s_terminationPipe[2] = { -1, -1 };

void onSigterm(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_terminationPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

DesktopPowerEvents::DesktopPowerEvents(QObject *parent)
    : QObject(parent)
{ }

DesktopPowerEvents::~DesktopPowerEvents()
{
    if (m_terminationNotifier) {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, &action, nullptr);
    }
}

bool DesktopPowerEvents::listenToLogind(QDBusConnection bus)
{
    if (!bus.isConnected())
        return false;
    const bool sleep = bus.connect(kLogindService, kLogindPath, kLogindManager,
        QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
    const bool shutdown = bus.connect(kLogindService, kLogindPath, kLogindManager,
        QStringLiteral("PrepareForShutdown"), this, SLOT(onPrepareForShutdown(bool)));
    return sleep && shutdown;
}

bool DesktopPowerEvents::catchTermination()
{
    if (m_terminationNotifier)
        return true;
    if (s_terminationPipe[0] < 0 && ::pipe2(s_terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_terminationNotifier = new QSocketNotifier(s_terminationPipe[0], QSocketNotifier::Read, this);
    connect(
        m_terminationNotifier, &QSocketNotifier::activated, this, &DesktopPowerEvents::onTerminationSignal);

    struct sigaction action = {};
    action.sa_handler = onSigterm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0;
}

void DesktopPowerEvents::onPrepareForSleep(bool start)
{
    Q_EMIT powerEvent(start ? kSleep : kWokeUp);
}

void DesktopPowerEvents::onPrepareForShutdown(bool start)
{
    if (start)
        Q_EMIT powerEvent(kTerminateApp);
}

void DesktopPowerEvents::onTerminationSignal()
{
    char buffer[16];
    while (::read(s_terminationPipe[0], buffer, sizeof buffer) > 0) { }
    Q_EMIT powerEvent(kTerminateApp);
}
