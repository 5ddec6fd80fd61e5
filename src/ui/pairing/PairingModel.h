#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>

#include "core/async/Lifetime.h"
#include "ui/shell/QmlBridge.h"
#include "ui/widgets/FilteredDeviceList.h"
#include "ui/widgets/NearbyDeviceList.h"

// The asking side of a pairing for the screens (QML singleton `Pairing`): the nearby devices that
// are not paired yet, whether a scan runs, the look-up by address, and the request itself. The
// request's question is asked through confirmRequested(), which the application root answers with
// the pairing sheet and confirmAnswered().
class PairingModel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Pairing)
    QML_SINGLETON

    // The nearby devices without a paired record, in the nearby list's order.
    Q_PROPERTY(FilteredDeviceList *unpairedDevices READ unpairedDevices CONSTANT)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    // The port setting, which an address typed without a port uses.
    Q_PROPERTY(int port READ port NOTIFY portChanged)

public:
    PairingModel(const QmlBridgeContext &context, QQmlEngine *engine, QObject *parent = nullptr);
    ~PairingModel() override;
    static PairingModel *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    FilteredDeviceList *unpairedDevices() { return &m_unpaired; }
    bool scanning() const { return m_scanning; }
    int port() const;

    // A full smart scan; forced, also when one has just run.
    Q_INVOKABLE void smartScan();
    Q_INVOKABLE void forceSmartScan();
    // Asks the device at "IP[:port]" who it is (and to look at us in turn). Returns the look-up's
    // id, whose lookUpFinished() follows, or 0 when the text holds no address, or -1 when it
    // cannot be asked (a port out of range).
    Q_INVOKABLE int lookUp(const QString &text);
    // `device` as a map of DeviceMaps.h; a map that names no reachable device is ignored.
    Q_INVOKABLE void pairWithDevice(const QVariantMap &device, bool confirm = true);
    Q_INVOKABLE void confirmAnswered(int questionId, bool confirmed);

Q_SIGNALS:
    void scanningChanged();
    void portChanged();
    // `device` is empty when nobody answered as a device.
    void lookUpFinished(int lookUpId, const QVariantMap &device);
    void confirmRequested(int questionId, const QString &alias);
    void confirmFinished(int questionId, bool confirmed);

private:
    void refresh();
    QCoro::Task<void> runLookUp(int lookUpId, QString ip, qint64 port);
    QCoro::Task<bool> askConfirmation(QString alias);

    QmlBridgeContext m_context;
    QPointer<QQmlEngine> m_engine;
    NearbyDeviceList m_nearby;
    FilteredDeviceList m_unpaired { &m_nearby, NearbyDeviceList::HasRecordRole, false };
    bool m_scanning = false;
    int m_lastLookUp = 0;
    int m_lastQuestion = 0;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
