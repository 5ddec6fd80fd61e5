#include "ui/settings/SettingsPageModel.h"

#include <QDesktopServices>
#include <QPointer>
#include <QQmlInfo>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/AppContainer.h"
#include "app/ShellOperations.h"
#include "core/platform/AutoStart.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NoticeCenter.h"
#include "ui/settings/NetworkSettingsForm.h"
#include "ui/settings/SettingQmlValues.h"
#include "ui/shell/QmlBridge.h"
#include "ui/theme/ColorScheme.h"

namespace {

// Fixed, not translated: a system facility's failure, not a text of the screens.
const QString kAutostartFailed = QStringLiteral("Failed to edit autostart");

QString fieldName(NetworkSettingsError::Field field)
{
    switch (field) {
    case NetworkSettingsError::Field::port:
        return QStringLiteral("port");
    case NetworkSettingsError::Field::multicast:
        return QStringLiteral("multicast");
    case NetworkSettingsError::Field::range:
        break;
    }
    return QStringLiteral("range");
}

} // namespace

SettingsPageModel::SettingsPageModel(
    SettingsNotifier &settings, NoticeCenter &notices, SettingsPageLinks links, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_notices(notices)
    , m_links(std::move(links))
    , m_serverRestart(settings, notices, m_links.serverRestart)
    , m_values(readValues())
    , m_trayAvailable(!m_links.trayAvailable || m_links.trayAvailable())
{
    connect(&m_settings, &SettingsNotifier::stateChanged, this, [this] {
        m_values = readValues();
        Q_EMIT settingsChanged();
    });
}

SettingsPageModel *SettingsPageModel::create(QQmlEngine *, QJSEngine *jsEngine)
{
    const QmlBridgeContext &context = QmlBridge::context(jsEngine);
    AppContainer *container = context.container;
    ShellOperations *operations = context.operations;
    SettingsPageLinks links;
    links.serverRestart = ServerRestartLinks::of(*operations);
    links.restartDiscovery = [operations] { return operations->discovery().restartDiscovery(); };
    links.setAutoStart = [](bool enable) { return ::setAutoStart(enable); };
    links.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    links.trayAvailable
        = context.trayAvailable ? context.trayAvailable : &QSystemTrayIcon::isSystemTrayAvailable;
    return new SettingsPageModel(container->settings(), container->notices(), std::move(links));
}

const SettingsState &SettingsPageModel::state() const
{
    return m_settings.state();
}

QVariantMap SettingsPageModel::readValues() const
{
    QVariantMap values;
    forEachSetting([&](const auto &setting) {
        values.insert(QString::fromLatin1(setting.name), toQmlValue(state().*setting.field));
    });
    return values;
}

QString SettingsPageModel::multicastText() const
{
    return ::multicastText(state().multicastGroup, state().multicastPort);
}

QString SettingsPageModel::accentKind() const
{
    const std::optional<QColor> &color = state().primaryColor;
    if (!color)
        return QStringLiteral("dynamic");
    return color->rgba() == kDefaultSeedColor ? QStringLiteral("default") : QStringLiteral("custom");
}

QColor SettingsPageModel::defaultAccentColor()
{
    return QColor::fromRgba(kDefaultSeedColor);
}

QUrl SettingsPageModel::feedbackUrl()
{
    return QUrl(QStringLiteral("https://orvanta.app/contact"));
}

QUrl SettingsPageModel::homepageUrl()
{
    return QUrl(QStringLiteral("https://orvanta.app"));
}

bool SettingsPageModel::store(const std::function<void()> &write)
{
    try {
        write();
        return true;
    } catch (const std::exception &error) {
        m_notices.showErrorSnack(QString::fromUtf8(error.what()));
        // The switch that asked shows the value still in force.
        Q_EMIT settingsChanged();
        return false;
    }
}

bool SettingsPageModel::change(const QString &name, const QVariant &value)
{
    bool known = false;
    bool stored = false;
    forEachSetting([&](const auto &setting) {
        if (known || name != QLatin1StringView(setting.name))
            return;
        known = true;
        typename std::decay_t<decltype(setting)>::Value typed;
        if (!fromQmlValue(value, typed)) {
            qmlWarning(this) << "Not a value of the setting " << name << ": " << value;
            return;
        }
        stored = store([&] { m_settings.set(setting, typed); });
    });
    if (!known)
        qmlWarning(this) << "No setting is named " << name;
    return stored;
}

void SettingsPageModel::editDeviceName(const QString &name)
{
    m_serverRestart.renameThisDevice(name, ServerRestartFlow::SameName::restartsStoppedServer);
}

QVariantMap SettingsPageModel::saveNetworkSettings(const QVariantMap &form)
{
    NetworkSettingsForm input;
    input.port = form.value(QStringLiteral("port")).toString();
    input.multicast = form.value(QStringLiteral("multicast")).toString();
    input.range = form.value(QStringLiteral("range")).toString();
    input.multicastScan = form.value(QStringLiteral("multicastScan")).toBool();
    input.mdnsScan = form.value(QStringLiteral("mdnsScan")).toBool();
    input.fullNetScan = form.value(QStringLiteral("fullNetScan")).toBool();

    const NetworkSettingsReading reading = readNetworkSettingsForm(input);
    if (reading.error) {
        return { { QStringLiteral("saved"), false },
            { QStringLiteral("field"), fieldName(reading.error->field) },
            { QStringLiteral("errorKey"), reading.error->textKey } };
    }
    const NetworkSettingsValues &values = *reading.values;
    const bool saved = store([&] {
        m_settings.setPort(values.port);
        m_settings.setMulticastGroup(values.multicastGroup);
        m_settings.setMulticastPort(values.multicastPort);
        m_settings.setMulticastScan(input.multicastScan);
        m_settings.setMdnsScan(input.mdnsScan);
        m_settings.setFullNetScan(input.fullNetScan);
        m_settings.setScanIpRange(values.scanIpRange);
    });
    if (!saved)
        return { { QStringLiteral("saved"), false } };
    return { { QStringLiteral("saved"), true }, { QStringLiteral("port"), int(values.port) } };
}

void SettingsPageModel::applyNetworkSettings(int port)
{
    restartServerWith(std::nullopt, port);
    // Discovery starts afresh once the server has had its moment, whatever became of it.
    QTimer::singleShot(std::chrono::seconds(1), this, [restart = m_links.restartDiscovery] { restart(); });
}

void SettingsPageModel::setAutostart(bool on)
{
    if (!store([&] { m_settings.setAutostart(on); }))
        return;
    if (!m_links.setAutoStart(on))
        m_notices.showErrorSnack(kAutostartFailed);
}

void SettingsPageModel::openLink(const QUrl &url)
{
    m_links.openUrl(url);
}

QCoro::Task<void> SettingsPageModel::restartServerWith(
    std::optional<QString> alias, std::optional<qint64> port) const
{
    return m_serverRestart.restartServerWith(std::move(alias), std::move(port));
}

void SettingsPageModel::checkTray()
{
    const bool available = !m_links.trayAvailable || m_links.trayAvailable();
    if (available == m_trayAvailable)
        return;
    m_trayAvailable = available;
    Q_EMIT trayAvailableChanged();
}
