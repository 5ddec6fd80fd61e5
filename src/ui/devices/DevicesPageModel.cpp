#include "ui/devices/DevicesPageModel.h"

#include "app/AppContainer.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NoticeCenter.h"
#include "discovery/ThisDeviceNotifier.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "ui/pairing/DeviceMaps.h"
#include "ui/shell/QmlBridge.h"

DevicesPageModel::DevicesPageModel(PairedDevicesNotifier &paired, const ThisDeviceNotifier &thisDevice,
    SettingsNotifier &settings, NoticeCenter &notices, ServerRestartLinks serverRestart, QObject *parent)
    : QObject(parent)
    , m_paired(paired)
    , m_thisDevice(thisDevice)
    , m_settings(settings)
    , m_notices(notices)
    , m_serverRestart(settings, notices, std::move(serverRestart))
{
    QQmlEngine::setObjectOwnership(&m_list, QQmlEngine::CppOwnership);
    connect(&m_paired, &PairedDevicesNotifier::stateChanged, this, &DevicesPageModel::followStore);
    connect(&m_thisDevice, &ThisDeviceNotifier::stateChanged, this, &DevicesPageModel::thisDeviceChanged);
    connect(&m_settings, &SettingsNotifier::stateChanged, this, &DevicesPageModel::deviceNameChanged);
    followStore();
}

DevicesPageModel *DevicesPageModel::create(QQmlEngine *, QJSEngine *jsEngine)
{
    const QmlBridgeContext &context = QmlBridge::context(jsEngine);
    AppContainer &container = *context.container;
    return new DevicesPageModel(container.pairedDevices(), container.thisDevice(), container.settings(),
        container.notices(), ServerRestartLinks::of(*context.operations));
}

QString DevicesPageModel::thisDeviceAlias() const
{
    return m_thisDevice.state().alias;
}

QString DevicesPageModel::deviceName() const
{
    return m_settings.state().deviceName;
}

void DevicesPageModel::followStore()
{
    m_list.setRecords(m_paired.state());
}

bool DevicesPageModel::renameThisDevice(const QString &name)
{
    return m_serverRestart.renameThisDevice(name, ServerRestartFlow::SameName::changesNothing);
}

void DevicesPageModel::moveDevice(int from, int to)
{
    m_list.moveRecord(from, to);
    runAction(m_paired.movePairedDevice(from, to));
}

void DevicesPageModel::removeDevice(const QString &fingerprint)
{
    runAction(m_paired.removePairedDevice(fingerprint));
}

void DevicesPageModel::saveDevice(const QVariantMap &device)
{
    // The dialog may have stood open while the record changed (a new address, a removal).
    const std::optional<FavoriteDevice> stored
        = m_paired.findByFingerprint(device.value(QStringLiteral("fingerprint")).toString());
    if (!stored)
        return;
    runAction(m_paired.addOrReplacePairedDevice(withUserOptions(*stored, device)));
}

QCoro::Task<void> DevicesPageModel::runAction(QCoro::Task<void> action)
{
    const LifetimeWatch alive = m_lifetime.watch();
    NoticeCenter *notices = &m_notices;
    try {
        co_await std::move(action);
    } catch (const std::exception &error) {
        notices->showErrorSnack(QString::fromUtf8(error.what()));
        if (alive)
            followStore();
    }
}
