#pragma once

// Two paired instances in one test process, each with its own folder and running server, as
// pairing would leave them: each records the other's fingerprint and both tokens.

#include <memory>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include "../protocol/ProtocolTestSupport.h"
#include "FileTree.h"
#include "TaskWait.h"
#include "TestInstance.h"
#include "core/records/FavoriteDevice.h"
#include "protocol/client/HttpClient.h"
#include "protocol/pairing/PairedDevicesNotifier.h"

class PairedPeers
{
public:
    PairedPeers()
        : alice(
            std::make_unique<TestInstance>(TestInstance::Options { .deviceName = QStringLiteral("Alice") }))
        , bob(std::make_unique<TestInstance>(TestInstance::Options { .deviceName = QStringLiteral("Bob") }))
    {
        alice->startServer();
        bob->startServer();
        record(*alice, *bob, m_aliceToken, m_bobToken);
        record(*bob, *alice, m_bobToken, m_aliceToken);
    }

    // The token Bob issued for Alice: what Alice presents in her requests to Bob.
    QString bobToken() const { return m_bobToken; }
    QString aliceToken() const { return m_aliceToken; }

    // A peer as the other one reaches it.
    static Device deviceOf(TestInstance &peer)
    {
        return Device { .ip = QStringLiteral("127.0.0.1"),
            .port = peer.port(),
            .fingerprint = peer.fingerprint(),
            .alias = peer.deviceName(),
            .deviceType = DeviceType::linux };
    }

    static RawTlsConnection::ClientIdentity identityOf(TestInstance &peer)
    {
        const HttpClient::Identity own = HttpClient::identityOf(peer.container().security().state());
        return { own.privateKey, own.certificate };
    }

    static QString galleryDir(TestInstance &peer) { return peer.preferences().galleryDir(); }

    std::unique_ptr<TestInstance> alice;
    std::unique_ptr<TestInstance> bob;

private:
    static void record(
        TestInstance &self, TestInstance &peer, const QString &issued, const QString &peerIssued)
    {
        waitForTask(self.container().pairedDevices().addOrReplacePairedDevice(FavoriteDevice {
            .id = issued,
            .fingerprint = peer.fingerprint(),
            .ip = QStringLiteral("127.0.0.1"),
            .port = peer.port(),
            .alias = peer.deviceName(),
            .deviceType = DeviceType::linux,
            .pairId = peerIssued,
        }));
    }

    QString m_aliceToken = QStringLiteral("a1ce0000000000000000000000000001");
    QString m_bobToken = QStringLiteral("b0b00000000000000000000000000002");
};

inline QByteArray sha1OfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return hash.result().toHex();
}

// A file of `size` bytes made without writing them all: sparse, with random blocks at its start,
// middle and end, so that a copy that drops or shifts bytes does not compare equal.
inline QString makeSparseFile(const QString &path, qint64 size, quint32 seed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        qFatal("cannot make %s", qPrintable(path));
    QRandomGenerator random(seed);
    for (const qint64 at : { qint64(0), size / 2, size - 4096 }) {
        if (size < 8192 || at < 0)
            break;
        QByteArray block(4096, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        file.seek(at);
        file.write(block);
    }
    return path;
}

inline QByteArray errorBody(const char *message, const char *code = nullptr)
{
    QByteArray body = QByteArray(R"({"message":")") + message + '"';
    if (code)
        body += QByteArray(R"(,"code":")") + code + '"';
    return body + '}';
}
