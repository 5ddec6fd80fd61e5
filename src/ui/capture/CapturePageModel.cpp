#include "ui/capture/CapturePageModel.h"

#include <algorithm>

#include <QDesktopServices>

#include "app/AppContainer.h"
#include "app/ShellOperations.h"
#include "core/platform/Platform.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NoticeCenter.h"
#include "discovery/DevicesViewNotifier.h"
#include "protocol/capture/CaptureOperations.h"
#include "protocol/capture/LocalCapture.h"
#include "protocol/server/ServerNotifier.h"
#include "protocol/transfer/TransferProgressNotifier.h"
#include "ui/capture/IncomingTransferProgress.h"
#include "ui/shell/QmlBridge.h"

namespace {

std::optional<qint64> displayFromInt(int display)
{
    return display < 0 ? std::nullopt : std::optional<qint64>(display);
}

std::optional<FavoriteDevice> recordOf(const QList<FavoriteDevice> &paired, const QString &fingerprint)
{
    const auto record = std::find_if(paired.cbegin(), paired.cend(),
        [&](const FavoriteDevice &entry) { return entry.fingerprint == fingerprint; });
    return record == paired.cend() ? std::nullopt : std::optional(*record);
}

// The main list and "Show more" as one list, each section in the view's order.
QList<NearbyDeviceRow> rowsOf(const DevicesView &view)
{
    QList<NearbyDeviceRow> rows;
    for (const bool hidden : { false, true }) {
        const QList<Device> &devices = hidden ? view.hidden : view.visible;
        for (qsizetype i = 0; i < devices.size(); ++i)
            rows.append({ devices[i], recordOf(view.paired, devices[i].fingerprint), hidden, int(i) });
    }
    return rows;
}

} // namespace

CapturePageModel::CapturePageModel(DevicesViewNotifier &view, CaptureOperations &captureOperations,
    SettingsNotifier &settings, const ServerNotifier &server, const TransferProgressNotifier &progress,
    NoticeCenter &notices, const DeviceRawInfo &rawInfo, CapturePageLinks links, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_captureOperations(captureOperations)
    , m_settings(settings)
    , m_server(server)
    , m_progress(progress)
    , m_notices(notices)
    , m_rawInfo(rawInfo)
    , m_links(std::move(links))
    , m_deviceName(settings.state().deviceName)
{
    // The sections live as long as the page's model; QML only looks at them.
    QQmlEngine::setObjectOwnership(&m_visible, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(&m_hidden, QQmlEngine::CppOwnership);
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
    return new CapturePageModel(container.devicesView(), container.captureOperations(), container.settings(),
        container.server(), container.transferProgress(), container.notices(), container.deviceRawInfo(),
        std::move(links));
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
    m_devices.setRows(rowsOf(m_view.state()));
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

void CapturePageModel::captureDevice(const QString &fingerprint, int display)
{
    if (const std::optional<Device> device = m_devices.deviceByFingerprint(fingerprint))
        m_captureOperations.captureDevice(*device, displayFromInt(display));
}

void CapturePageModel::setDisplay(const QString &fingerprint, int display)
{
    if (const std::optional<FavoriteDevice> record = recordOf(m_view.state().paired, fingerprint))
        m_captureOperations.setDisplay(*record, displayFromInt(display));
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
    const LifetimeWatch alive = m_lifetime.watch();
    const auto scan = m_links.forceSmartScan;
    m_refreshing = true;
    Q_EMIT refreshingChanged();
    if (scan)
        co_await scan();
    if (!alive)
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
