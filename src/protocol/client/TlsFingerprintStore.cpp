#include "protocol/client/TlsFingerprintStore.h"

#include <QSslCertificate>

#include "core/logging/LogSafe.h"
#include "core/records/Device.h"
#include "core/state/NetworkLog.h"
#include "protocol/security/DeviceIdentity.h"

TlsFingerprintStore::TlsFingerprintStore(Clock clock)
    : m_clock(std::move(clock))
{ }

QString TlsFingerprintStore::endpointKey(const QString &host, qint64 port)
{
    return host.toLower() + QLatin1Char(':') + QString::number(port);
}

bool TlsFingerprintStore::checkPeerCertificate(
    const QSslCertificate &certificate, const QString &host, qint64 port)
{
    return checkPeerFingerprint(fingerprintOfDer(certificate.toDer()), host, port);
}

bool TlsFingerprintStore::checkPeerFingerprint(const QString &fingerprint, const QString &host, qint64 port)
{
    const QString key = endpointKey(host, port);
    const QString observed = fingerprint.toLower();
    if (m_observed.size() >= kObservedLimit)
        m_observed.clear();
    m_observed.insert(key, observed);

    const auto pins = m_pins.find(key);
    if (pins == m_pins.end())
        return true;
    const auto now = m_clock();
    std::erase_if(pins.value(), [&](const auto &pin) { return pin.second < now; });
    if (pins->empty()) {
        m_pins.erase(pins);
        return true;
    }
    return pins->contains(observed);
}

bool TlsFingerprintStore::pinsAllow(const QString &fingerprint, const QString &host, qint64 port) const
{
    const auto pins = m_pins.constFind(endpointKey(host, port));
    if (pins == m_pins.cend())
        return true;
    const auto now = m_clock();
    bool anyLive = false;
    for (const auto &[pinned, expiry] : *pins) {
        if (expiry < now)
            continue;
        anyLive = true;
        if (pinned == fingerprint.toLower())
            return true;
    }
    return !anyLive;
}

bool TlsFingerprintStore::hasLivePins(const QString &host, qint64 port) const
{
    const auto pins = m_pins.constFind(endpointKey(host, port));
    if (pins == m_pins.cend())
        return false;
    const auto now = m_clock();
    return std::any_of(pins->begin(), pins->end(), [&](const auto &pin) { return pin.second >= now; });
}

void TlsFingerprintStore::pinFingerprint(const QString &fingerprint, const QString &host, qint64 port)
{
    purgeExpiredPins();
    m_pins[endpointKey(host, port)][fingerprint.toLower()] = m_clock() + kPinLifetime;
}

void TlsFingerprintStore::pinDeviceFingerprint(const Device &device)
{
    pinFingerprint(device.fingerprint, device.ip, device.port);
}

std::optional<QString> TlsFingerprintStore::observedFingerprint(const QString &host, qint64 port) const
{
    const auto observed = m_observed.constFind(endpointKey(host, port));
    if (observed == m_observed.cend())
        return std::nullopt;
    return *observed;
}

bool TlsFingerprintStore::checkObservedFingerprint(
    const QString &host, qint64 port, const QString &claimedFingerprint)
{
    return checkClaimedFingerprint(host, claimedFingerprint, observedFingerprint(host, port));
}

bool TlsFingerprintStore::checkClaimedFingerprint(
    const QString &host, const QString &claimedFingerprint, const std::optional<QString> &observedFingerprint)
{
    if (!observedFingerprint || observedFingerprint->toLower() == claimedFingerprint.toLower())
        return true;
    addNetworkLog(
        QStringLiteral("[TCP] Certificate fingerprint mismatch from %1: expected DTO %2, observed TLS %3")
            .arg(host, logSafe(claimedFingerprint), *observedFingerprint));
    return false;
}

void TlsFingerprintStore::purgeExpiredPins()
{
    const auto now = m_clock();
    for (auto endpoint = m_pins.begin(); endpoint != m_pins.end();) {
        std::erase_if(endpoint.value(), [&](const auto &pin) { return pin.second < now; });
        endpoint = endpoint->empty() ? m_pins.erase(endpoint) : std::next(endpoint);
    }
}
