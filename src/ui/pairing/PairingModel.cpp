#include "ui/pairing/PairingModel.h"

#include <QCoro/QCoroSignal>

#include "app/AppContainer.h"
#include "app/DiscoveryOperations.h"
#include "app/ShellOperations.h"
#include "core/records/PeerText.h"
#include "core/settings/SettingsNotifier.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "protocol/client/PeerClient.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/pairing/PairingRequester.h"
#include "ui/pairing/AddressInput.h"
#include "ui/shell/ShellBridge.h"
#include "ui/widgets/DeviceMaps.h"

PairingModel::PairingModel(const QmlBridgeContext &context, QQmlEngine *engine, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_engine(engine)
{
    QQmlEngine::setObjectOwnership(&m_unpaired, QQmlEngine::CppOwnership);
    AppContainer &container = *m_context.container;
    connect(&container.nearbyDevices(), &NearbyDevicesNotifier::stateChanged, this, &PairingModel::refresh);
    connect(&container.pairedDevices(), &PairedDevicesNotifier::stateChanged, this, &PairingModel::refresh);
    connect(&container.settings(), &SettingsNotifier::stateChanged, this, &PairingModel::portChanged);
    refresh();

    container.pairingRequester().setConfirmation({
        .canAsk = [this] { return ShellBridge::navigatorOf(m_engine) != nullptr; },
        .ask = [this](QString alias) { return askConfirmation(std::move(alias)); },
    });
}

PairingModel::~PairingModel()
{
    m_context.container->pairingRequester().setConfirmation({});
    // A question still open is not going to be answered any more.
    Q_EMIT confirmFinished(m_lastQuestion, false);
}

PairingModel *PairingModel::create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
{
    return new PairingModel(QmlBridge::context(jsEngine), qmlEngine);
}

int PairingModel::port() const
{
    return int(m_context.container->settings().state().port);
}

void PairingModel::refresh()
{
    AppContainer &container = *m_context.container;
    const NearbyDevicesState &nearby = container.nearbyDevices().state();
    QList<NearbyDeviceRow> rows;
    for (const auto &[ip, device] : nearby.devices) {
        rows.append({ .device = device,
            .record = container.pairedDevices().findByFingerprint(device.fingerprint),
            .position = int(rows.size()) });
    }
    m_nearby.setRows(rows);
    if (nearby.scanningNow != m_scanning) {
        m_scanning = nearby.scanningNow;
        Q_EMIT scanningChanged();
    }
}

void PairingModel::smartScan()
{
    m_context.operations->discovery().smartScan(false, false);
}

void PairingModel::forceSmartScan()
{
    m_context.operations->discovery().smartScan(false, true);
}

int PairingModel::lookUp(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const std::optional<AddressInput> input = parseAddressInput(text, port());
    if (!input)
        return -1;
    const int lookUpId = ++m_lastLookUp;
    runLookUp(lookUpId, input->ip, input->port);
    return lookUpId;
}

QCoro::Task<void> PairingModel::runLookUp(int lookUpId, QString ip, qint64 port)
{
    const LifetimeWatch alive = m_lifetime.watch();
    const std::optional<Device> device
        = co_await m_context.container->peerClient().requestInfo(true, ip, port);
    if (alive)
        Q_EMIT lookUpFinished(lookUpId, device ? deviceToMap(*device) : QVariantMap());
}

void PairingModel::pairWithDevice(const QVariantMap &device, bool confirm)
{
    if (const std::optional<Device> target = deviceFromMap(device))
        m_context.container->pairingRequester().pairWithDevice(*target, confirm);
}

QCoro::Task<bool> PairingModel::askConfirmation(QString alias)
{
    // Without the application root listening nobody could answer.
    if (!isSignalConnected(QMetaMethod::fromSignal(&PairingModel::confirmRequested)))
        co_return false;
    const LifetimeWatch alive = m_lifetime.watch();
    const int questionId = ++m_lastQuestion;
    Q_EMIT confirmRequested(questionId, singleLine(alias));
    while (alive) {
        const auto [answeredId, confirmed] = co_await qCoro(this, &PairingModel::confirmFinished);
        if (answeredId == questionId)
            co_return confirmed;
    }
    co_return false;
}

void PairingModel::confirmAnswered(int questionId, bool confirmed)
{
    // The answer arrives from inside the closing sheet; the request goes on after it.
    QMetaObject::invokeMethod(
        this, [this, questionId, confirmed] { Q_EMIT confirmFinished(questionId, confirmed); },
        Qt::QueuedConnection);
}
