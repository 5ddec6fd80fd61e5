#include "ui/capture/CapturePageModel.h"

#include <QDesktopServices>
#include <QPointer>

#include "app/AppContainer.h"
#include "app/ShellOperations.h"
#include "core/platform/Platform.h"
#include "core/records/PeerText.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NoticeCenter.h"
#include "discovery/DevicesViewNotifier.h"
#include "protocol/capture/LocalCapture.h"
#include "protocol/server/ServerNotifier.h"
#include "protocol/transfer/TransferProgressNotifier.h"
#include "ui/capture/IncomingTransferProgress.h"
#include "ui/shell/QmlBridge.h"
#include "ui/widgets/DeviceMaps.h"

namespace {

std::optional<qint64> displayFromInt(int display)
{
    return display < 0 ? std::nullopt : std::optional<qint64>(display);
}

QVariantMap cardMap(const Device &device, const QList<FavoriteDevice> &paired)
{
    QVariantMap map = deviceToMap(device);
    const auto record = std::find_if(paired.cbegin(), paired.cend(),
        [&](const FavoriteDevice &entry) { return entry.fingerprint == device.fingerprint; });
    const bool hasRecord = record != paired.cend();
    map.insert(QStringLiteral("hasRecord"), hasRecord);
    map.insert(QStringLiteral("paired"), hasRecord && record->pairId.has_value());
    map.insert(QStringLiteral("monitor"), hasRecord && record->monitor ? int(*record->monitor) : -1);
    if (hasRecord)
        map.insert(QStringLiteral("nameOverride"), shownName(*record));
    return map;
}

QVariantList cardMaps(const QList<Device> &devices, const QList<FavoriteDevice> &paired)
{
    QVariantList maps;
    for (const Device &device : devices)
        maps.append(cardMap(device, paired));
    return maps;
}

} // namespace

CapturePageModel::CapturePageModel(DevicesViewNotifier &view, SettingsNotifier &settings,
    const ServerNotifier &server, const TransferProgressNotifier &progress, NoticeCenter &notices,
    const DeviceRawInfo &rawInfo, CapturePageLinks links, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_settings(settings)
    , m_server(server)
    , m_progress(progress)
    , m_notices(notices)
    , m_rawInfo(rawInfo)
    , m_links(std::move(links))
    , m_deviceName(settings.state().deviceName)
{
    connect(&view, &DevicesViewNotifier::stateChanged, this, &CapturePageModel::updateView);
    connect(&server, &ServerNotifier::stateChanged, this, &CapturePageModel::updateIncoming);
    connect(&progress, &TransferProgressNotifier::stateChanged, this, &CapturePageModel::updateIncoming);
    connect(&settings, &SettingsNotifier::stateChanged, this, [this](const SettingsState &state) {
        if (state.deviceName == m_deviceName)
            return;
        m_deviceName = state.deviceName;
        Q_EMIT deviceNameChanged();
    });
    updateView();
    updateIncoming();
}

CapturePageModel *CapturePageModel::create(QQmlEngine *, QJSEngine *jsEngine)
{
    const QmlBridgeContext &context = QmlBridge::context(jsEngine);
    AppContainer &container = *context.container;
    ShellOperations *operations = context.operations;
    CapturePageLinks links;
    links.forceSmartScan = [operations] { return operations->discovery().smartScan(false, true); };
    links.quickScan = [operations] { return operations->discovery().quickScan(); };
    links.captureThisDevice = [&container](int mode, std::optional<qint64> display) {
        return container.localCapture().captureThisDevice(mode, display);
    };
    links.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return new CapturePageModel(container.devicesView(), container.settings(), container.server(),
        container.transferProgress(), container.notices(), container.deviceRawInfo(), std::move(links));
}

QVariantList CapturePageModel::hiddenTypes() const
{
    QVariantList types;
    for (const DeviceType type : m_view.state().hiddenTypes)
        types.append(int(type));
    return types;
}

bool CapturePageModel::scanning() const
{
    return m_view.state().scanningNow;
}

bool CapturePageModel::desktop()
{
    return isDesktop();
}

QString CapturePageModel::deviceName() const
{
    return m_deviceName;
}

QUrl CapturePageModel::guideUrl()
{
    return QUrl(QStringLiteral("https://orvanta.app/help"));
}

void CapturePageModel::updateView()
{
    const DevicesView &view = m_view.state();
    m_visible = cardMaps(view.visible, view.paired);
    m_hidden = cardMaps(view.hidden, view.paired);
    Q_EMIT viewChanged();
}

void CapturePageModel::updateIncoming()
{
    QString senderIp;
    double fraction = 0;
    const std::optional<ServerState> &server = m_server.state();
    if (server && server->session) {
        senderIp = server->session->sender.ip;
        fraction = incomingTransferProgress(*server->session, m_progress);
    }
    if (senderIp == m_incomingSenderIp && fraction == m_incomingProgress)
        return;
    m_incomingSenderIp = senderIp;
    m_incomingProgress = fraction;
    Q_EMIT incomingChanged();
}

void CapturePageModel::captureDevice(const QVariantMap &device, int display)
{
    const QString ip = device.value(QStringLiteral("ip")).toString();
    const QString fingerprint = device.value(QStringLiteral("fingerprint")).toString();
    const DevicesView &view = m_view.state();
    for (const QList<Device> *list : { &view.visible, &view.hidden }) {
        for (const Device &candidate : *list) {
            if (candidate.ip == ip && candidate.fingerprint == fingerprint) {
                m_view.captureDevice(candidate, displayFromInt(display));
                return;
            }
        }
    }
}

void CapturePageModel::setDisplay(const QString &fingerprint, int display)
{
    for (const FavoriteDevice &record : m_view.state().paired) {
        if (record.fingerprint == fingerprint) {
            m_view.setDisplay(record, displayFromInt(display));
            return;
        }
    }
}

bool CapturePageModel::toggleHiddenType(int deviceType)
{
    if (deviceType < 0 || deviceType > int(DeviceType::thisDevice))
        return false;
    const auto type = DeviceType(deviceType);
    QList<DeviceType> types = m_view.state().hiddenTypes;
    if (!types.removeOne(type))
        types.append(type);
    try {
        m_settings.setHideDeviceTypes(types);
        return true;
    } catch (const std::exception &error) {
        m_notices.showErrorSnack(QString::fromUtf8(error.what()));
        // The entry that asked shows the filter still in force.
        Q_EMIT viewChanged();
        return false;
    }
}

bool CapturePageModel::storeCaptureMode(int index)
{
    try {
        m_settings.setCaptureMode(index);
        return true;
    } catch (const std::exception &error) {
        m_notices.showErrorSnack(QString::fromUtf8(error.what()));
        return false;
    }
}

void CapturePageModel::selectCaptureMode(int index)
{
    if (index != 0 && index != 1)
        return;
    if (index != m_captureModeIndex) {
        m_captureModeIndex = index;
        Q_EMIT captureModeIndexChanged();
    }
    storeCaptureMode(index);
}

void CapturePageModel::forceSmartScan()
{
    if (m_links.forceSmartScan)
        m_links.forceSmartScan();
}

void CapturePageModel::refresh()
{
    if (!m_refreshing)
        runRefresh();
}

QCoro::Task<void> CapturePageModel::runRefresh()
{
    QPointer<CapturePageModel> self(this);
    const auto scan = m_links.forceSmartScan;
    m_refreshing = true;
    Q_EMIT refreshingChanged();
    if (scan)
        co_await scan();
    if (!self)
        co_return;
    m_refreshing = false;
    Q_EMIT refreshingChanged();
}

void CapturePageModel::pageShown()
{
    if (m_links.quickScan)
        m_links.quickScan();
    storeCaptureMode(m_captureModeIndex);
}

void CapturePageModel::captureThisDevice(int display)
{
    if (m_links.captureThisDevice)
        m_links.captureThisDevice(m_captureModeIndex, displayFromInt(display));
}

void CapturePageModel::openGuide()
{
    if (m_links.openUrl)
        m_links.openUrl(guideUrl());
}
