#include "protocol/client/TlsFingerprintStore.h"

#include <QSslCertificate>

#include "core/logging/LogSafe.h"
#include "core/state/NetworkLog.h"
#include "protocol/security/DeviceIdentity.h"

QString TlsFingerprintStore::endpointKey(const QString &host, qint64 port)
{
    return host.toLower() + QLatin1Char(':') + QString::number(port);
}

bool TlsFingerprintStore::isExpected(const QString &fingerprint, const std::optional<QString> &expected)
{
    // An empty expectation is no wildcard: a device known without a fingerprint is answered by
    // no certificate at all.
    return !expected || (!fingerprint.isEmpty() && fingerprint.compare(*expected, Qt::CaseInsensitive) == 0);
}

bool TlsFingerprintStore::checkPeerCertificate(const QSslCertificate &certificate, const QString &host,
    qint64 port, const std::optional<QString> &expected)
{
    return checkPeerFingerprint(fingerprintOfDer(certificate.toDer()), host, port, expected);
}

bool TlsFingerprintStore::checkPeerFingerprint(
    const QString &fingerprint, const QString &host, qint64 port, const std::optional<QString> &expected)
{
    if (m_observed.size() >= kObservedLimit)
        m_observed.clear();
    m_observed.insert(endpointKey(host, port), fingerprint.toLower());
    return isExpected(fingerprint, expected);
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
