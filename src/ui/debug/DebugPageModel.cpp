#include "ui/debug/DebugPageModel.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "app/AppContainer.h"
#include "app/ProgramRestart.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NetworkLogNotifier.h"
#include "core/state/NoticeCenter.h"
#include "discovery/NetworkInfoNotifier.h"
#include "i18n/LocaleSettings.h"
#include "i18n/TextCatalog.h"
#include "protocol/server/ServerNotifier.h"
#include "ui/debug/SystemFacts.h"
#include "ui/shell/QmlBridge.h"

namespace {

const QString kAbsent = QStringLiteral("-");

QString timeText(const LogEntry &entry)
{
    return entry.timestamp.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

// The record's field list between braces: {deviceName: A, port: 49283, ...}.
QString settingsText(const SettingsState &state)
{
    static const QString head = QStringLiteral("SettingsState(");
    const QString text = state.toString();
    return QLatin1Char('{') + text.mid(head.size()).chopped(1) + QLatin1Char('}');
}

} // namespace

DebugPageModel::DebugPageModel(DebugPageSources sources, AppDataReset reset, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_reset(std::move(reset))
{
    connect(&m_sources.networkLog, &NetworkLogNotifier::changed, this, &DebugPageModel::logChanged);
    connect(&m_sources.settings, &SettingsNotifier::stateChanged, this, &DebugPageModel::infoChanged);
    connect(&m_sources.networkInfo, &NetworkInfoNotifier::stateChanged, this, &DebugPageModel::infoChanged);
    connect(
        &m_sources.texts, &LocaleSettings::currentTranslationsChanged, this, &DebugPageModel::infoChanged);
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        auto watchScreen = [this](QScreen *screen) {
            connect(screen, &QScreen::geometryChanged, this, &DebugPageModel::infoChanged);
            connect(screen, &QScreen::availableGeometryChanged, this, &DebugPageModel::infoChanged);
        };
        for (QScreen *screen : QGuiApplication::screens())
            watchScreen(screen);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen *screen) {
            watchScreen(screen);
            Q_EMIT infoChanged();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, &DebugPageModel::infoChanged);
    }
}

DebugPageModel *DebugPageModel::create(QQmlEngine *, QJSEngine *jsEngine)
{
    const QmlBridgeContext &context = QmlBridge::context(jsEngine);
    AppContainer &container = *context.container;
    DebugPageSources sources { container.networkLog(), container.settings(), container.networkInfo(),
        container.localeSettings(), container.notices(), QCoreApplication::applicationFilePath(),
        container.arguments() };
    // The new run starts once this one has ended, whose exit says goodbye to the peers.
    AppDataReset reset(container.preferences(), container.server(), [exit = context.exitApplication] {
        requestRestartAfterExit();
        if (exit)
            exit();
    });
    return new DebugPageModel(std::move(sources), std::move(reset));
}

QString DebugPageModel::text(QStringView path) const
{
    return m_sources.texts.currentTranslations()->text(path);
}

QVariantList DebugPageModel::logLines() const
{
    QVariantList lines;
    for (const LogEntry &entry : m_sources.networkLog.state())
        lines << QVariantMap { { QStringLiteral("time"), timeText(entry) },
            { QStringLiteral("text"), entry.log } };
    return lines;
}

bool DebugPageModel::logEmpty() const
{
    return m_sources.networkLog.state().isEmpty();
}

QString DebugPageModel::logText() const
{
    QStringList lines;
    for (const LogEntry &entry : m_sources.networkLog.state())
        lines << QLatin1Char('[') + timeText(entry) + QStringLiteral("] ") + entry.log;
    return lines.join(QLatin1Char('\n'));
}

void DebugPageModel::copyLogs()
{
    copy(logText());
}

void DebugPageModel::clearLogs()
{
    m_sources.networkLog.clear();
}

QList<DebugPageModel::Block> DebugPageModel::blocks(const QString &displaysFallback) const
{
    const SettingsState &settings = m_sources.settings.state();
    const QList<QString> &ips = m_sources.networkInfo.state().localIps;
    QString commandLine = m_sources.executable;
    if (!m_sources.arguments.isEmpty())
        commandLine += QLatin1Char(' ') + m_sources.arguments.join(QLatin1Char(' '));
    const QStringList displays = SystemFacts::displays();
    return {
        { text(u"settings.deviceName"), settings.deviceName },
        { text(u"debug.ip"), ips.isEmpty() ? kAbsent : QStringList(ips).join(QLatin1Char('\n')) },
        { text(u"settings.portLabel"), QString::number(settings.port) },
        { text(u"debug.os"), SystemFacts::operatingSystem() },
        { text(u"debug.commandLine"), commandLine },
        { text(u"debug.systemInfo"), SystemFacts::systemInfo() },
        { text(u"debug.displays"), displays.isEmpty() ? displaysFallback : displays.join(QLatin1Char('\n')) },
        { text(u"settings.title"), settingsText(settings) },
    };
}

QVariantList DebugPageModel::infoBlocks() const
{
    QVariantList list;
    for (const Block &block : blocks({})) {
        list << QVariantMap { { QStringLiteral("label"), block.label },
            { QStringLiteral("value"), block.value } };
    }
    return list;
}

QString DebugPageModel::debugInfoText(const QString &mediaText) const
{
    QStringList parts;
    for (const Block &block : blocks(mediaText))
        parts << block.label + QLatin1Char('\n') + block.value;
    return parts.join(QStringLiteral("\n\n"));
}

void DebugPageModel::copyDebugInfo(const QString &mediaText)
{
    copy(debugInfoText(mediaText));
}

void DebugPageModel::copy(const QString &text)
{
    if (QClipboard *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
            ? QGuiApplication::clipboard()
            : nullptr)
        clipboard->setText(text);
    m_sources.notices.showSnack(this->text(u"messages.copied"));
}

void DebugPageModel::resetData()
{
    runReset();
}

QCoro::Task<void> DebugPageModel::runReset()
{
    if (m_resetting)
        co_return;
    const LifetimeWatch alive = m_lifetime.watch();
    m_resetting = true;
    Q_EMIT resettingChanged();
    try {
        co_await m_reset.reset();
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        m_resetting = false;
        Q_EMIT resettingChanged();
        m_sources.notices.showErrorSnack(QString::fromUtf8(error.what()));
    }
}
