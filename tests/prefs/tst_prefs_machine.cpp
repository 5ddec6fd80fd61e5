#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QtTest>

#include "core/state/AppVersion.h"
#include "core/state/DeviceInfo.h"
#include "core/state/DeviceRawInfo.h"
#include "core/state/DynamicPalette.h"
#include "core/state/ThisDevice.h"

class TestMachineFacts : public QObject
{
    Q_OBJECT

private slots:
    void rawInfoDescribesThisLinuxComputer()
    {
        const DeviceRawInfo raw = readDeviceRawInfo();
        QCOMPARE(raw.deviceType, DeviceType::linux);
        QCOMPARE(raw.deviceModel, std::optional<QString>(QSysInfo::prettyProductName()));
        QCOMPARE(raw.monitorCount, std::optional<qint64>(QGuiApplication::screens().size()));
        QVERIFY(*raw.monitorCount >= 1);
    }

    void deviceInfoIsLinuxWhateverTheRawType()
    {
        const DeviceRawInfo raw { DeviceType::windows, QStringLiteral("Windows"), 3 };
        QCOMPARE(deviceInfoFrom(raw), (DeviceRawInfo { DeviceType::linux, QStringLiteral("Windows"), 3 }));
    }

    void thisDevice_data()
    {
        QTest::addColumn<QStringList>("localIps");
        QTest::addColumn<bool>("serverRuns");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<qint64>("port");
        QTest::addColumn<QString>("alias");

        QTest::newRow("offline, no address") << QStringList {} << false << "-" << -1LL << "-";
        QTest::newRow("offline with addresses")
            << QStringList { "192.168.1.5", "10.0.0.2" } << false << "192.168.1.5" << -1LL << "-";
        QTest::newRow("server running")
            << QStringList { "192.168.1.5" } << true << "192.168.1.5" << 49283LL << "Studio";
    }

    void thisDevice()
    {
        QFETCH(QStringList, localIps);
        QFETCH(bool, serverRuns);
        QFETCH(QString, ip);
        QFETCH(qint64, port);
        QFETCH(QString, alias);

        const DeviceRawInfo info { DeviceType::linux, QStringLiteral("Debian GNU/Linux 12"), 2 };
        const StoredSecurityContext security { "key", "cert", "0123456789abcdef0123456789abcdef01234567" };
        const std::optional<RunningServerFacts> server = serverRuns
            ? std::optional<RunningServerFacts>({ QStringLiteral("Studio"), 49283 })
            : std::nullopt;
        const Device device = ::thisDevice(info, security, localIps, server);
        QCOMPARE(device,
            (Device { ip, port, security.certificateHash, alias, QStringLiteral("Debian GNU/Linux 12"),
                DeviceType::linux, 2 }));
    }

    void paletteComesOnlyFromADesktopChoice()
    {
        QCOMPARE(dynamicPaletteFromHighlight(QColor(0x30, 0x8c, 0xc6)), std::nullopt);
        QCOMPARE(dynamicPaletteFromHighlight(QColor()), std::nullopt);
        QCOMPARE(dynamicPaletteFromHighlight(QColor(0x3d, 0xae, 0xe9)),
            std::optional<DynamicPalette>(DynamicPalette { QColor(0x3d, 0xae, 0xe9) }));
        QCOMPARE(readDynamicPalette(),
            dynamicPaletteFromHighlight(
                QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight)));
    }

    void versionIsTheProjectVersion()
    {
        QCOMPARE(appVersion(), QStringLiteral(ORVANTA_VERSION));
        QVERIFY(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(appVersion()).hasMatch());
    }
};

QTEST_MAIN(TestMachineFacts)
#include "tst_prefs_machine.moc"
