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
// Whether SIGTERM stays with the handler below when no instance catches termination.
bool s_held = false;

void onSigterm(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_terminationPipe[1], &byte, 1);
    errno = savedErrno;
}

bool installSigtermHandler()
{
    if (s_terminationPipe[0] < 0 && ::pipe2(s_terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onSigterm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0;
}

void restoreDefaultSigterm()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
}

// Empties the pipe; whether a SIGTERM had arrived.
bool drainTerminationPipe()
{
    if (s_terminationPipe[0] < 0)
        return false;
    bool any = false;
    char buffer[16];
    while (::read(s_terminationPipe[0], buffer, sizeof buffer) > 0)
        any = true;
    return any;
}

} // namespace

DesktopPowerEvents::DesktopPowerEvents(QObject *parent)
    : QObject(parent)
{ }

DesktopPowerEvents::~DesktopPowerEvents()
{
    if (m_terminationNotifier && !s_held)
        restoreDefaultSigterm();
}

bool DesktopPowerEvents::holdTermination()
{
    if (!installSigtermHandler())
        return false;
    s_held = true;
    return true;
}

void DesktopPowerEvents::releaseTermination()
{
    s_held = false;
    restoreDefaultSigterm();
    if (drainTerminationPipe())
        ::raise(SIGTERM);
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
    if (!installSigtermHandler())
        return false;
    // A SIGTERM held until now still waits in the pipe: the notifier reports it on the next pass
    // of the event loop.
    m_terminationNotifier = new QSocketNotifier(s_terminationPipe[0], QSocketNotifier::Read, this);
    connect(
        m_terminationNotifier, &QSocketNotifier::activated, this, &DesktopPowerEvents::onTerminationSignal);
    return true;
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
    if (drainTerminationPipe())
        Q_EMIT powerEvent(kTerminateApp);
}
