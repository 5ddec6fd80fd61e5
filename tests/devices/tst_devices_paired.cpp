#include <stdexcept>

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include "../prefs/PrefsTestSupport.h"
#include "core/records/JsonText.h"
#include "core/settings/PreferencesStore.h"
#include "protocol/pairing/PairedDevicesNotifier.h"

using Action = std::function<QCoro::Task<void>(PairedDevicesNotifier &)>;
Q_DECLARE_METATYPE(Action)

namespace {

FavoriteDevice favorite(const QString &name)
{
    return FavoriteDevice {
        .id = QStringLiteral("id-") + name,
        .fingerprint = QStringLiteral("fp-") + name,
        .ip = QStringLiteral("192.168.1.10"),
        .port = 49283,
        .alias = name,
        .deviceType = DeviceType::windows,
    };
}

QStringList aliases(const QList<FavoriteDevice> &devices)
{
    QStringList names;
    for (const FavoriteDevice &device : devices)
        names.append(device.alias);
    return names;
}

} // namespace

class TestPairedDevices : public QObject
{
    Q_OBJECT

    std::unique_ptr<IsolatedHome> m_home;

    void freshHome()
    {
        m_home = std::make_unique<IsolatedHome>();
        QVERIFY(QDir().mkpath(m_home->appDir()));
    }

    std::shared_ptr<PreferencesStore> openStore() const
    {
        return std::make_shared<PreferencesStore>(std::make_unique<PreferenceFile>(m_home->preferencesFile()),
            m_home->appDir() + "/Gallery", std::nullopt);
    }

    // The texts under "devices" as the file holds them, or nothing when the key is absent.
    std::optional<QStringList> storedTexts() const
    {
        const QJsonObject prefs = m_home->readPreferences();
        if (!prefs.contains("orvanta.devices"))
            return std::nullopt;
        QStringList texts;
        for (const QJsonValue &value : prefs.value("orvanta.devices").toArray())
            texts.append(value.toString());
        return texts;
    }

    QList<FavoriteDevice> storedDevices() const { return readPairedDevices(*openStore()); }

    // A notifier over a store that already holds the given records.
    std::unique_ptr<PairedDevicesNotifier> notifierWith(const QList<FavoriteDevice> &devices)
    {
        auto store = openStore();
        persistFavorites(*store, devices);
        return std::make_unique<PairedDevicesNotifier>(store);
    }

    // Makes every later write fail: a file stands where the store's folder should be.
    void blockWrites() const
    {
        QVERIFY(QDir(m_home->appDir()).removeRecursively());
        QFile blocker(m_home->appDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }

private slots:
    void init() { freshHome(); }
    void cleanup() { m_home.reset(); }

    void readingAbsentOrEmptyKeyGivesEmptyList()
    {
        PairedDevicesNotifier absent(openStore());
        QVERIFY(absent.state().isEmpty());

        m_home->writePreferences({ { "devices", QJsonArray() } });
        PairedDevicesNotifier empty(openStore());
        QVERIFY(empty.state().isEmpty());
    }

    void readingKeepsStoredOrderAndSkipsUnreadableTexts()
    {
        const FavoriteDevice a = favorite("A");
        const FavoriteDevice b = favorite("B");
        m_home->writePreferences({ { "devices",
            QJsonArray { toJsonText(a), QStringLiteral("{not json"), QStringLiteral("{\"id\":\"x\"}"),
                toJsonText(b) } } });
        MessageRecorder warnings("Init");
        PairedDevicesNotifier notifier(openStore());
        QCOMPARE(notifier.state(), (QList<FavoriteDevice> { a, b }));
        QCOMPARE(warnings.warnings().size(), 2);
    }

    void recordIsStoredAsItsJsonText()
    {
        FavoriteDevice device = favorite("Desk");
        device.pairId = QStringLiteral("peer-token");
        device.monitor = 1;
        device.editedAlias = QStringLiteral("Mine");
        auto notifier = notifierWith({});
        waitForTask(notifier->addOrReplacePairedDevice(device));
        QCOMPARE(storedTexts(),
            std::optional<QStringList>(QStringList { QStringLiteral(
                R"({"id":"id-Desk","fingerprint":"fp-Desk","ip":"192.168.1.10","port":49283,"alias":"Desk",)"
                R"("deviceType":"windows","deviceModel":null,"pairId":"peer-token","allowCapture":true,)"
                R"("hideDevice":false,"monitor":1,"editedAlias":"Mine"})") }));
        QCOMPARE(storedDevices(), notifier->state());
    }

    void addAppendsNewAndReplacesInPlace()
    {
        auto notifier = notifierWith({ favorite("A"), favorite("B"), favorite("C") });
        QSignalSpy changed(notifier.get(), &PairedDevicesNotifier::stateChanged);

        waitForTask(notifier->addOrReplacePairedDevice(favorite("D")));
        QCOMPARE(aliases(notifier->state()), QStringList({ "A", "B", "C", "D" }));

        FavoriteDevice renamed = favorite("B");
        renamed.alias = QStringLiteral("B2");
        renamed.pairId = QStringLiteral("t");
        waitForTask(notifier->addOrReplacePairedDevice(renamed));
        QCOMPARE(aliases(notifier->state()), QStringList({ "A", "B2", "C", "D" }));
        QCOMPARE(notifier->state().at(1), renamed);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(storedDevices(), notifier->state());
    }

    // A fingerprint names one device in either letter case.
    void fingerprintsMatchInEitherLetterCase()
    {
        FavoriteDevice upper = favorite("A");
        upper.fingerprint = upper.fingerprint.toUpper();
        auto notifier = notifierWith({ favorite("A") });
        waitForTask(notifier->addOrReplacePairedDevice(upper));
        QCOMPARE(notifier->state(), QList<FavoriteDevice> { upper });
        waitForTask(notifier->updatePairedEndpoint(favorite("A").fingerprint, "A2", "10.0.0.1", 1));
        QCOMPARE(notifier->state().first().ip, QStringLiteral("10.0.0.1"));
        waitForTask(notifier->removePairedDevice(favorite("A").fingerprint));
        QCOMPARE(notifier->state(), QList<FavoriteDevice>());
    }

    void updateEndpointKeepsEverythingElse()
    {
        FavoriteDevice device = favorite("A");
        device.pairId = QStringLiteral("peer");
        device.editedAlias = QStringLiteral("Edited");
        device.allowCapture = false;
        device.hideDevice = true;
        device.monitor = 2;
        device.deviceModel = QStringLiteral("Model");
        auto notifier = notifierWith({ favorite("X"), device });

        waitForTask(notifier->updatePairedEndpoint(device.fingerprint, "New name", "10.0.0.9", 50000));
        FavoriteDevice expected = device;
        expected.alias = QStringLiteral("New name");
        expected.ip = QStringLiteral("10.0.0.9");
        expected.port = 50000;
        QCOMPARE(notifier->state(), (QList<FavoriteDevice> { favorite("X"), expected }));
        QCOMPARE(storedDevices(), notifier->state());
    }

    // Each of these must neither write nor change the state; with writes blocked, a write
    // would fail the action.
    void updateEndpointNoOpsWriteNothing_data()
    {
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<qint64>("port");
        QTest::newRow("unknown fingerprint") << "fp-Z"
                                             << "Z"
                                             << "10.0.0.1" << qint64(1);
        QTest::newRow("same endpoint") << "fp-A"
                                       << "A"
                                       << "192.168.1.10" << qint64(49283);
    }
    void updateEndpointNoOpsWriteNothing()
    {
        QFETCH(QString, fingerprint);
        QFETCH(QString, alias);
        QFETCH(QString, ip);
        QFETCH(qint64, port);
        auto notifier = notifierWith({ favorite("A") });
        QSignalSpy changed(notifier.get(), &PairedDevicesNotifier::stateChanged);
        blockWrites();
        waitForTask(notifier->updatePairedEndpoint(fingerprint, alias, ip, port));
        QCOMPARE(notifier->state(), QList<FavoriteDevice> { favorite("A") });
        QCOMPARE(changed.count(), 0);
    }

    void updateEndpointChangingOneFieldWrites_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<qint64>("port");
        QTest::newRow("alias") << "Renamed"
                               << "192.168.1.10" << qint64(49283);
        QTest::newRow("address") << "A"
                                 << "192.168.1.11" << qint64(49283);
        QTest::newRow("port") << "A"
                              << "192.168.1.10" << qint64(49284);
    }
    void updateEndpointChangingOneFieldWrites()
    {
        QFETCH(QString, alias);
        QFETCH(QString, ip);
        QFETCH(qint64, port);
        auto notifier = notifierWith({ favorite("A") });
        waitForTask(notifier->updatePairedEndpoint("fp-A", alias, ip, port));
        const FavoriteDevice stored = storedDevices().value(0);
        QCOMPARE(stored.alias, alias);
        QCOMPARE(stored.ip, ip);
        QCOMPARE(stored.port, port);
        QCOMPARE(storedDevices(), notifier->state());
    }

    void removeDropsEveryMatchAndAlwaysWrites()
    {
        FavoriteDevice second = favorite("A");
        second.id = QStringLiteral("other");
        auto notifier = notifierWith({ favorite("A"), favorite("B"), second });
        waitForTask(notifier->removePairedDevice("fp-A"));
        QCOMPARE(aliases(notifier->state()), QStringList({ "B" }));
        QCOMPARE(storedDevices(), notifier->state());

        // Nothing to remove: the list is still written, so a key that was absent appears.
        freshHome();
        PairedDevicesNotifier fresh(openStore());
        QCOMPARE(storedTexts(), std::nullopt);
        QSignalSpy changed(&fresh, &PairedDevicesNotifier::stateChanged);
        waitForTask(fresh.removePairedDevice("fp-Z"));
        QCOMPARE(storedTexts(), std::optional<QStringList>(QStringList {}));
        QCOMPARE(changed.count(), 0);
    }

    void move_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("0 to 2") << 0 << 2 << QStringList { "B", "C", "A" };
        QTest::newRow("2 to 0") << 2 << 0 << QStringList { "C", "A", "B" };
        QTest::newRow("1 to 1") << 1 << 1 << QStringList { "A", "B", "C" };
        QTest::newRow("0 to 1") << 0 << 1 << QStringList { "B", "A", "C" };
        QTest::newRow("2 to 1") << 2 << 1 << QStringList { "A", "C", "B" };
    }
    void move()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        auto notifier = notifierWith({ favorite("A"), favorite("B"), favorite("C") });
        // Start from a stored list that differs, so the test sees that the move wrote.
        openStore()->setPairedDevices({});
        waitForTask(notifier->movePairedDevice(from, to));
        QCOMPARE(aliases(notifier->state()), expected);
        QCOMPARE(aliases(storedDevices()), expected);
    }

    void moveOutsideTheListFailsWithoutWriting_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("from past the end") << 3 << 0;
        QTest::newRow("to past the end") << 0 << 3;
        QTest::newRow("negative from") << -1 << 0;
        QTest::newRow("negative to") << 1 << -1;
    }
    void moveOutsideTheListFailsWithoutWriting()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        auto notifier = notifierWith({ favorite("A"), favorite("B"), favorite("C") });
        openStore()->setPairedDevices({});
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, waitForTask(notifier->movePairedDevice(from, to)));
        QCOMPARE(aliases(notifier->state()), QStringList({ "A", "B", "C" }));
        QCOMPARE(storedTexts(), std::optional<QStringList>(QStringList {}));
    }

    void failedWriteLeavesTheState_data()
    {
        QTest::addColumn<Action>("action");
        QTest::newRow("add") << Action(
            [](PairedDevicesNotifier &n) { return n.addOrReplacePairedDevice(favorite("C")); });
        QTest::newRow("update") << Action(
            [](PairedDevicesNotifier &n) { return n.updatePairedEndpoint("fp-A", "A", "10.1.1.1", 1); });
        QTest::newRow("remove") << Action(
            [](PairedDevicesNotifier &n) { return n.removePairedDevice("fp-A"); });
        QTest::newRow("move") << Action([](PairedDevicesNotifier &n) { return n.movePairedDevice(0, 1); });
    }
    void failedWriteLeavesTheState()
    {
        QFETCH(Action, action);
        auto notifier = notifierWith({ favorite("A"), favorite("B") });
        const QList<FavoriteDevice> before = notifier->state();
        QSignalSpy changed(notifier.get(), &PairedDevicesNotifier::stateChanged);
        blockWrites();
        QVERIFY_THROWS_EXCEPTION(PreferencesError, waitForTask(action(*notifier)));
        QCOMPARE(notifier->state(), before);
        QCOMPARE(changed.count(), 0);
    }

    void actionsDispatchedTogetherAllReachTheStore()
    {
        // A hello updating an endpoint while a pairing is approved and the user reorders: none
        // of them may be lost, whatever order their dispatchers await them in.
        auto notifier = notifierWith({ favorite("A"), favorite("B") });
        QCoro::Task<void> update = notifier->updatePairedEndpoint("fp-A", "A", "10.0.0.2", 49283);
        QCoro::Task<void> add = notifier->addOrReplacePairedDevice(favorite("C"));
        QCoro::Task<void> move = notifier->movePairedDevice(2, 0);
        waitForTask(std::move(move));
        waitForTask(std::move(add));
        waitForTask(std::move(update));
        QCOMPARE(aliases(notifier->state()), QStringList({ "C", "A", "B" }));
        QCOMPARE(notifier->state().at(1).ip, QStringLiteral("10.0.0.2"));
        QCOMPARE(storedDevices(), notifier->state());
    }

    void lookupsByFingerprintAndToken()
    {
        auto notifier = notifierWith({ favorite("A"), favorite("B") });
        QCOMPARE(notifier->findByFingerprint("fp-B"), std::optional(favorite("B")));
        QCOMPARE(notifier->findByFingerprint("FP-B"), std::optional(favorite("B")));
        QCOMPARE(notifier->findById("id-A"), std::optional(favorite("A")));
        QCOMPARE(notifier->findById("nope"), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestPairedDevices)
#include "tst_devices_paired.moc"
