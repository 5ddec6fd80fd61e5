#pragma once

#include <optional>

#include <QHash>
#include <QString>

class QSslCertificate;

// Decides during each TLS handshake with a peer whether its certificate is accepted, for the
// certificate the request expects. Peers are known by the SHA-1 fingerprint of their self-signed
// certificates, so no certificate authority takes part: a request that expects a fingerprint
// (every request to a known device) accepts only that certificate; one that expects none (the
// first contact with a peer found on the network) accepts any and learns who answered.
//
// It also remembers which certificate each endpoint showed last, so that a fingerprint a peer
// claims in a body can be compared with the one its handshake proved. One store serves the whole
// process; everything runs on the event loop, so the map needs no lock.
class TlsFingerprintStore
{
public:
    static constexpr int kObservedLimit = 256;

    // "host:port" with the host in lower case.
    static QString endpointKey(const QString &host, qint64 port);

    // Whether a certificate with this fingerprint is the one expected (letter case ignored);
    // any certificate is when none is expected. The same rule decides the handshake and checks
    // the certificate of the answer again.
    static bool isExpected(const QString &fingerprint, const std::optional<QString> &expected);

    // The handshake decision for the certificate a server presented: records it as observed for
    // the endpoint (also when it is refused) and accepts it when it is the expected one.
    bool checkPeerCertificate(const QSslCertificate &certificate, const QString &host, qint64 port,
        const std::optional<QString> &expected);
    bool checkPeerFingerprint(
        const QString &fingerprint, const QString &host, qint64 port, const std::optional<QString> &expected);

    std::optional<QString> observedFingerprint(const QString &host, qint64 port) const;

    // True unless the endpoint's last handshake showed another certificate than the one the
    // peer's body claims; a mismatch goes to the network log.
    bool checkObservedFingerprint(const QString &host, qint64 port, const QString &claimedFingerprint);
    // The same comparison against a fingerprint the caller observed itself (the certificate of
    // the very exchange that carried the claim).
    static bool checkClaimedFingerprint(const QString &host, const QString &claimedFingerprint,
        const std::optional<QString> &observedFingerprint);

private:
    QHash<QString, QString> m_observed;
};
