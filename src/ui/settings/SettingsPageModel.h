#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

#include "app/ServerRestartFlow.h"
#include "core/settings/SettingsState.h"

class NoticeCenter;
class SettingsNotifier;

// What the settings page does beyond the settings themselves: the server, discovery, the system's
// autostart entry and the web browser.
struct SettingsPageLinks
{
    ServerRestartLinks serverRestart;
    std::function<QCoro::Task<bool>()> restartDiscovery;
    std::function<bool(bool enable)> setAutoStart;
    std::function<bool(const QUrl &url)> openUrl;
};

// The settings page's view of the settings (QML singleton `SettingsModel`): every field of the
// settings as a property, a setter per row, and the operations of the rows that reach further (a
// new name or port restarts the server and rediscovers the nearby devices). A setter whose write
// fails shows the error in a notice and returns false; the setting keeps its old value.
class SettingsPageModel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsModel)
    QML_SINGLETON

    Q_PROPERTY(QString deviceName READ deviceName NOTIFY settingsChanged)
    Q_PROPERTY(int port READ port NOTIFY settingsChanged)
    Q_PROPERTY(bool multicastScan READ multicastScan NOTIFY settingsChanged)
    Q_PROPERTY(bool mdnsScan READ mdnsScan NOTIFY settingsChanged)
    // The group, and ":" and the port when one is stored: the network dialog's multicast text.
    Q_PROPERTY(QString multicastText READ multicastText NOTIFY settingsChanged)
    Q_PROPERTY(bool fullNetScan READ fullNetScan NOTIFY settingsChanged)
    Q_PROPERTY(QString scanIpRange READ scanIpRange NOTIFY settingsChanged)
    // 0 system, 1 light, 2 dark.
    Q_PROPERTY(int themeMode READ themeMode NOTIFY settingsChanged)
    Q_PROPERTY(bool hasPrimaryColor READ hasPrimaryColor NOTIFY settingsChanged)
    // Invalid while none is stored.
    Q_PROPERTY(QColor primaryColor READ primaryColor NOTIFY settingsChanged)
    // "dynamic" (none stored), "default" (exactly the default seed) or "custom".
    Q_PROPERTY(QString accentKind READ accentKind NOTIFY settingsChanged)
    // The stored language's tag; empty when the language follows the device.
    Q_PROPERTY(QString localeTag READ localeTag NOTIFY settingsChanged)
    Q_PROPERTY(bool includeCursor READ includeCursor NOTIFY settingsChanged)
    Q_PROPERTY(bool previewCaptures READ previewCaptures NOTIFY settingsChanged)
    Q_PROPERTY(bool saveRemoteCaptures READ saveRemoteCaptures NOTIFY settingsChanged)
    Q_PROPERTY(bool hideUnpaired READ hideUnpaired NOTIFY settingsChanged)
    Q_PROPERTY(bool blockUnpaired READ blockUnpaired NOTIFY settingsChanged)
    Q_PROPERTY(bool autostart READ autostart NOTIFY settingsChanged)
    Q_PROPERTY(bool closeToTray READ closeToTray NOTIFY settingsChanged)
    Q_PROPERTY(QColor defaultAccentColor READ defaultAccentColor CONSTANT)
    Q_PROPERTY(QUrl feedbackUrl READ feedbackUrl CONSTANT)
    Q_PROPERTY(QUrl homepageUrl READ homepageUrl CONSTANT)

public:
    SettingsPageModel(SettingsNotifier &settings, NoticeCenter &notices, SettingsPageLinks links,
        QObject *parent = nullptr);
    static SettingsPageModel *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    QString deviceName() const { return state().deviceName; }
    int port() const { return int(state().port); }
    bool multicastScan() const { return state().multicastScan; }
    bool mdnsScan() const { return state().mdnsScan; }
    QString multicastText() const;
    bool fullNetScan() const { return state().fullNetScan; }
    QString scanIpRange() const { return state().scanIpRange.value_or(QString()); }
    int themeMode() const { return int(state().themeMode); }
    bool hasPrimaryColor() const { return state().primaryColor.has_value(); }
    QColor primaryColor() const { return state().primaryColor.value_or(QColor()); }
    QString accentKind() const;
    QString localeTag() const;
    bool includeCursor() const { return state().includeCursor; }
    bool previewCaptures() const { return state().previewCaptures; }
    bool saveRemoteCaptures() const { return state().saveRemoteCaptures; }
    bool hideUnpaired() const { return state().hideUnpaired; }
    bool blockUnpaired() const { return state().blockUnpaired; }
    bool autostart() const { return state().autostart; }
    bool closeToTray() const { return state().closeToTray; }
    static QColor defaultAccentColor();
    static QUrl feedbackUrl();
    static QUrl homepageUrl();

    Q_INVOKABLE bool setIncludeCursor(bool on);
    Q_INVOKABLE bool setPreviewCaptures(bool on);
    Q_INVOKABLE bool setSaveRemoteCaptures(bool on);
    Q_INVOKABLE bool setHideUnpaired(bool on);
    Q_INVOKABLE bool setBlockUnpaired(bool on);
    Q_INVOKABLE bool setCloseToTray(bool on);
    Q_INVOKABLE bool setThemeMode(int mode);
    Q_INVOKABLE bool setPrimaryColor(const QColor &color);
    // No colour of its own: the theme takes the platform's accent colour.
    Q_INVOKABLE bool clearPrimaryColor();

    // The text of the name dialog (already trimmed): stores a new name and restarts the server
    // under it; a blank name, or the unchanged one while a server runs, changes nothing.
    Q_INVOKABLE void editDeviceName(const QString &name);
    // Checks and stores the network dialog's form ({port, multicast, range, multicastScan,
    // mdnsScan, fullNetScan}). Answers {saved: true, port}; a refused field {saved: false, field:
    // "port"|"multicast"|"range", errorKey: the text key of its error}, and nothing is stored; a
    // failed write {saved: false} after its error notice.
    Q_INVOKABLE QVariantMap saveNetworkSettings(const QVariantMap &form);
    // After the network dialog stored its form: the server restarts on the port and, one second
    // later, discovery starts afresh (also when the restart failed).
    Q_INVOKABLE void applyNetworkSettings(int port);
    // Stores the switch and writes the system's autostart entry; a failed entry is reported.
    Q_INVOKABLE void setAutostart(bool on);
    Q_INVOKABLE void openLink(const QUrl &url);

    // Restarts the server under the name and port (the stored ones where not given), stores what
    // the server took, empties the nearby devices and runs a quick scan. Failures end up in an
    // error notice.
    QCoro::Task<void> restartServerWith(std::optional<QString> alias, std::optional<qint64> port) const;

Q_SIGNALS:
    void settingsChanged();

private:
    const SettingsState &state() const;
    // Runs one setter; a failed write is shown and gives false.
    bool store(const std::function<void()> &write);

    SettingsNotifier &m_settings;
    NoticeCenter &m_notices;
    SettingsPageLinks m_links;
    ServerRestartFlow m_serverRestart;
};
