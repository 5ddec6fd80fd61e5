#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include <QHash>
#include <QString>

class QSslCertificate;
struct Device;

// Decides during each TLS handshake with a peer whether its certificate is accepted. Peers are
// known by the SHA-1 fingerprint of their self-signed certificates, so no certificate authority
// takes part: a handshake is accepted unless the endpoint has a live pin, and then only with a
// pinned fingerprint. It also remembers which certificate each endpoint showed last, so that a
// fingerprint a peer claims in a body can be compared with the one its handshake proved.
//
// One store serves the whole process (the start-up's single-instance client has one of its own).
// Everything runs on the event loop, so the maps need no lock.
class TlsFingerprintStore
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::seconds kPinLifetime { 120 };
    static constexpr int kObservedLimit = 256;

    explicit TlsFingerprintStore(Clock clock = &std::chrono::steady_clock::now);

    // "host:port" with the host in lower case.
    static QString endpointKey(const QString &host, qint64 port);

    // The handshake decision for the certificate a server presented: records it as observed for
    // the endpoint (also when it is refused), drops the endpoint's expired pins and accepts when
    // no pin is left or the certificate is pinned.
    bool checkPeerCertificate(const QSslCertificate &certificate, const QString &host, qint64 port);
    bool checkPeerFingerprint(const QString &fingerprint, const QString &host, qint64 port);

    // Whether a certificate with this fingerprint would pass the endpoint's live pins now; changes
    // nothing. Used to check a reply again after its exchange.
    bool pinsAllow(const QString &fingerprint, const QString &host, qint64 port) const;
    bool hasLivePins(const QString &host, qint64 port) const;

    // Restricts the endpoint to this fingerprint (and the others pinned there) for 120 s from now.
    void pinFingerprint(const QString &fingerprint, const QString &host, qint64 port);
    void pinDeviceFingerprint(const Device &device);

    std::optional<QString> observedFingerprint(const QString &host, qint64 port) const;

    // True unless the endpoint's last handshake showed another certificate than the one the
    // peer's body claims; a mismatch goes to the network log.
    bool checkObservedFingerprint(const QString &host, qint64 port, const QString &claimedFingerprint);
    // The same comparison against a fingerprint the caller observed itself (the certificate of
    // the very exchange that carried the claim).
    static bool checkClaimedFingerprint(const QString &host, const QString &claimedFingerprint,
        const std::optional<QString> &observedFingerprint);

private:
    using Expiries = std::map<QString, std::chrono::steady_clock::time_point>; // fingerprint -> expiry

    void purgeExpiredPins();

    Clock m_clock;
    QHash<QString, QString> m_observed;
    QHash<QString, Expiries> m_pins;
};
