#include <QtTest>

#include "SettingSamples.h"
#include "SettingsPageFixture.h"
#include "core/settings/Setting.h"
#include "core/settings/SettingsNotifier.h"
#include "ui/settings/SettingQmlValues.h"
#include "ui/settings/SettingsPageModel.h"

namespace {

// QML that hands values between the test and the settings model, so that every value crosses into
// JavaScript and back as a page's would.
const QByteArray kProbeWindow = R"(
import QtQuick
import Orvanta

ThemedWindow {
    width: 320
    height: 240

    function valueOf(name) { return SettingsModel.values[name] }
    function change(name, value) { return SettingsModel.change(name, value) }
}
)";

} // namespace

class TestSettingsModel : public QObject
{
    Q_OBJECT

    SettingsPageFixture f;

    QVariant call(const char *function, const QString &name, const QVariant &value = {})
    {
        QVariant answer;
        const bool called = value.isValid() ? QMetaObject::invokeMethod(f.h->window(), function,
                                Q_RETURN_ARG(QVariant, answer), Q_ARG(QVariant, name), Q_ARG(QVariant, value))
                                            : QMetaObject::invokeMethod(f.h->window(), function,
                                                Q_RETURN_ARG(QVariant, answer), Q_ARG(QVariant, name));
        return called ? answer : QVariant(QStringLiteral("not called"));
    }

    // One line of the settings list from QML: a value given there is stored under its key and held
    // by the settings, and `values` shows it back; null clears a setting that may hold none.
    template <typename S> void walkSetting(const S &setting)
    {
        using Value = typename S::Value;
        const QString name = QString::fromLatin1(setting.name);
        const Value sample = unlike(setting.absent());

        QCOMPARE(call("change", name, toQmlValue(sample)), QVariant(true));
        QCOMPARE(f.world->container->settings().state().*setting.field, sample);
        QCOMPARE(readSettingsState(*f.world->store).*setting.field, sample);
        QVERIFY(f.preferences().contains(QStringLiteral("orvanta.") + setting.key));
        Value shown;
        QVERIFY(fromQmlValue(call("valueOf", name), shown));
        QCOMPARE(shown, sample);

        if constexpr (mayHoldNone<Value>) {
            QCOMPARE(call("change", name, QVariant::fromValue(nullptr)), QVariant(true));
            QCOMPARE(f.world->container->settings().state().*setting.field, std::nullopt);
            QVERIFY(!f.preferences().contains(QStringLiteral("orvanta.") + setting.key));
            QVERIFY(fromQmlValue(call("valueOf", name), shown));
            QCOMPARE(shown, std::nullopt);
        }
    }

private slots:
    void cleanup() { f.stop(); }

    void everySettingReachesQmlAndBack()
    {
        f.start({}, {}, kProbeWindow);
        forEachSetting([&](const auto &setting) {
            if (QTest::currentTestFailed())
                return;
            walkSetting(setting);
            if (QTest::currentTestFailed())
                qWarning() << "The setting that failed:" << setting.name;
        });
    }

    void changeRefusesWhatNoSettingTakes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");

        QTest::newRow("text for a flag") << "includeCursor" << QVariant(QStringLiteral("true"));
        QTest::newRow("number for a text") << "deviceName" << QVariant(5);
        QTest::newRow("fraction for an integer") << "captureMode" << QVariant(1.5);
        QTest::newRow("port its check refuses") << "port" << QVariant(70000);
        QTest::newRow("multicast port its check refuses") << "multicastPort" << QVariant(0);
        QTest::newRow("theme mode past dark") << "themeMode" << QVariant(3);
        QTest::newRow("invalid colour") << "primaryColor" << QVariant(QColor());
        QTest::newRow("tag of no language") << "locale" << QVariant(QStringLiteral("xx"));
        QTest::newRow("no such setting") << "includeCursors" << QVariant(false);
    }

    void changeRefusesWhatNoSettingTakes()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);

        // The model alone, without QML, so that its complaint fails nothing.
        ShellWorld world;
        SettingsPageModel model(world.container->settings(), world.container->notices(), {});
        const QJsonObject stored = world.home.readPreferences();
        const SettingsState state = world.container->settings().state();

        QVERIFY(!model.change(name, value));
        QCOMPARE(world.home.readPreferences(), stored);
        QVERIFY(world.container->settings().state() == state);
    }
};

QTEST_MAIN(TestSettingsModel)
#include "tst_settings_model.moc"
