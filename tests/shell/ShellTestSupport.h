#pragma once

#include <memory>

#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QStringList>
#include <QtTest>

#include "../prefs/PrefsTestSupport.h"
#include "app/AppContainer.h"
#include "app/AppPreferences.h"
#include "app/AppRootController.h"
#include "app/DiscoveryOperations.h"
#include "app/HomeStartup.h"
#include "app/ShellOperations.h"
#include "core/settings/InitPreferences.h"
#include "core/settings/PreferencesStore.h"
#include "i18n/LocaleSettings.h"
#include "i18n/TranslationProvider.h"
#include "protocol/server/ServerNotifier.h"

// Stands in for the discovery operations: it writes down each call in order
// ("smartScan(quick)", "sendExitAnnouncement", ...).
class RecordingDiscovery
{
public:
    QStringList calls;
    bool multicastOn = true;
    // While true, a smart scan waits: the start-up after the first frame does not finish.
    bool holdSmartScan = false;

    DiscoveryOperations operations()
    {
        return {
            .restartDiscovery = [this] { return restartDiscovery(); },
            .scanDebounced = [this](bool force) { return scanDebounced(force); },
            .smartScan = [this](bool quick, bool force) { return smartScan(quick, force); },
            .quickScan = [this] { return quickScan(); },
            .sendExitAnnouncement = [this] { return sendExitAnnouncement(); },
        };
    }

    QCoro::Task<bool> restartDiscovery()
    {
        calls << QStringLiteral("restartDiscovery");
        co_return multicastOn;
    }
    QCoro::Task<void> scanDebounced(bool force)
    {
        calls << (force ? QStringLiteral("scanDebounced(force)") : QStringLiteral("scanDebounced"));
        co_return;
    }
    QCoro::Task<void> smartScan(bool quick, bool force)
    {
        calls << QStringLiteral("smartScan(%1%2)")
                     .arg(quick ? QStringLiteral("quick") : QString(),
                         force ? QStringLiteral(",force") : QString());
        while (holdSmartScan)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    }
    QCoro::Task<void> quickScan()
    {
        calls << QStringLiteral("quickScan");
        co_return;
    }
    QCoro::Task<void> sendExitAnnouncement()
    {
        calls << QStringLiteral("sendExitAnnouncement");
        co_return;
    }
};

// The holders of one run of the program over a temporary home folder: the preference store as the
// start-up opens it, the container, and the shell's operations and home start-up.
struct ShellWorld
{
    IsolatedHome home;
    std::shared_ptr<PreferencesStore> store;
    LocaleSettings locale;
    TranslationProvider texts { locale };
    RecordingDiscovery discovery;
    std::unique_ptr<AppContainer> container;
    std::unique_ptr<ShellOperations> operations;
    std::unique_ptr<AppRootController> root;
    std::unique_ptr<HomeStartup> startup;
    QList<bool> autoStartCalls;
    int terminations = 0;

    // An earlier run's preferences are written before the store is opened; `localeSources` stand
    // in for the device's languages and the translation files; `rawInfo` for this machine's facts.
    // The welcome counts as completed, so that it does not lie over the screens a test looks at,
    // unless the earlier preferences say otherwise ("welcome_completed": false, a first start).
    explicit ShellWorld(const QJsonObject &earlierPreferences = {},
        LocaleSettings::Sources localeSources = {}, const DeviceRawInfo &rawInfo = {})
        : locale(std::move(localeSources))
    {
        if (!earlierPreferences.isEmpty())
            home.writePreferences(earlierPreferences);
        store = waitForTask(openAppPreferences());
        // After opening: preferences without a version count as a new install, whose defaults
        // would put the welcome back.
        store->setWelcomeCompleted(
            earlierPreferences.value(PreferencesStore::kWelcomeCompleted).toBool(true));
        locale.applyLocale(AppLocale::en);
        build(rawInfo);
    }

    // Ends this run (its server too) and starts the next one over the same home, with the
    // preferences read anew from the file, as the program's next start would.
    void restart()
    {
        const DeviceRawInfo rawInfo = container->deviceRawInfo();
        end();
        store = waitForTask(openAppPreferences());
        build(rawInfo);
    }

    ~ShellWorld() { end(); }

private:
    void build(const DeviceRawInfo &rawInfo)
    {
        StartupValues values;
        values.preferences = store;
        values.deviceRawInfo = rawInfo;
        container = std::make_unique<AppContainer>(std::move(values), locale);
        operations = std::make_unique<ShellOperations>(*container, discovery.operations());
        root = std::make_unique<AppRootController>(*operations);
        HomeStartup::Hooks hooks;
        hooks.setAutoStart = [this](bool enable) {
            autoStartCalls << enable;
            return true;
        };
        hooks.autoStartDelay = std::chrono::milliseconds(200);
        hooks.terminate = [this] { ++terminations; };
        startup = std::make_unique<HomeStartup>(*operations, nullptr, std::move(hooks));
    }

    void end()
    {
        if (!container)
            return;
        // A listener left open would still take the next test's connections.
        if (container->server().state())
            waitForTask(container->server().stopServer());
        startup.reset();
        root.reset();
        operations.reset();
        container.reset();
    }
};
