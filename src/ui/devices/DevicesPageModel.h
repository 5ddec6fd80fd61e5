#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

#include "app/ServerRestartFlow.h"
#include "core/async/Lifetime.h"
#include "ui/devices/PairedDeviceList.h"

class NoticeCenter;
class PairedDevicesNotifier;
class SettingsNotifier;
class ThisDeviceNotifier;

// The devices page's view (QML singleton `DevicesModel`): the name other devices see, the paired
// devices in the user's order, and what the page does with them. A moved row moves at once, ahead
// of the store; a paired-list action that fails (a store that cannot be written) shows its error,
// and the list follows the store again, so that the row goes back where the store still has it.
class DevicesPageModel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(DevicesModel)
    QML_SINGLETON

    // The running server's name, "-" while none runs.
    Q_PROPERTY(QString thisDeviceAlias READ thisDeviceAlias NOTIFY thisDeviceChanged)
    // The stored name, which the name dialog starts from.
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY deviceNameChanged)
    // The paired records in stored order.
    Q_PROPERTY(PairedDeviceList *pairedDevices READ pairedDevices CONSTANT)

public:
    DevicesPageModel(PairedDevicesNotifier &paired, const ThisDeviceNotifier &thisDevice,
        SettingsNotifier &settings, NoticeCenter &notices, ServerRestartLinks serverRestart,
        QObject *parent = nullptr);
    static DevicesPageModel *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    QString thisDeviceAlias() const;
    QString deviceName() const;
    PairedDeviceList *pairedDevices() { return &m_list; }

    // The name dialog's answer: a new name (trimmed) is stored and the server restarts under it;
    // a blank or unchanged one changes nothing and gives false.
    Q_INVOKABLE bool renameThisDevice(const QString &name);
    // Positions in the current list; `to` is where the record ends up.
    Q_INVOKABLE void moveDevice(int from, int to);
    // Every record with that fingerprint.
    Q_INVOKABLE void removeDevice(const QString &fingerprint);
    // The edit dialog's answer: its options are laid over the record as it is stored now.
    Q_INVOKABLE void saveDevice(const QVariantMap &device);

Q_SIGNALS:
    void thisDeviceChanged();
    void deviceNameChanged();

private:
    QCoro::Task<void> runAction(QCoro::Task<void> action);
    void followStore();

    PairedDevicesNotifier &m_paired;
    const ThisDeviceNotifier &m_thisDevice;
    SettingsNotifier &m_settings;
    NoticeCenter &m_notices;
    ServerRestartFlow m_serverRestart;
    PairedDeviceList m_list;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
