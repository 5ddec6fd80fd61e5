#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "core/records/Device.h"
#include "core/records/RegisterDto.h"

class HttpClients;
class SecurityNotifier;
class TlsFingerprintStore;
struct HttpReply;

// What the requests are made with and what they say of this device.
struct PeerClientParts
{
    SecurityNotifier &security;
    TlsFingerprintStore &fingerprintStore;
    HttpClients &httpClients;
    // This device's description as every hello carries it; the server knows it (its name and
    // port while it runs, the settings' otherwise).
    std::function<RegisterDto()> ownRegisterDto;
};

// How this device asks another instance who it is. Both requests give the peer as a Device when
// it answered and proved its identity (the fingerprint in its body is the one of the
// certificate it showed, and the expected one when one was given), and nothing in every other
// case; they never fail.
class PeerClient : public QObject
{
    Q_OBJECT

public:
    explicit PeerClient(PeerClientParts parts, QObject *parent = nullptr);

    // GET info. With an expected fingerprint only that certificate may answer: another one is
    // refused in the handshake. With announce the peer is asked to look at us in turn.
    QCoro::Task<std::optional<Device>> requestInfo(
        bool announce, QString ip, qint64 port, std::optional<QString> expectedFingerprint = std::nullopt);

    // POST hello with this device's description; failures go to the network log.
    QCoro::Task<std::optional<Device>> sendHello(
        std::optional<QString> expectedFingerprint, QString ip, qint64 port);

    // Whether the server on this machine at `port` answers its own info probe (412).
    QCoro::Task<bool> selfCheckServer(qint64 port);

    // This device's description in every hello: the running server's name and port, or the
    // settings' while no server runs.
    RegisterDto ownRegisterDto() const;

private:
    // The peer the reply describes, checked against what is expected and what the handshake
    // showed; nothing when any check fails (mismatches are logged).
    std::optional<Device> acceptedDevice(const HttpReply &reply, const QString &ip, qint64 port,
        const std::optional<QString> &expectedFingerprint) const;
    QString ownFingerprint() const;

    PeerClientParts m_parts;
};
