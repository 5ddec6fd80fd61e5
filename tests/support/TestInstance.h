#pragma once

// One instance of the program for a test: its own temporary folder (HOME and the XDG folders),
// a preference store made by the real start-up code in it (key material included), and a state
// container over that store. Several instances can live in one test process: each has its own
// folder, identity, settings and holders.
//
//   TestInstance alice({.deviceName = "Alice"});
//   AppContainer &container = alice.container();
//   std::optional<ServerState> server = alice.startServer(); // port 0: a free port
//
// Creating an instance points HOME and XDG_* of the process at its folder (and leaves them
// there), so nothing a test runs can reach the real user's files. The private key stays in the
// preference file: the session bus is pointed nowhere unless keepSessionBus is set.

#include <memory>
#include <optional>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include "TaskWait.h"
#include "app/AppContainer.h"
#include "app/AppPreferences.h"
#include "core/records/ServerState.h"
#include "core/settings/InitPreferences.h"
#include "core/settings/PreferencesStore.h"
#include "core/state/DeviceRawInfo.h"
#include "i18n/LocaleSettings.h"
#include "protocol/security/SecurityNotifier.h"
#include "protocol/server/ServerNotifier.h"

struct TestInstanceOptions
{
    QString deviceName = QStringLiteral("Test Device");
    DeviceRawInfo machine { DeviceType::linux, QStringLiteral("Test OS"), 1 };
    bool keepSessionBus = false;
    // Discovery's time; the system clock unless a test moves its own.
    DiscoveryClock discoveryClock;
};

class TestInstance
{
public:
    using Options = TestInstanceOptions;

    explicit TestInstance(Options options = Options())
    {
        if (!m_dir.isValid())
            qFatal("TestInstance: no temporary folder");
        const QString root = m_dir.path();
        for (const char *name : { "home", "data", "config", "cache", "runtime" })
            QDir(root).mkdir(QString::fromLatin1(name));
        QFile::setPermissions(root + QStringLiteral("/runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
        if (!options.keepSessionBus)
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvanta-test-bus");

        std::shared_ptr<PreferencesStore> store = waitForTask(openAppPreferences());
        store->setAlias(options.deviceName);
        // Past the welcome, as every instance of a test that is not about the welcome.
        store->setWelcomeCompleted(true);
        m_localeSettings = std::make_unique<LocaleSettings>();
        m_container = std::make_unique<AppContainer>(StartupValues { .preferences = store,
                                                         .deviceRawInfo = options.machine,
                                                         .discoveryClock = options.discoveryClock },
            *m_localeSettings);
    }

    ~TestInstance()
    {
        // Holders go before the texts they may read.
        m_container.reset();
    }

    TestInstance(const TestInstance &) = delete;
    TestInstance &operator=(const TestInstance &) = delete;

    AppContainer &container() { return *m_container; }
    PreferencesStore &preferences() { return m_container->preferences(); }
    QString folder() const { return m_dir.path(); }
    // Where the preference store and the gallery live.
    QString applicationSupportFolder() const { return m_dir.path() + QStringLiteral("/data/Orvanta"); }
    QString fingerprint() { return m_container->security().state().certificateHash; }
    QString deviceName() { return preferences().deviceName(); }

    // Starts the server under the stored name, by default on a free port; fails the test when it
    // does not start.
    std::optional<ServerState> startServer(qint64 port = 0)
    {
        return waitForTask(m_container->server().startServer(deviceName(), port));
    }
    void stopServer() { waitForTask(m_container->server().stopServer()); }
    // The running server's port (0 while none runs).
    qint64 port() const
    {
        const std::optional<ServerState> &state = m_container->server().state();
        return state ? state->port : 0;
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<LocaleSettings> m_localeSettings;
    std::unique_ptr<AppContainer> m_container;
};
