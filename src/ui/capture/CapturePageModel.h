#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantList>

#include "core/async/Lifetime.h"
#include "core/state/DeviceRawInfo.h"
#include "ui/pairing/FilteredDeviceList.h"
#include "ui/pairing/NearbyDeviceList.h"

class CaptureOperations;
class DevicesViewNotifier;
class NoticeCenter;
class ServerNotifier;
class SettingsNotifier;
class TransferProgressNotifier;

// What the capture page does beyond the devices and their captures: discovery, the capture of this
// computer and the web browser. A call left unset does nothing.
struct CapturePageLinks
{
    std::function<QCoro::Task<void>()> forceSmartScan;
    std::function<QCoro::Task<void>()> quickScan;
    // mode: 0 a display, 1 the active window; display: none for the default one.
    std::function<QCoro::Task<void>(int mode, std::optional<qint64> display)> captureThisDevice;
    std::function<bool(const QUrl &url)> openUrl;
};

// The capture page's view (QML singleton `CaptureModel`): the devices view as the rows of a list
// model (NearbyDeviceList) seen through two sections, the main list and "Show more", the incoming
// transfer's progress, this computer's facts, and the capture mode, which lives as long as the
// program (the page may be made anew) and starts at 0 (Screen) at every start.
//
// A card's tap and its display chip name the device by its fingerprint; the device is taken from
// the list and handed to the capture operations. Display indexes cross to QML as int, -1 standing
// for none.
class CapturePageModel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CaptureModel)
    QML_SINGLETON

    Q_PROPERTY(FilteredDeviceList *visibleDevices READ visibleDevices CONSTANT)
    Q_PROPERTY(FilteredDeviceList *hiddenDevices READ hiddenDevices CONSTANT)
    // DeviceType indexes, in DeviceType order.
    Q_PROPERTY(QVariantList hiddenTypes READ hiddenTypes NOTIFY viewChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY viewChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(int captureModeIndex READ captureModeIndex NOTIFY captureModeIndexChanged)
    Q_PROPERTY(bool desktop READ desktop CONSTANT)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(QString thisDeviceModel READ thisDeviceModel CONSTANT)
    // 0 when the number of displays is not known.
    Q_PROPERTY(int thisDeviceMonitorCount READ thisDeviceMonitorCount CONSTANT)
    // The address of the device that sends to this one now; empty while nothing comes in.
    Q_PROPERTY(QString incomingSenderIp READ incomingSenderIp NOTIFY incomingChanged)
    Q_PROPERTY(double incomingProgress READ incomingProgress NOTIFY incomingChanged)
    Q_PROPERTY(QUrl guideUrl READ guideUrl CONSTANT)

public:
    CapturePageModel(DevicesViewNotifier &view, CaptureOperations &captureOperations,
        SettingsNotifier &settings, const ServerNotifier &server, const TransferProgressNotifier &progress,
        NoticeCenter &notices, const DeviceRawInfo &rawInfo, CapturePageLinks links,
        QObject *parent = nullptr);
    static CapturePageModel *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    FilteredDeviceList *visibleDevices() { return &m_visible; }
    FilteredDeviceList *hiddenDevices() { return &m_hidden; }
    const NearbyDeviceList &devices() const { return m_devices; }
    QVariantList hiddenTypes() const;
    bool scanning() const;
    bool refreshing() const { return m_refreshing; }
    int captureModeIndex() const { return m_captureModeIndex; }
    static bool desktop();
    QString deviceName() const;
    QString thisDeviceModel() const { return m_rawInfo.deviceModel.value_or(QString()); }
    int thisDeviceMonitorCount() const { return int(m_rawInfo.monitorCount.value_or(0)); }
    QString incomingSenderIp() const { return m_incomingSenderIp; }
    double incomingProgress() const { return m_incomingProgress; }
    static QUrl guideUrl();

    // The listed device with that fingerprint; a fingerprint of none is ignored.
    Q_INVOKABLE void captureDevice(const QString &fingerprint, int display);
    // Stores the display of the paired device with that fingerprint.
    Q_INVOKABLE void setDisplay(const QString &fingerprint, int display);
    // Shows the type when it is hidden, else hides it, and stores the filter. False when the
    // filter could not be stored (the notice tells why).
    Q_INVOKABLE bool toggleHiddenType(int deviceType);
    // The mode at once, the setting once stored.
    Q_INVOKABLE void selectCaptureMode(int index);
    Q_INVOKABLE void forceSmartScan();
    // A forced scan with `refreshing` true until it has finished.
    Q_INVOKABLE void refresh();
    // Once the page has drawn its first frame: a quick look for devices, and the stored mode made
    // the one on screen.
    Q_INVOKABLE void pageShown();
    Q_INVOKABLE void captureThisDevice(int display);
    Q_INVOKABLE void openGuide();

Q_SIGNALS:
    void viewChanged();
    void refreshingChanged();
    void captureModeIndexChanged();
    void deviceNameChanged();
    void incomingChanged();

private:
    void updateView();
    void updateIncoming();
    bool storeCaptureMode(int index);
    QCoro::Task<void> runRefresh();

    DevicesViewNotifier &m_view;
    CaptureOperations &m_captureOperations;
    SettingsNotifier &m_settings;
    const ServerNotifier &m_server;
    const TransferProgressNotifier &m_progress;
    NoticeCenter &m_notices;
    const DeviceRawInfo m_rawInfo;
    CapturePageLinks m_links;
    NearbyDeviceList m_devices;
    FilteredDeviceList m_visible { &m_devices, NearbyDeviceList::HiddenRole, false };
    FilteredDeviceList m_hidden { &m_devices, NearbyDeviceList::HiddenRole, true };
    QString m_deviceName;
    QString m_incomingSenderIp;
    double m_incomingProgress = 0;
    int m_captureModeIndex = 0;
    bool m_refreshing = false;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
