#include "core/settings/KeyProtection.h"

#include <QFileInfo>
#include <QUuid>

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

namespace {

constexpr QStringView kMarkerPrefix = u"keychain:";

QString serviceName()
{
    return QStringLiteral("Orvanta");
}

// Jobs may report synchronously from start(); the flag keeps that report from being missed.
QCoro::Task<void> run(QKeychain::Job &job)
{
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &job, [&finished] { finished = true; });
    job.setAutoDelete(false);
    job.start();
    if (!finished)
        co_await qCoro(&job, &QKeychain::Job::finished);
}

// Without a session bus, libdbus would try to launch one through the X server when a display is
// set, and that can block the start for good. The Secret Service lives on the session bus, so
// without one there is nothing to ask.
bool sessionBusReachable()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus"));
}

const QString kNoSessionBus = QStringLiteral("No D-Bus session bus is reachable");

QString idOf(const QString &marker)
{
    return marker.mid(kMarkerPrefix.size());
}

} // namespace

namespace KeyProtection {

bool isProtectedForm(const QString &storedValue)
{
    return storedValue.startsWith(kMarkerPrefix);
}

QCoro::Task<ProtectResult> protect(const QString &secret)
{
    if (!sessionBusReachable())
        co_return ProtectResult { std::nullopt, kNoSessionBus };
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QKeychain::WritePasswordJob job(serviceName());
    job.setKey(id);
    job.setTextData(secret);
    co_await run(job);
    if (job.error() != QKeychain::NoError)
        co_return ProtectResult { std::nullopt, job.errorString() };
    co_return ProtectResult { kMarkerPrefix.toString() + id, {} };
}

QCoro::Task<QString> unprotect(const QString &marker)
{
    if (!sessionBusReachable()) {
        throw KeyProtectionError(
            QStringLiteral("The Secret Service cannot give back the private key: %1").arg(kNoSessionBus),
            false);
    }
    QKeychain::ReadPasswordJob job(serviceName());
    job.setKey(idOf(marker));
    co_await run(job);
    if (job.error() != QKeychain::NoError) {
        throw KeyProtectionError(
            QStringLiteral("The Secret Service cannot give back the private key: %1").arg(job.errorString()),
            job.error() == QKeychain::EntryNotFound);
    }
    co_return job.textData();
}

QCoro::Task<void> forget(const QString &marker)
{
    if (!sessionBusReachable())
        co_return;
    QKeychain::DeletePasswordJob job(serviceName());
    job.setKey(idOf(marker));
    co_await run(job);
}

} // namespace KeyProtection
