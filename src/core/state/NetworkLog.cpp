#include "core/state/NetworkLog.h"

#include <atomic>

#include <QMetaObject>
#include <QThread>

#include "core/logging/LogSafe.h"
#include "core/logging/Loggers.h"
#include "core/state/NetworkLogNotifier.h"

namespace {

std::atomic<NetworkLogNotifier *> g_notifier = nullptr;

} // namespace

void setNetworkLogNotifier(NetworkLogNotifier *notifier)
{
    g_notifier = notifier;
}

NetworkLogNotifier *networkLogNotifier()
{
    return g_notifier;
}

void addNetworkLog(const QString &text)
{
    NetworkLogNotifier *notifier = g_notifier;
    if (!notifier) {
        qCInfo(lcNetwork, "%s", qUtf8Printable(logSafe(text)));
        return;
    }
    if (notifier->thread() == QThread::currentThread()) {
        notifier->add(text);
        return;
    }
    QMetaObject::invokeMethod(
        notifier, [notifier, text] { notifier->add(text); }, Qt::QueuedConnection);
}
