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
    // Whether the desktop shows tray icons now.
    std::function<bool()> trayAvailable;
};

// The settings page's view of the settings (QML singleton `SettingsModel`): every setting of
// SettingsList.h under its field's name in `values`, stored through `change`, and the operations of
// the rows that reach further (a new name or port restarts the server and rediscovers the nearby
// devices). A write that fails shows the error in a notice and answers false; the setting keeps
// its old value.
class SettingsPageModel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsModel)
    QML_SINGLETON

    // Each setting by its field's name (values.includeCursor, values.port, ...), in the form of
    // SettingQmlValues.h: none is null.
    Q_PROPERTY(QVariantMap values READ values NOTIFY settingsChanged)
    // The group, and ":" and the port when one is stored: the network dialog's multicast text.
    Q_PROPERTY(QString multicastText READ multicastText NOTIFY settingsChanged)
    // "dynamic" (none stored), "default" (exactly the default seed) or "custom".
    Q_PROPERTY(QString accentKind READ accentKind NOTIFY settingsChanged)
    Q_PROPERTY(QColor defaultAccentColor READ defaultAccentColor CONSTANT)
    Q_PROPERTY(QUrl feedbackUrl READ feedbackUrl CONSTANT)
    Q_PROPERTY(QUrl homepageUrl READ homepageUrl CONSTANT)
    // False where the desktop shows no tray icon: the window cannot close to the tray, and the
    // close-to-tray row says so. As found by the last checkTray().
    Q_PROPERTY(bool trayAvailable READ trayAvailable NOTIFY trayAvailableChanged)

public:
    SettingsPageModel(SettingsNotifier &settings, NoticeCenter &notices, SettingsPageLinks links,
        QObject *parent = nullptr);
    static SettingsPageModel *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    QVariantMap values() const { return m_values; }
    QString multicastText() const;
    QString accentKind() const;
    static QColor defaultAccentColor();
    static QUrl feedbackUrl();
    static QUrl homepageUrl();
    bool trayAvailable() const { return m_trayAvailable; }

    // Stores the setting of that field's name (`value` in the form of `values`). False when the
    // value does not fit the setting, or its write failed (shown in a notice).
    Q_INVOKABLE bool change(const QString &name, const QVariant &value);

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
    // Asks the desktop again whether it shows tray icons (a panel may come or go while the
    // program runs); the page does so whenever it is shown.
    Q_INVOKABLE void checkTray();

    // Restarts the server under the name and port (the stored ones where not given), stores what
    // the server took, empties the nearby devices and runs a quick scan. Failures end up in an
    // error notice.
    QCoro::Task<void> restartServerWith(std::optional<QString> alias, std::optional<qint64> port) const;

Q_SIGNALS:
    void settingsChanged();
    void trayAvailableChanged();

private:
    const SettingsState &state() const;
    QVariantMap readValues() const;
    // Runs one setter; a failed write is shown and gives false.
    bool store(const std::function<void()> &write);

    SettingsNotifier &m_settings;
    NoticeCenter &m_notices;
    SettingsPageLinks m_links;
    ServerRestartFlow m_serverRestart;
    QVariantMap m_values;
    bool m_trayAvailable = true;
};
