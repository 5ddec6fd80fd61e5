// The handshake decision of the fingerprint store: first contact, pins, their expiry, letter
// case, and the memory of what each endpoint showed.

#include <QtTest>

#include "core/records/Device.h"
#include "core/state/NetworkLog.h"
#include "core/state/NetworkLogNotifier.h"
#include "protocol/client/TlsFingerprintStore.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {
const QString kA = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
const QString kB = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
const QString kHost = QStringLiteral("192.168.1.20");
constexpr qint64 kPort = 49283;
} // namespace

class TestProtocolPinning : public QObject
{
    Q_OBJECT

    Clock::time_point m_now = Clock::time_point(std::chrono::hours(1000));
    TlsFingerprintStore::Clock clock()
    {
        return [this] { return m_now; };
    }

private Q_SLOTS:
    void firstContactIsAcceptedAndObserved()
    {
        TlsFingerprintStore store(clock());
        QVERIFY(!store.observedFingerprint(kHost, kPort));
        QVERIFY(store.checkPeerFingerprint(kA.toUpper(), kHost, kPort));
        QCOMPARE(store.observedFingerprint(kHost, kPort), kA);
        // The key is the endpoint: another port of the same host is another endpoint.
        QVERIFY(!store.observedFingerprint(kHost, kPort + 1));
        QCOMPARE(
            TlsFingerprintStore::endpointKey(QStringLiteral("Host.LAN"), 5), QStringLiteral("host.lan:5"));
    }

    void pinRefusesOtherCertificatesButRecordsThem()
    {
        TlsFingerprintStore store(clock());
        store.pinFingerprint(kA, kHost, kPort);
        QVERIFY(!store.checkPeerFingerprint(kB, kHost, kPort));
        QCOMPARE(store.observedFingerprint(kHost, kPort), kB);
        QVERIFY(store.checkPeerFingerprint(kA, kHost, kPort));
        // Other endpoints are not restricted.
        QVERIFY(store.checkPeerFingerprint(kB, kHost, kPort + 1));
    }

    void pinsIgnoreLetterCase()
    {
        TlsFingerprintStore store(clock());
        store.pinFingerprint(kA.toUpper(), kHost.toUpper(), kPort);
        QVERIFY(store.checkPeerFingerprint(kA, kHost, kPort));
        QVERIFY(store.pinsAllow(kA.toUpper(), kHost, kPort));
    }

    void pinsExpireAfter120Seconds()
    {
        TlsFingerprintStore store(clock());
        const Clock::time_point start = m_now;
        store.pinFingerprint(kA, kHost, kPort);

        m_now = start + 120s; // expiry equals now: still live
        QVERIFY(store.hasLivePins(kHost, kPort));
        QVERIFY(!store.checkPeerFingerprint(kB, kHost, kPort));

        m_now = start + 120s + 1us;
        QVERIFY(!store.hasLivePins(kHost, kPort));
        QVERIFY(store.pinsAllow(kB, kHost, kPort));
        QVERIFY(store.checkPeerFingerprint(kB, kHost, kPort));
    }

    void repeatedPinExtendsAndPinsAddUp()
    {
        TlsFingerprintStore store(clock());
        const Clock::time_point start = m_now;
        store.pinFingerprint(kA, kHost, kPort);
        m_now = start + 100s;
        store.pinFingerprint(kA, kHost, kPort);
        store.pinDeviceFingerprint(Device { .ip = kHost, .port = kPort, .fingerprint = kB });
        QVERIFY(store.checkPeerFingerprint(kA, kHost, kPort));
        QVERIFY(store.checkPeerFingerprint(kB, kHost, kPort));
        QVERIFY(!store.checkPeerFingerprint(QString(40, QLatin1Char('c')), kHost, kPort));

        m_now = start + 219s;
        QVERIFY(!store.checkPeerFingerprint(QString(40, QLatin1Char('c')), kHost, kPort));
        m_now = start + 221s;
        QVERIFY(store.checkPeerFingerprint(QString(40, QLatin1Char('c')), kHost, kPort));
    }

    void observedIsClearedAtTheLimit()
    {
        NetworkLogNotifier log(&processNetworkLog());
        log.clear();
        TlsFingerprintStore store(clock());
        for (int i = 0; i < TlsFingerprintStore::kObservedLimit; ++i)
            store.checkPeerFingerprint(kA, QStringLiteral("10.0.%1.%2").arg(i / 256).arg(i % 256), kPort);
        QCOMPARE(store.observedFingerprint(QStringLiteral("10.0.0.0"), kPort), kA);
        QVERIFY(!store.checkObservedFingerprint(QStringLiteral("10.0.0.0"), kPort, kB));

        store.checkPeerFingerprint(kA, QStringLiteral("10.1.0.0"), kPort); // the 257th endpoint
        QVERIFY(!store.observedFingerprint(QStringLiteral("10.0.0.0"), kPort));
        QCOMPARE(store.observedFingerprint(QStringLiteral("10.1.0.0"), kPort), kA);
        // An entry that was lost cannot contradict a claim.
        QVERIFY(store.checkObservedFingerprint(QStringLiteral("10.0.0.0"), kPort, kB));
    }

    void claimedFingerprintIsComparedWithTheObservedOne()
    {
        NetworkLogNotifier log(&processNetworkLog());
        log.clear();
        TlsFingerprintStore store(clock());
        QVERIFY(store.checkObservedFingerprint(kHost, kPort, kB)); // nothing observed yet
        QVERIFY(log.state().isEmpty());

        store.checkPeerFingerprint(kA, kHost, kPort);
        QVERIFY(store.checkObservedFingerprint(kHost, kPort, kA.toUpper()));
        QVERIFY(!store.checkObservedFingerprint(kHost, kPort, QStringLiteral("BBBB\nforged")));
        QCOMPARE(log.state().size(), 1);
        QCOMPARE(log.state().first().log,
            QStringLiteral(
                "[TCP] Certificate fingerprint mismatch from 192.168.1.20: expected DTO BBBB forged, "
                "observed TLS %1")
                .arg(kA));
    }
};

QTEST_GUILESS_MAIN(TestProtocolPinning)
#include "tst_protocol_pinning.moc"
