// The handshake decision of the fingerprint store: a request's expected certificate, letter case,
// first contact, and the memory of what each endpoint showed.

#include <QtTest>

#include "core/state/NetworkLog.h"
#include "core/state/NetworkLogNotifier.h"
#include "protocol/client/TlsFingerprintStore.h"

namespace {
const QString kA = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
const QString kB = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
const QString kHost = QStringLiteral("192.168.1.20");
constexpr qint64 kPort = 49283;
} // namespace

class TestProtocolPinning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decision_data()
    {
        QTest::addColumn<QString>("presented");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("first contact: anything") << kB << std::optional<QString>() << true;
        QTest::newRow("the expected one") << kA << std::optional(kA) << true;
        QTest::newRow("another one") << kB << std::optional(kA) << false;
        QTest::newRow("expected in upper case") << kA << std::optional(kA.toUpper()) << true;
        QTest::newRow("presented in upper case") << kA.toUpper() << std::optional(kA) << true;
        // A device known without a fingerprint is answered by nobody.
        QTest::newRow("empty expectation") << kA << std::optional(QString()) << false;
        QTest::newRow("nothing presented") << QString() << std::optional(QString()) << false;
    }

    // Every handshake is decided by the request's own expectation, and recorded whatever the
    // decision: a refused certificate is still what the endpoint showed.
    void decision()
    {
        QFETCH(QString, presented);
        QFETCH(std::optional<QString>, expected);
        QFETCH(bool, accepted);
        TlsFingerprintStore store;
        QCOMPARE(store.checkPeerFingerprint(presented, kHost, kPort, expected), accepted);
        QCOMPARE(TlsFingerprintStore::isExpected(presented, expected), accepted);
        QCOMPARE(store.observedFingerprint(kHost, kPort), presented.toLower());
    }

    // Nothing is remembered between requests but what was observed: an expectation of one
    // request does not restrict the next one to the same endpoint.
    void expectationsDoNotOutliveTheirRequest()
    {
        TlsFingerprintStore store;
        QVERIFY(store.checkPeerFingerprint(kA, kHost, kPort, kA));
        QVERIFY(store.checkPeerFingerprint(kB, kHost, kPort, std::nullopt));
        QVERIFY(store.checkPeerFingerprint(kB, kHost, kPort, kB));
        QVERIFY(!store.checkPeerFingerprint(kB, kHost, kPort, kA));
        // The key is the endpoint: another port of the same host is another endpoint.
        QVERIFY(!store.observedFingerprint(kHost, kPort + 1));
        QCOMPARE(
            TlsFingerprintStore::endpointKey(QStringLiteral("Host.LAN"), 5), QStringLiteral("host.lan:5"));
    }

    void observedIsClearedAtTheLimit()
    {
        NetworkLogNotifier log(&processNetworkLog());
        log.clear();
        TlsFingerprintStore store;
        for (int i = 0; i < TlsFingerprintStore::kObservedLimit; ++i)
            store.checkPeerFingerprint(
                kA, QStringLiteral("10.0.%1.%2").arg(i / 256).arg(i % 256), kPort, std::nullopt);
        QCOMPARE(store.observedFingerprint(QStringLiteral("10.0.0.0"), kPort), kA);
        QVERIFY(!store.checkObservedFingerprint(QStringLiteral("10.0.0.0"), kPort, kB));

        store.checkPeerFingerprint(kA, QStringLiteral("10.1.0.0"), kPort, std::nullopt); // the 257th endpoint
        QVERIFY(!store.observedFingerprint(QStringLiteral("10.0.0.0"), kPort));
        QCOMPARE(store.observedFingerprint(QStringLiteral("10.1.0.0"), kPort), kA);
        // An entry that was lost cannot contradict a claim.
        QVERIFY(store.checkObservedFingerprint(QStringLiteral("10.0.0.0"), kPort, kB));
    }

    void claimedFingerprintIsComparedWithTheObservedOne()
    {
        NetworkLogNotifier log(&processNetworkLog());
        log.clear();
        TlsFingerprintStore store;
        QVERIFY(store.checkObservedFingerprint(kHost, kPort, kB)); // nothing observed yet
        QVERIFY(log.state().isEmpty());

        store.checkPeerFingerprint(kA, kHost, kPort, std::nullopt);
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
